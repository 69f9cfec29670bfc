# Area "scene": the scene-wide state the layers and picture sources read.
list(APPEND WC_FOUNDATION_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SceneState.cpp)
