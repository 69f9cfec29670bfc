# Area "add": adding layers, the docked layer frames, the show and hide chooser.
list(APPEND WC_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EditorAddArea.h
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorAddLayers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgHelpRenderMode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgShowHideLayers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameAnimText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameLayerSunlight.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameSlideLayers.cpp)
