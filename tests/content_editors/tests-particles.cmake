# Area "particles": the glow and snow parameter sets and their preset files
# (pure).
foreach(test ParticlesPresetsTest SnowPresetsTest EffectFrameRulesTest)
    wc_add_test(${test}.cpp PURE LIBS wc_content_editors)
endforeach()
# The glow and snow galleries offscreen, and as real X windows with their
# screenshots probed.
wc_add_test(DlgGalleryEffectsTest.cpp GUI LIBS wc_content_editors)
if(TARGET wctests_content_editors_gui AND TARGET wc_effect_presets)
    add_dependencies(wctests_content_editors_gui wc_effect_presets)
endif()
wc_add_xvfb_run(DlgGalleryEffectsTest FILTER EffectGalleryScreens.*)
# The glow text dialog offscreen and as a real X window.
wc_add_test(DlgParticlesTextTest.cpp GUI LIBS wc_content_editors)
wc_add_xvfb_run(DlgParticlesTextTest FILTER ParticlesTextScreens.*)
# The glow and snow frames' dialogs offscreen and as real X windows.
wc_add_test(DlgEffectParamsTest.cpp GUI LIBS wc_content_editors)
wc_add_xvfb_run(DlgEffectParamsTest FILTER EffectDialogScreens.*)
