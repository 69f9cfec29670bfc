# Area "media": the photo and clip commands (replace, crop, frame, trim,
# start mode) with the real render thread on headless EGL, clips made by the
# ffmpeg tool and the dialogs answered by the test.
wc_add_test(DlgEditorMediaTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorMediaTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
