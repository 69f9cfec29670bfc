# Area "bitmaps": bitmap geometry and drawing utilities.
list(APPEND WC_FOUNDATION_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ImageUtilsBitmaps.cpp)
