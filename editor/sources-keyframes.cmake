# Area "keyframes": key frames, their commands, the property controls and the tool state.
list(APPEND WC_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorKeyFrames.cpp)
