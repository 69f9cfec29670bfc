# Area "dialogs": the message box, the input box, the spin edits and the
# colour dialog.
list(APPEND WC_CONTROLS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VeyMessageDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgInput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QzSpinEdit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyColorDialog.cpp)
