# Area "layerlist": the layer list and its thumbnails.
list(APPEND WC_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EditorLayerListArea.h
    ${CMAKE_CURRENT_LIST_DIR}/ActionsEditorPageSlide.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsPreviewLayers.cpp)
