# Area "keyframes": key frames, their commands, the property controls and the tool state.
list(APPEND WC_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EditorKeyFrameArea.h
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorKeyFrames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorKeyFramesCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorKeyFramesControls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorKeyFramesLogic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorKeyFramesTools.cpp)
