# Area "pages": the layer property pages and their deferred write-back.
list(APPEND WC_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorPages.cpp)
