# Area "geoanim": geometry animations, on the CPU and drawn on headless EGL.
wc_add_test(GeometryAnimationTest.cpp PURE LIBS wc_scene)
wc_add_test(GeometryAnimationGLTest.cpp LIBS wc_scene wc_test_gl LABELS gl)
