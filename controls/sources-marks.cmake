# Area "marks": the "new" badges of the materials of a program version, which
# the templates, effects and transitions pages and the music catalogue draw.
list(APPEND WC_CONTROLS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActionsCheckNewMaterials.cpp)
