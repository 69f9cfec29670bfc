# Area "vey2": the application's particle, snow, light, mask, slide, route and
# living-photo layer classes, their rows in the layer-class table, and the
# text-mask pictures of particle emitters.
list(APPEND WC_DOCUMENT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TextMaskBitmap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyLayersEffects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyLayersStructure.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyLayerLivingPhoto.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyEffectLayerRows.cpp)
