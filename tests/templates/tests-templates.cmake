# Area "templates": saving a slide as a template, the template slide
# utilities and the show generation list, the new-material marks, and the
# controller's paste and edit with its dialogs.
wc_add_test(TemplateSaveTest.cpp PURE LIBS wc_templates)
target_include_directories(TemplateSaveTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_test(VeyTemplatesUtilsTest.cpp PURE LIBS wc_templates PkgConfig::EXIF)
target_include_directories(VeyTemplatesUtilsTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_test(ActionsCheckNewMaterialsTest.cpp PURE LIBS wc_templates)
