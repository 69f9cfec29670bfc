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
add_executable(MakeTransitionContent ${CMAKE_SOURCE_DIR}/tools/MakeTransitionContent/MakeTransitionContent.cpp)
target_link_libraries(MakeTransitionContent PRIVATE wc_document Qt6::Gui)
target_include_directories(MakeTransitionContent PRIVATE ${CMAKE_SOURCE_DIR}/tools/support)
set_target_properties(MakeTransitionContent PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools-bin)
wc_warnings(MakeTransitionContent)
set(WC_TRANSITION_CONTENT_STAMP ${WC_PROGRAM_DIR}/Templates/.written-MakeTransitionContent)
add_custom_command(OUTPUT ${WC_TRANSITION_CONTENT_STAMP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WC_PROGRAM_DIR}/Templates
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:MakeTransitionContent> ${WC_PROGRAM_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${WC_TRANSITION_CONTENT_STAMP}
    DEPENDS MakeTransitionContent ${WC_PROGRAM_DIR}/Resources/Transitions/.drawn-MakeTransitionMasks
    COMMENT "Writing the shipped transitions and the transitions page's pictures")
add_custom_target(wc_transition_content ALL DEPENDS ${WC_TRANSITION_CONTENT_STAMP})
add_dependencies(wc_transition_content wc_transition_masks)
list(APPEND WC_APP_PROGRAM_DEPENDS wc_transition_content)
