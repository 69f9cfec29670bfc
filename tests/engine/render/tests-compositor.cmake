# Area "compositor": the transition compositor's tables, masks and fallbacks,
# and its frames drawn on headless EGL with fake slides.
wc_add_test(SlideAnimationTest.cpp PURE GUI LIBS wc_render)
wc_add_test(SlideAnimationGLTest.cpp LIBS wc_render wc_test_gl LABELS gl)
