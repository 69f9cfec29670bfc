# Area "texcache": the texture cache of each GPU context, its picture and
# video slots, the load thread and the render-to-texture targets.
list(APPEND WC_TEXTURES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TextureContainerGroup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoadThread.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameRenderer.cpp)
