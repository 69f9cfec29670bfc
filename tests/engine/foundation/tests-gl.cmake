# Area "gl": OpenGL resource objects on headless EGL and the path register. The
# scene lock is a recursive critical section (ThreadsTest) reached through one
# process-wide object (SlideContainerTest checks the container forwards to it).
wc_add_test(GeometryBufferGLTest.cpp LIBS wc_foundation wc_test_gl LABELS gl)
wc_add_test(GeometryContainerGLTest.cpp LIBS wc_foundation wc_test_gl LABELS gl)
wc_add_test(TextureGLTest.cpp LIBS wc_foundation wc_test_gl LABELS gl)
wc_add_test(FrameBufferObjectGLTest.cpp LIBS wc_foundation wc_test_gl LABELS gl)
wc_add_test(PathContainerTest.cpp PURE LIBS wc_foundation)
wc_add_test(ShaderGLTest.cpp LIBS wc_foundation wc_test_gl LABELS gl)
if(TARGET wc_resources)
    add_dependencies(ShaderGLTest wc_resources) # the shipped shader files
endif()
