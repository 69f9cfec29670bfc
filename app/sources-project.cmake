# Area "project": the project controller (files, backups, recent projects,
# the converter hand-off, the slide commands) and the storyboard controller.
list(APPEND WC_APP_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActionsProject.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsProjectSlides.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsStoryBoard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsStoryBoardCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProjectHost.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgProjectPrompts.cpp)
list(APPEND WC_APP_LIBS wc_document)
