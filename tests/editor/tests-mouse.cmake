# Area "mouse": the preview's mouse and keys, the layer clipboard, transforms
# and camera mode, with the editor's render thread on headless EGL.
wc_add_test(DlgEditorMouseTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorMouseTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
