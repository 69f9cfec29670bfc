# Area "undo": the slide editor's and the whole show's undo histories by
# snapshots, and the interfaces through which they reach the two windows (and
# the content editors reach the open slide editor).
list(APPEND WC_DOCUMENT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActionsHistorySlide.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsHistorySlideShow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SlideEditorLink.cpp)
