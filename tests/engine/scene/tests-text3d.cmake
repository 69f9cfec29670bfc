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
wc_add_test(LayerTextGLTest.cpp LIBS wc_scene wc_test_gl LABELS gl
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/../../support/LayerSceneDriver.cpp)
if(TARGET LayerTextGLTest)
    add_dependencies(LayerTextGLTest wc_vector_fonts)
endif()
wc_add_test(LayerPathTest.cpp GUI LIBS wc_scene)
if(TARGET wctests_engine_scene_gui)
    add_dependencies(wctests_engine_scene_gui Kinetra)
endif()
wc_add_test(LayerPathGLTest.cpp LIBS wc_scene wc_test_gl LABELS gl
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/../../support/LayerSceneDriver.cpp)
