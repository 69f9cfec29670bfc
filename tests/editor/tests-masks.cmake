# Area "masks": the picture-mask frame in the real editor on headless EGL,
# its layer list answered by mouse events.
wc_add_test(FrameMaskLayerTest.cpp GUI LIBS wc_editor LABELS gl)
