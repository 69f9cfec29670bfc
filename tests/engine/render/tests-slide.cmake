# Area "slide": slides with fake layers, the selection gizmo's gestures with
# fixed matrices, slide audio strings, and the slide layer.
wc_add_test(SlideRenderTest.cpp PURE LIBS wc_render)
wc_add_test(LayerSelectedTest.cpp PURE LIBS wc_render)
wc_add_test(SlideAudioTest.cpp PURE LIBS wc_render)
wc_add_test(LayerSlideTest.cpp PURE LIBS wc_render)
wc_add_test(SlideGLTest.cpp LIBS wc_render wc_test_layer_scene LABELS gl)
if(TARGET SlideGLTest)
    add_dependencies(SlideGLTest wc_slide_placeholders wc_resources)
endif()
