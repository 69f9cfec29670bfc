# Area "kinds": the layer kinds on the CPU and drawn on headless EGL.
wc_add_test(LayerKindsTest.cpp PURE LIBS wc_scene)
wc_add_test(LayerKindsGLTest.cpp LIBS wc_scene wc_test_layer_scene LABELS gl)
if(TARGET wc_resources)
    add_dependencies(LayerKindsGLTest wc_resources)
endif()
# The video layer plays a clip made by ffmpeg through the program folder's video library.
if(TARGET Clipdeck)
    add_dependencies(LayerKindsGLTest Clipdeck)
endif()
wc_add_test(LayerVideoTest.cpp PURE LIBS wc_scene)
wc_add_test(LayerParticlesTest.cpp PURE LIBS wc_scene)
