# Area "core": the slide editor window; its modes, settings and close
# question without a preview, and with its render thread on headless EGL
# (label gl) the transition through the templates controller, playback and
# the tick. The starting templates the build writes are opened.
wc_add_test(DlgEditorFormTest.cpp GUI LIBS wc_editor)
target_include_directories(DlgEditorFormTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_test(DlgEditorGLTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorGLTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
foreach(dep wc_default_templates wc_resources wc_slide_placeholders wc_control_art)
    if(TARGET wctests_editor_gui AND TARGET ${dep})
        add_dependencies(wctests_editor_gui ${dep})
    endif()
endforeach()
# The window in transition mode as a screenshot, also as real X windows.
wc_add_test(DlgEditorScreenshotTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorScreenshotTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(DlgEditorScreenshotTest)
# The window as a new user meets it: menus, strips, captions and glyphs,
# page widths; screenshots at the smallest and the default size.
wc_add_test(DlgEditorLookTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorLookTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(DlgEditorLookTest)
