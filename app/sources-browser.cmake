# Area "browser": the "Файлы" page's controller, its folder listing with the
# background thread that makes the folder and file pictures, and the
# favourite folders' dialogs.
list(APPEND WC_APP_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActionsBrowser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgFavorites.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FolderPreview.cpp)
