# Area "animtext": the animated-text library binding, its presets and layer.
list(APPEND WC_SCENE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AnimTextLibrary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnimTextPreset.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerAnimationText.cpp)
