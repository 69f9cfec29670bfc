# Area "mouse": working in the preview with mouse and keys, the layer clipboard, transforms.
list(APPEND WC_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EditorMouseArea.h
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorMouse.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorMouseClipboard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorMouseTransforms.cpp)
