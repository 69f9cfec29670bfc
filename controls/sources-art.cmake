# Area "art": loading the controls' shipped artwork and dressing them in it.
list(APPEND WC_CONTROLS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ControlArt.cpp)
