# Area "effpage": the effects page's controller (listing, search, favourites,
# badges, the page's buttons).
list(APPEND WC_TEMPLATES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/ActionsEffectsPage.cpp)
list(APPEND WC_TEMPLATES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrameEffectInfo.cpp)
list(APPEND WC_TEMPLATES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/ActionsEffectsApply.cpp)
list(APPEND WC_TEMPLATES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/DlgAfterCollage.cpp)

# The shipped collages (Templates/Collages/), the grey clip of a video place
# and the pseudo-effects' thumbnail, made at build time by our own generator
# (the slides through the project writer, the clip by the ffmpeg tool).
wc_add_resource_generator(wc_collages MakeCollages ${CMAKE_SOURCE_DIR}/tools/MakeCollages/MakeCollages.cpp
    STAMP_DIR ${WC_PROGRAM_DIR}/Templates STAMP_NAME .written-MakeCollages ARGS ${WC_PROGRAM_DIR}
    LIBS wc_document INCLUDES ${CMAKE_SOURCE_DIR}/tools/support
    DEPENDS Clipdeck ${WC_PROGRAM_DIR}/Resources/Previews/.drawn-MakeSamplePictures
    COMMENT "Writing the shipped collages")
add_dependencies(wc_collages wc_sample_pictures wc_default_templates Clipdeck)
