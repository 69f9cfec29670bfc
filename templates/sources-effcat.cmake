# Area "effcat": the effects catalogue with its cache and favourites, the
# effects' usage counters and the crop to an effect's proportions.
list(APPEND WC_TEMPLATES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActionsEffectsCatalogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsEffectsTracking.cpp)
list(APPEND WC_TEMPLATES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgCropPhotoEffects.cpp)

# The shipped effects catalogue (Templates/Effects2/), written at build time
# through the project writer, its previews drawn from the sample photographs.
wc_add_resource_generator(wc_effects_catalogue MakeEffectsCatalogue
    ${CMAKE_SOURCE_DIR}/tools/MakeEffectsCatalogue/MakeEffectsCatalogue.cpp
    STAMP_DIR ${WC_PROGRAM_DIR}/Templates STAMP_NAME .written-MakeEffectsCatalogue ARGS ${WC_PROGRAM_DIR}
    LIBS wc_document INCLUDES ${CMAKE_SOURCE_DIR}/tools/support
    DEPENDS ${WC_PROGRAM_DIR}/Resources/Previews/.drawn-MakeSamplePictures
    COMMENT "Writing the shipped effects catalogue")
add_dependencies(wc_effects_catalogue wc_sample_pictures)
