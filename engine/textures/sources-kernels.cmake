# Area "kernels": the pixel grids and masks, the effect kernels and the gradients.
list(APPEND WC_TEXTURES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/UPixels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UBinaryMask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UIndexMask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EffectKernels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BoxBlur.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GR32_RynGradient.cpp)
