# Area "effpage": the effects page's controller (listing, search, favourites,
# badges, the page's buttons).
list(APPEND WC_TEMPLATES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/ActionsEffectsPage.cpp)
list(APPEND WC_TEMPLATES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrameEffectInfo.cpp)
list(APPEND WC_TEMPLATES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/ActionsEffectsApply.cpp)
list(APPEND WC_TEMPLATES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/DlgAfterCollage.cpp)
