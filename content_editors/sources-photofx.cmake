# Area "photofx": the photo effects window and the shipped effect presets it
# and the wizards read.
list(APPEND WC_CONTENT_EDITORS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PhotoEffectsPresets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgEffects.cpp)
