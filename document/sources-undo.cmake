# Area "undo": the slide editor's and the whole show's undo histories by
# snapshots, and the interfaces through which they reach the two windows.
list(APPEND WC_DOCUMENT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActionsHistorySlide.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsHistorySlideShow.cpp)
