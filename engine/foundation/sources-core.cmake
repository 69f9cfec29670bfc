# Value types, playback clock, meshes, application log.
list(APPEND WC_FOUNDATION_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Placeholder.cpp
)
