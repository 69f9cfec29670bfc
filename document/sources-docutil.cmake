# Area "docutil": slide and layer utilities, the layer factories with fit
# placement, and the layers' draw order and lookups.
list(APPEND WC_DOCUMENT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SlideLayerUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SlideTextLayers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerFactories.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerOrder.cpp)
