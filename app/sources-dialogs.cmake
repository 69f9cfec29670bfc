# Area "dialogs": the exception and about dialogs (the progress dialog lies
# in controls/, below the templates and wizards that run it).
list(APPEND WC_APP_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgException.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgAbout.cpp)
