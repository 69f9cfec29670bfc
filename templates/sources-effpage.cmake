# Area "effpage": the effects page's controller (listing, search, favourites,
# badges, the page's buttons).
list(APPEND WC_TEMPLATES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/ActionsEffectsPage.cpp)
list(APPEND WC_TEMPLATES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrameEffectInfo.cpp)
list(APPEND WC_TEMPLATES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/ActionsEffectsApply.cpp)
list(APPEND WC_TEMPLATES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/DlgAfterCollage.cpp)

# The shipped collages (Templates/Collages/), the grey clip of a video place
# and the pseudo-effects' thumbnail, made at build time by our own generator
# (the slides through the project writer, the clip by the ffmpeg tool).
add_executable(MakeCollages ${CMAKE_SOURCE_DIR}/tools/MakeCollages/MakeCollages.cpp)
target_link_libraries(MakeCollages PRIVATE wc_document Qt6::Gui)
target_include_directories(MakeCollages PRIVATE ${CMAKE_SOURCE_DIR}/tools/support)
set_target_properties(MakeCollages PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools-bin)
wc_warnings(MakeCollages)
set(WC_COLLAGES_STAMP ${WC_PROGRAM_DIR}/Templates/.written-MakeCollages)
add_custom_command(OUTPUT ${WC_COLLAGES_STAMP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WC_PROGRAM_DIR}/Templates
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:MakeCollages> ${WC_PROGRAM_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${WC_COLLAGES_STAMP}
    DEPENDS MakeCollages Clipdeck ${WC_PROGRAM_DIR}/Resources/Previews/.drawn-MakeSamplePictures
    COMMENT "Writing the shipped collages")
add_custom_target(wc_collages ALL DEPENDS ${WC_COLLAGES_STAMP})
add_dependencies(wc_collages wc_sample_pictures wc_default_templates Clipdeck)
