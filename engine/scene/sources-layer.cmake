# Area "layer": the layer base, the picture layer, the live id register and
# the scene camera.
list(APPEND WC_SCENE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/LayerIds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Layer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerImage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerImageRender.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerToneTables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SceneCamera.cpp)
