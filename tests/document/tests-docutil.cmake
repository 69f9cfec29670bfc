# Area "docutil": slide and layer utilities, layer factories and placement,
# layer order and lookup.
wc_add_test(SlideLayerUtilsTest.cpp PURE LIBS wc_document)
wc_add_test(LayerOrderTest.cpp PURE LIBS wc_document)
wc_add_test(LayerDisplayNameTest.cpp GUI LIBS wc_document)
wc_add_test(LayerFactoriesTest.cpp GUI LIBS wc_document)
wc_add_test(LayerFactoriesGLTest.cpp LIBS wc_document wc_test_layer_scene LABELS gl)
