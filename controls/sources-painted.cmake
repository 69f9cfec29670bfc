# Area "painted": the program's own painted controls.
list(APPEND WC_CONTROLS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ImageButton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImageScrollBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PosBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CutBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FontsBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyCategorysPanel.cpp)
