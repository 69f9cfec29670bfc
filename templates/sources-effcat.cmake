# Area "effcat": the effects catalogue with its cache and favourites, the
# effects' usage counters and the crop to an effect's proportions.
list(APPEND WC_TEMPLATES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActionsEffectsCatalogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsEffectsTracking.cpp)
list(APPEND WC_TEMPLATES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgCropPhotoEffects.cpp)
