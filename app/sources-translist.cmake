# Area "translist": the transition editor window (the user's transitions listed,
# made, edited, duplicated and deleted, the host told), the transitions
# controller with its catalogue and page, and the drag overlay.
list(APPEND WC_APP_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgWipecrafter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsTransitions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgDragDrop.cpp)
# The host stand-in keeps a window handle for the change notices.
target_link_libraries(PictavioPRO PRIVATE wc_platform_core)
