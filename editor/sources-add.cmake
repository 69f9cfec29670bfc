# Area "add": adding layers, the docked layer frames, the show and hide chooser.
list(APPEND WC_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorAddLayers.cpp)
