# Area "sourcedata": the picture sources of layers and their data strings
# (backgrounds, photos with effects and crop, masks, routes, flat text).
list(APPEND WC_TEXTURES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SourceDataUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BackgroundData.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EffectsAndCropData.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MaskData.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextData.cpp)
