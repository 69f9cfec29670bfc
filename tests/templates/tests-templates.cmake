# Area "templates": saving a slide as a template, the template slide
# utilities and the show generation list, and the controller's paste and
# edit with its dialogs.
wc_add_test(TemplateSaveTest.cpp PURE LIBS wc_templates)
target_include_directories(TemplateSaveTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_test(VeyTemplatesUtilsTest.cpp PURE LIBS wc_templates PkgConfig::EXIF)
target_include_directories(VeyTemplatesUtilsTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_test(ActionsTitlesTest.cpp GUI LIBS wc_templates)
target_include_directories(ActionsTitlesTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
# The controller opens the starting templates the build writes.
if(TARGET wctests_templates_gui)
    add_dependencies(wctests_templates_gui wc_default_templates)
endif()
wc_add_test(TemplatesPageTest.cpp GUI LIBS wc_templates)
target_include_directories(TemplatesPageTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_test(DlgAfterTitlesTest.cpp GUI LIBS wc_templates)
wc_add_test(DlgAfterTitlesGLTest.cpp GUI LIBS wc_templates wc_test_gl LABELS gl)
if(TARGET DlgAfterTitlesGLTest)
    target_include_directories(DlgAfterTitlesGLTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/engine/render)
endif()
# Template packages: the unpacker and the writer.
wc_add_test(TemplatePackageTest.cpp PURE LIBS wc_templates ZLIB::ZLIB)
# The template download thread against a local server.
wc_add_test(TemplateDownloadTest.cpp GUI LIBS wc_templates wc_test_http)
