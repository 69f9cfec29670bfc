# Area "save": saving the slide or template.
list(APPEND WC_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EditorSaveArea.h
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorSave.cpp)
