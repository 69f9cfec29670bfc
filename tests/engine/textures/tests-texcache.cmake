# Area "texcache": the texture cache, its slots, the load thread and the
# frame renderers; the bindings of the back-ends at start-up.
wc_add_test(TextureCacheTest.cpp PURE GUI LIBS wc_textures)
wc_add_test(TextureCacheGLTest.cpp GUI LIBS wc_textures wc_test_gl LABELS gl)
