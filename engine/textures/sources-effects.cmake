# Area "effects": photo effects, the colour-correction plug-in binding, photo
# frames and styled text.
list(APPEND WC_TEXTURES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VeyEffects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyQtEffects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyFrameCreator.cpp)
list(APPEND WC_TEXTURES_PRIVATE_LIBS ${CMAKE_DL_LIBS})
list(APPEND WC_TEXTURES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GR32_RynText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyRightToLeftUtils.cpp)
