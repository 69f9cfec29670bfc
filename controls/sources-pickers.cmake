# Area "pickers": the wizards' photo strip, the video-background and
# photo-frame galleries and the screen eyedropper.
list(APPEND WC_CONTROLS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SlidesImageModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecentFrames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeySlidesImageViewer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyPickColor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgGalleryVideoBackground.cpp)
