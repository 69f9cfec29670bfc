# Area "text3d": vector fonts, the extruded 3-D text layer and the path layer.
wc_add_test(VectorFontsTest.cpp PURE LIBS wc_scene)
wc_add_test(VectorFontGeneratorTest.cpp GUI LIBS wc_scene)
if(TARGET wctests_engine_scene_gui)
    add_dependencies(wctests_engine_scene_gui wc_vector_fonts)
endif()
target_compile_definitions(VectorFontGeneratorTest PRIVATE
    WC_MAKE_VECTOR_FONTS="$<TARGET_FILE:MakeVectorFonts>")
wc_add_test(LayerTextTest.cpp PURE LIBS wc_scene)
if(TARGET wctests_engine_scene)
    add_dependencies(wctests_engine_scene wc_vector_fonts)
endif()
