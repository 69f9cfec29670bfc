# Area "effectshost": the effects catalogue on the main window's effects
# page, through its category panel, search box, badges and keys.
wc_add_test(EffectsCatalogueHostTest.cpp GUI LIBS wc_app)
wc_add_xvfb_run(EffectsCatalogueHostTest FILTER *Screenshots*)
