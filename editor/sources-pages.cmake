# Area "pages": the layer property pages and their deferred write-back.
list(APPEND WC_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EditorPagesArea.h
    ${CMAKE_CURRENT_LIST_DIR}/LayerPageValues.h
    ${CMAKE_CURRENT_LIST_DIR}/LayerPageValues.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PagesShapeFill.h
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorPages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorPagesCreate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorPagesShow.cpp)
