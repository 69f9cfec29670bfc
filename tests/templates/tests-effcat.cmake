# Area "effcat": the effects catalogue, its counters and the crop to an
# effect's proportions.
wc_add_test(EffectsCatalogueTest.cpp PURE LIBS wc_templates wc_test_http)
wc_add_test(DlgCropPhotoEffectsTest.cpp GUI LIBS wc_templates)
wc_add_xvfb_run(DlgCropPhotoEffectsTest FILTER "CropFrame.Screens*")
# The catalogue test loads the catalogue the build ships.
if(TARGET EffectsCatalogueTest)
    add_dependencies(EffectsCatalogueTest wc_effects_catalogue)
endif()
