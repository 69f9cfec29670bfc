# Area "liveeditor": the living-photo editor window with its preview, entries
# and demo photos, and the living-photo layer frame.
list(APPEND WC_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AnimPhotoPreview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgAnimPhotoEditor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgAnimPhotoEditorEntries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgAnimPhotoEditorVideo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameAnimPhotoLayers.cpp)
