# Area "texts": the program-wide interface-text variables with their built-in
# defaults; the application shell's language loading fills them.
list(APPEND WC_FOUNDATION_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/InterfaceTexts.cpp)
