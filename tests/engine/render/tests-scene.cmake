# Area "scene": render threads on headless EGL drawing the scene container,
# with their export and text-to-texture services.
wc_add_test(RenderThreadGLTest.cpp LIBS wc_render wc_test_gl LABELS gl)
if(TARGET RenderThreadGLTest)
    # The shaders; none of the drawn content (the thread sanitizer build
    # would otherwise draw all of it, instrumented).
    add_dependencies(RenderThreadGLTest wc_resource_files)
endif()
wc_add_test(RenderTextGLTest.cpp GUI LIBS wc_render wc_test_gl LABELS gl)
wc_add_test(FrameFileWriterTest.cpp PURE GUI LIBS wc_render)
wc_add_test(PictureBeforeContextGLTest.cpp LIBS wc_render wc_test_layer_scene LABELS gl)
if(TARGET PictureBeforeContextGLTest)
    add_dependencies(PictureBeforeContextGLTest wc_resources)
endif()
