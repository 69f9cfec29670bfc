# Area "media": the photo and clip commands (replace, crop, photo effects,
# frame, trim, start mode) with the real render thread on headless EGL, clips
# made by the ffmpeg tool and the dialogs answered by the test.
wc_add_test(DlgEditorMediaTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorMediaTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
# The photo effects' colour correction runs on the plug-in of the program folder.
if(TARGET Tintwork)
    add_dependencies(DlgEditorMediaTest Tintwork)
endif()
