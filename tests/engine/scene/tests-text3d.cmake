# Area "text3d": vector fonts, the extruded 3-D text layer and the path layer.
wc_add_test(VectorFontsTest.cpp PURE LIBS wc_scene)
