# Area "photofx": the photo effects window offscreen over the shipped presets
# and the colour-correction plug-in, and as a real X window with its
# screenshots in English and German probed.
wc_add_test(DlgEffectsTest.cpp GUI LIBS wc_content_editors)
foreach(dep Tintwork wc_photo_presets wc_resources wc_lang_files)
    if(TARGET wctests_content_editors_gui AND TARGET ${dep})
        add_dependencies(wctests_content_editors_gui ${dep})
    endif()
endforeach()
wc_add_xvfb_run(DlgEffectsTest FILTER EffectsScreens.*)
