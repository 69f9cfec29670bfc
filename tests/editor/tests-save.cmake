# Area "save": saving a template or transition from the editor and adding a
# slide to the user's templates, with the render thread on headless EGL.
wc_add_test(DlgEditorSaveTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorSaveTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
