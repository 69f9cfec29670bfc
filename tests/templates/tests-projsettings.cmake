# Area "projsettings": the project settings dialog over a scene rendered on
# headless EGL, with its screenshots under Xvfb.
wc_add_test(DlgSettingsGLTest.cpp GUI LIBS wc_templates wc_test_gl LABELS gl)
wc_add_xvfb_run(DlgSettingsGLTest FILTER "SettingsDialogGL.Screenshots*")
# The texture gallery's pictures come from the gallery-content generator.
if(TARGET wctests_templates_gui)
    add_dependencies(wctests_templates_gui wc_gallery_content)
endif()
