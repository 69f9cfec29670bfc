# Area "textanim": text styles (the ".txtst" files and their previews).
list(APPEND WC_CONTENT_EDITORS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TextStyle.cpp)
# The styles' and the animations' previews, drawn in the interface language.
list(APPEND WC_CONTENT_EDITORS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/StylePreviews.cpp)
# The style gallery and the editor's commands that add and restyle text.
list(APPEND WC_CONTENT_EDITORS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgGalleryText.cpp)
# The animated-text preset editor and its add/edit dialog.
list(APPEND WC_CONTENT_EDITORS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgPresetAnimText.cpp)
# The animated-text wizard and the editor's commands that use it.
list(APPEND WC_CONTENT_EDITORS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgAnimTextWizard.cpp)
