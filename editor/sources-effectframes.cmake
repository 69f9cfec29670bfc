# Area "effectframes": the property frames of the glow and snow layers.
list(APPEND WC_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FrameParticles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameSnow.cpp)
