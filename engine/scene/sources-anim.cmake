# Area "anim": easing curves, key frames, the animatable base.
list(APPEND WC_SCENE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/RynEasing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyFrames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnimatableSlide.cpp)
