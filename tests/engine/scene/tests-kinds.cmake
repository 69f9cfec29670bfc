# Area "kinds": the layer kinds on the CPU and drawn on headless EGL.
wc_add_test(LayerKindsTest.cpp PURE LIBS wc_scene)
