# Area "hostwin": the host window, created hidden as the owner of the engine's
# controllers; where every upward call is bound; its language switch and start
# screen; the file-dialog filters.
list(APPEND WC_APP_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MainForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFormStoryBoard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFormCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFormViews.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFormTitleBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFormToolBars.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFormPages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormOnboarding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppWiring.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsLocalization.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsGUI.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormStart.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileDialogFilter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsMarketing.cpp)
list(APPEND WC_APP_LIBS wc_timeline)
