# Area "add": the add menus, the duplicate, the slide-layer and light-leak
# frames, the glow help and the show and hide animation chooser, with the
# editor's render thread on headless EGL (label gl).
wc_add_test(DlgEditorAddLayersTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorAddLayersTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(DlgEditorAddLayersTest FILTER AnimationChooser.TheChooserInThreeLanguagesAtBothSizes)
# Videos and animated GIFs play through the program's own libraries.
foreach(dep Clipdeck Framedeck wc_resources)
    if(TARGET wctests_editor_gui AND TARGET ${dep})
        add_dependencies(wctests_editor_gui ${dep})
    endif()
endforeach()
# The snow and glow effects added from the menus, drawn by the preview.
wc_add_test(DlgEditorEffectsTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorEffectsTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
# The text items of the add menus (styles gallery, 3-D note, preview pixels).
wc_add_test(DlgEditorAddTextTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorAddTextTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
# The animated-text frame on its page, in a real editor; its screenshots also
# as real X windows.
wc_add_test(FrameAnimTextTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(FrameAnimTextTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(FrameAnimTextTest FILTER
                AnimTextFrame.TheFrameOnTheLayerPageAsAScreenshot:AnimTextFrame.TheTimeFieldsInTheInterfaceLanguage)
# Qt's own file dialog behind the add menu: in the interface language, opened
# in the folder last used; its screenshots also as real X windows.
wc_add_test(EditorFileDialogTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(EditorFileDialogTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(EditorFileDialogTest)
