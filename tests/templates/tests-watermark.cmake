# Area "watermark": the watermark's layers, string and editor.
wc_add_test(WatermarkTest.cpp GUI LIBS wc_templates)
wc_add_test(DlgWatermarkSettingsTest.cpp GUI LIBS wc_templates)
wc_add_xvfb_run(DlgWatermarkSettingsTest FILTER "WatermarkScreens.*")
wc_add_test(DlgWatermarkSettingsGLTest.cpp GUI LIBS wc_templates wc_test_gl LABELS gl)
