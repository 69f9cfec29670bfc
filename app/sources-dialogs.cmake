# Area "dialogs": the progress, exception and about dialogs.
list(APPEND WC_APP_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgProgress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgException.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgAbout.cpp)
