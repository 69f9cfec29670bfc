# Area "compositor": the transition compositor, its frame and the families
# drawn with slide alpha, render textures and model-view transforms.
list(APPEND WC_RENDER_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SlideAnimation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SlideAnimationFrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FadeTransitions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DirectDrawTransitions.cpp)
