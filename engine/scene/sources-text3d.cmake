# Area "text3d": vector fonts, the extruded 3-D text layer and the path layer.
list(APPEND WC_SCENE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VectorFonts.cpp)
