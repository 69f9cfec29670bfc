# Area "text3d": vector fonts, the extruded 3-D text layer and the path layer.
list(APPEND WC_SCENE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VectorFonts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerTextRender.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerPath.cpp)

# The 3-D fonts are generated from the packaged outline fonts on every build
# that changes the generator or the reader's writer.
add_executable(MakeVectorFonts ${CMAKE_SOURCE_DIR}/tools/MakeVectorFonts/MakeVectorFonts.cpp)
set_target_properties(MakeVectorFonts PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools-bin)
target_link_libraries(MakeVectorFonts PRIVATE wc_scene wc_platform_tessellation Qt6::Gui)
wc_warnings(MakeVectorFonts)
set(WC_VECTOR_FONT_DIR "${WC_PROGRAM_DIR}/Resources/3D Fonts")
set(WC_VECTOR_FONTS
    "${WC_VECTOR_FONT_DIR}/1 Liberation Sans.bvf"
    "${WC_VECTOR_FONT_DIR}/2 Liberation Serif.bvf"
    "${WC_VECTOR_FONT_DIR}/3 Liberation Mono.bvf")
if(WC_CONTENT_FROM)
    set_target_properties(MakeVectorFonts PROPERTIES EXCLUDE_FROM_ALL ON)
    wc_copied_content(wc_vector_fonts ${WC_VECTOR_FONTS})
else()
    add_custom_command(OUTPUT ${WC_VECTOR_FONTS}
        COMMAND MakeVectorFonts "${WC_VECTOR_FONT_DIR}"
        DEPENDS MakeVectorFonts
        COMMENT "Generating the 3-D text fonts")
    add_custom_target(wc_vector_fonts ALL DEPENDS ${WC_VECTOR_FONTS})
endif()
