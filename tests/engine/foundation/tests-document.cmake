# Area "document": XML document model, project-file container, localization.
wc_add_test(SimploXMLTest.cpp PURE LIBS wc_foundation)
wc_add_test(VeyProjectFileTest.cpp PURE LIBS wc_foundation)
wc_add_test(LocalizationTest.cpp GUI LIBS wc_foundation)
