# Area "translist": the transition editor window (the user's transitions listed,
# made, edited, duplicated and deleted, the host told), the transitions
# controller with its catalogue and page, and the drag overlay.
list(APPEND WC_APP_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgWipecrafter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsTransitions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgDragDrop.cpp)
# The host stand-in keeps a window handle for the change notices.
target_link_libraries(PictavioPRO PRIVATE wc_platform_core)

# The shipped transitions (Templates/Transitions/Category001/) and the
# transitions page's pictures (Resources/Transitions/{Standard,3D,Gradient,Dual}/),
# made at build time: the transitions through the project writer, the
# gradient pictures from the masks the mask generator draws first.
wc_add_resource_generator(wc_transition_content MakeTransitionContent
    ${CMAKE_SOURCE_DIR}/tools/MakeTransitionContent/MakeTransitionContent.cpp
    STAMP_DIR ${WC_PROGRAM_DIR}/Templates STAMP_NAME .written-MakeTransitionContent ARGS ${WC_PROGRAM_DIR}
    LIBS wc_document INCLUDES ${CMAKE_SOURCE_DIR}/tools/support
    DEPENDS ${WC_PROGRAM_DIR}/Resources/Transitions/.drawn-MakeTransitionMasks
    COMMENT "Writing the shipped transitions and the transitions page's pictures")
add_dependencies(wc_transition_content wc_transition_masks)
list(APPEND WC_APP_PROGRAM_DEPENDS wc_transition_content)
