# Area "keyframes": the key-frame rules without a window (also under the
# sanitizers), and the window's key frames, commands, property controls and
# tool state with its render thread on headless EGL.
wc_add_test(DlgEditorKeyFramesLogicTest.cpp PURE LIBS wc_editor)
wc_add_test(DlgEditorKeyFramesTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorKeyFramesTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
