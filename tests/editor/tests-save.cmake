# Area "save": saving a template or transition from the editor and adding a
# slide to the user's templates, with the render thread on headless EGL; the
# road of a user transition through the host window, the transition editor
# window and the host program's stand-in.
wc_add_test(DlgEditorSaveTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorSaveTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_test(DlgEditorSaveRoadTest.cpp GUI LIBS wc_app LABELS gl)
target_include_directories(DlgEditorSaveRoadTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
if(TARGET wctests_editor_gui AND TARGET PictavioPRO)
    add_dependencies(wctests_editor_gui PictavioPRO)
endif()
# The main road end to end: New, a rectangle added and dragged, Save, Edit.
wc_add_test(DlgEditorRoadTest.cpp GUI LIBS wc_app LABELS gl)
target_include_directories(DlgEditorRoadTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(DlgEditorRoadTest)
# A still frame of a reopened transition of many layers, through the editor's
# picture button and the file dialog; one asked for while the pictures still
# load, with screenshots of the dialog and the message also as real X windows.
wc_add_test(SaveFrameRoadTest.cpp GUI LIBS wc_app LABELS gl)
target_include_directories(SaveFrameRoadTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(SaveFrameRoadTest FILTER *PutOff*)
# The transition list when the editor closes after Save, as real X windows too.
wc_add_test(TransitionListAfterEditTest.cpp GUI LIBS wc_app LABELS gl)
target_include_directories(TransitionListAfterEditTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(TransitionListAfterEditTest)
