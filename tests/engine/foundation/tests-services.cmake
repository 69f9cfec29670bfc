# Area "services": log, application-data and temporary folders, file
# utilities and the download thread, general and form utilities.
wc_add_test(VeyAppDataUtilsTest.cpp PURE LIBS wc_foundation)
wc_add_test(VeyTempManagerTest.cpp PURE LIBS wc_foundation)
wc_add_test(VeyLogTest.cpp PURE LIBS wc_foundation)
# Talks to HTTP and TLS servers of its own on 127.0.0.1; registers fonts, so
# it runs with a (offscreen) GUI application.
wc_add_test(VeyFilesUtilsTest.cpp GUI LIBS wc_foundation)
wc_add_test(CommonUtilsTest.cpp GUI LIBS wc_foundation)
wc_add_test(FormUtilsTest.cpp GUI LIBS wc_foundation)
