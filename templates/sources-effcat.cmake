# Area "effcat": the effects catalogue with its cache and favourites, the
# effects' usage counters and the crop to an effect's proportions.
list(APPEND WC_TEMPLATES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActionsEffectsCatalogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsEffectsTracking.cpp)
list(APPEND WC_TEMPLATES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgCropPhotoEffects.cpp)

# The shipped effects catalogue (Templates/Effects2/), written at build time
# through the project writer, its previews drawn from the sample photographs.
add_executable(MakeEffectsCatalogue ${CMAKE_SOURCE_DIR}/tools/MakeEffectsCatalogue/MakeEffectsCatalogue.cpp)
target_link_libraries(MakeEffectsCatalogue PRIVATE wc_document Qt6::Gui)
target_include_directories(MakeEffectsCatalogue PRIVATE ${CMAKE_SOURCE_DIR}/tools/support)
set_target_properties(MakeEffectsCatalogue PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools-bin)
wc_warnings(MakeEffectsCatalogue)
set(WC_EFFECTS_CATALOGUE_STAMP ${WC_PROGRAM_DIR}/Templates/.written-MakeEffectsCatalogue)
add_custom_command(OUTPUT ${WC_EFFECTS_CATALOGUE_STAMP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WC_PROGRAM_DIR}/Templates
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:MakeEffectsCatalogue> ${WC_PROGRAM_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${WC_EFFECTS_CATALOGUE_STAMP}
    DEPENDS MakeEffectsCatalogue ${WC_PROGRAM_DIR}/Resources/Previews/.drawn-MakeSamplePictures
    COMMENT "Writing the shipped effects catalogue")
add_custom_target(wc_effects_catalogue ALL DEPENDS ${WC_EFFECTS_CATALOGUE_STAMP})
add_dependencies(wc_effects_catalogue wc_sample_pictures)
