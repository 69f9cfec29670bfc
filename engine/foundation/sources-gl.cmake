# Area "gl": the OpenGL extension loader and buffer objects, the geometry
# container, textures, the path container, frame buffer objects, shaders, and
# the scene lock the render threads and the user interface share.
list(APPEND WC_FOUNDATION_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SceneLock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GeometryBatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GLExtensions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GeometryBuffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GeometryContainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Texture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextureContainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PathContainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameBufferObject.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Shader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RenderWake.cpp)
