# Area "services": log, application-data and temporary folders, file
# utilities and the download thread, general and form utilities.
wc_add_test(VeyAppDataUtilsTest.cpp PURE LIBS wc_foundation)
wc_add_test(VeyTempManagerTest.cpp PURE LIBS wc_foundation)
wc_add_test(VeyLogTest.cpp PURE LIBS wc_foundation)
# Talks to an HTTP server of its own on 127.0.0.1.
wc_add_test(VeyFilesUtilsTest.cpp LIBS wc_foundation)
wc_add_test(CommonUtilsTest.cpp GUI LIBS wc_foundation)
wc_add_test(FormUtilsTest.cpp GUI LIBS wc_foundation)
