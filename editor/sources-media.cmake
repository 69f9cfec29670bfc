# Area "media": the photo and clip commands of the layer pages (replace, crop,
# photo effects, frame, trim, start mode).
list(APPEND WC_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EditorMediaArea.h
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorMedia.cpp)
