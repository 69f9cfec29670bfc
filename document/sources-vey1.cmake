# Area "vey1": the application's background, picture, shape, text and video
# layer classes, their rows in the layer-class table, and the key-frame
# screen rectangles.
list(APPEND WC_DOCUMENT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/KeyFrameRects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyLayerSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyLayersStill.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyLayersVideo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyLayerQueries.cpp)
