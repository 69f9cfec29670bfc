# Area "startup": the table of interface texts read from the language file
# (made by tools/MakeInterfaceTexts), the web links and the date reading of
# downloaded descriptors.
list(APPEND WC_FOUNDATION_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/InterfaceTextsTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebLinks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DateText.cpp)
