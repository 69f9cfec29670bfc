# Area "scene": the scene container's frame and the render threads with their
# frame sink, export and text-to-texture services.
list(APPEND WC_RENDER_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SlideContainerRender.cpp)
list(APPEND WC_RENDER_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FrameFileWriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RenderThread.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RenderThreadExport.cpp)

# A headless tool that exports a generated show as PNG frames.
add_executable(RenderShow ${CMAKE_SOURCE_DIR}/tools/RenderShow/RenderShow.cpp)
set_target_properties(RenderShow PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools-bin)
target_link_libraries(RenderShow PRIVATE wc_render Qt6::Gui)
wc_warnings(RenderShow)
