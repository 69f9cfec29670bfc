# Area "masks": the property frames of picture-mask and video-mask layers
# with their layer lists, and the commands that add those layers.
list(APPEND WC_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FrameMaskLayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameMaskVideoLayer.cpp)
