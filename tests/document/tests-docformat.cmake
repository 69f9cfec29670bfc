# Area "docformat": encodings, media paths, show settings, the template
# placeholder pass and the project writer (golden document, modes, atomic save).
wc_add_test(DocumentFormatTest.cpp PURE LIBS wc_document)
wc_add_test(MediaPathsTest.cpp PURE LIBS wc_document)
wc_add_test(TemplateInfoTest.cpp PURE LIBS wc_document)
wc_add_test(SlideShowSettingsTest.cpp PURE LIBS wc_document)
wc_add_test(ProjectWriterTest.cpp PURE LIBS wc_document)
wc_add_test(LayerClassesTest.cpp PURE LIBS wc_document)
