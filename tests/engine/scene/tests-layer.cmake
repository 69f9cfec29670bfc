# Area "layer": the layer base and the picture layer, on the CPU and drawn on headless EGL.
wc_add_test(LayerTest.cpp PURE LIBS wc_scene)
