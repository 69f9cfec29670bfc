# Area "layer": the layer base, the picture layer and the live id register.
list(APPEND WC_SCENE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/LayerIds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Layer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerImage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerImageRender.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerToneTables.cpp)
