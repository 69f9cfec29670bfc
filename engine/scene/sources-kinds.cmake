# Area "kinds": the full-screen, shape, camera, mask, video, snow, particle and
# animated-image layer kinds.
list(APPEND WC_SCENE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/LayerAnimatedImage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerBackground.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerCamera.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerMask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerParticles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerShapes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerSnow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerVideo.cpp)
