# Area "slide": slides with their layer order, selection gizmo, audio
# settings and the layer that shows a whole slide.
list(APPEND WC_RENDER_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SlideAudio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerSelected.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SlideRender.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Slide.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerSlide.cpp)
