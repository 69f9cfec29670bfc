# Area "layer": the layer base and the picture layer, on the CPU and drawn on headless EGL.
wc_add_test(LayerTest.cpp PURE LIBS wc_scene)
wc_add_test(LayerImageGLTest.cpp LIBS wc_scene wc_test_layer_scene LABELS gl)
# The drawing reads the blur and colour shaders from the program folder.
if(TARGET wc_resources)
    add_dependencies(LayerImageGLTest wc_resources)
endif()
