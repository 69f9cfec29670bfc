# Area "gallery": the picture gallery and the category gallery.
list(APPEND WC_CONTROLS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgGalleryBase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgGallery.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgGalleryCategory.cpp)
