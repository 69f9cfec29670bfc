# Area "projsettings": the project settings dialog and its lengths question.
list(APPEND WC_TEMPLATES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgSettings.cpp)
