# Area "core": value types, playback clock, meshes.
list(APPEND WC_FOUNDATION_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SimpleTypes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ID.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MyTimer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Geometry.cpp)
