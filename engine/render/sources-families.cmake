# Area "families": the transition families drawn through the full-screen
# quad in parts, with strokes and masks, and with pages and meshes.
list(APPEND WC_RENDER_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FamilyGL.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SweepTransitions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrushMaskTransitions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SheetTransitions.cpp)
