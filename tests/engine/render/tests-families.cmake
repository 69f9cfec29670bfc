# Area "families": the transition families drawn on headless EGL, and the
# shipped masks and brushes.
wc_add_test(TransitionFamiliesGLTest.cpp LIBS wc_render wc_test_gl LABELS gl)
