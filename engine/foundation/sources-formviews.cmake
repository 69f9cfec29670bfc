# Form routines on the picture-view widgets.
list(APPEND WC_FOUNDATION_SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormUtilsImage32.cpp)
list(APPEND WC_FOUNDATION_PRIVATE_LIBS wc_platform_graphics32_widgets)
