# Area "small": the time label, the picture panel, the shape, the 3D view's
# panel, the folder tree and the command-link button.
list(APPEND WC_CONTROLS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VeyLabelTime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImagePanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QZShape.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PanelEngine3D.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyShellTreeViews.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyCommandButton.cpp)
