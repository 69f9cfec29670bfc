# Area "dialogs": the message box, the input box, the spin edits, the
# colour dialog, the progress dialog, the volume-and-fades dialog, and the
# keys of the dialogs' push buttons.
list(APPEND WC_CONTROLS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VeyMessageDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgInput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QzSpinEdit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyColorDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgProgress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgFaders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ButtonKeys.cpp)
