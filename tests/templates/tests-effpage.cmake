# Area "effpage": the effects page's controller.
wc_add_test(EffectsPageTest.cpp GUI LIBS wc_templates)
target_include_directories(EffectsPageTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(EffectsPageTest FILTER "EffectsPage.TheBrowserDraws*:EffectIntro.*")
