# Area "effectframes": the glow and snow frames in the real slide editor with
# its preview on headless EGL (label gl), and as real X windows.
wc_add_test(FrameEffectsTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(FrameEffectsTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
if(TARGET wctests_editor_gui AND TARGET wc_effect_presets)
    add_dependencies(wctests_editor_gui wc_effect_presets)
endif()
wc_add_xvfb_run(FrameEffectsTest FILTER EffectFrames.BothFramesAsScreenshots)
# A value typed and left at once in each frame with a write of its own.
wc_add_test(FrameTypedAndLeftTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(FrameTypedAndLeftTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(FrameTypedAndLeftTest FILTER FrameTypedAndLeft.TheFramesInThreeLanguagesAtBothSizes)
