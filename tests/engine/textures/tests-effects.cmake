# Area "effects": photo effects, colour correction, frames and styled text.
wc_add_test(VeyEffectsTest.cpp PURE LIBS wc_textures)
wc_add_test(VeyQtEffectsTest.cpp PURE LIBS wc_textures)
wc_add_test(VeyFrameCreatorTest.cpp PURE LIBS wc_textures)
wc_add_test(GR32_RynTextTest.cpp GUI LIBS wc_textures)
# The plug-in and the shipped content must be in the program folder.
foreach(test VeyEffectsTest VeyQtEffectsTest VeyFrameCreatorTest GR32_RynTextTest)
    add_dependencies(${test} Tintwork)
    if(TARGET wc_resources)
        add_dependencies(${test} wc_resources)
    endif()
endforeach()

# A plug-in that records its calls instead of painting.
add_library(TintworkRecorder SHARED TintworkRecorder.cpp)
target_include_directories(TintworkRecorder PRIVATE ${CMAKE_SOURCE_DIR}/platform/tintwork)
set_target_properties(TintworkRecorder PROPERTIES
    OUTPUT_NAME Tintwork
    CXX_VISIBILITY_PRESET hidden
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin/tintwork-recorder)
add_dependencies(VeyQtEffectsTest TintworkRecorder)

# The generator of the shipped masks and frame presets (run by hand).
add_executable(MakeEffectResources EXCLUDE_FROM_ALL
    ${CMAKE_SOURCE_DIR}/tools/MakeEffectResources/MakeEffectResources.cpp)
target_link_libraries(MakeEffectResources PRIVATE wc_textures)
wc_warnings(MakeEffectResources)
