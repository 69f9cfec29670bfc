# Area "animtext": the animated-text library binding, presets and layer.
wc_add_test(AnimTextLibraryTest.cpp PURE LIBS wc_scene)
add_dependencies(AnimTextLibraryTest KinetraStub)

# A library of the right name lacking one export, for start-up to survive.
add_library(KinetraStub SHARED ${CMAKE_CURRENT_LIST_DIR}/KinetraStub.cpp)
set_target_properties(KinetraStub PROPERTIES
    OUTPUT_NAME Kinetra
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin/kinetra-stub)
wc_add_test(AnimTextPresetTest.cpp GUI LIBS wc_scene)
add_dependencies(AnimTextPresetTest Kinetra)
wc_add_test(LayerAnimationTextGLTest.cpp GUI LIBS wc_scene wc_test_layer_scene LABELS gl)
add_dependencies(LayerAnimationTextGLTest Kinetra)
if(TARGET wc_resources)
    add_dependencies(LayerAnimationTextGLTest wc_resources)
endif()
