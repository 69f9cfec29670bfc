# Area "livemodel": the living-photo editor's model (drawing layer, data
# streams, motion field and mesh, soft brushes, undo), a library of its own
# so that its tests need no editor window.
wc_add_library(wc_animphoto
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/GTBrush.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MotionField.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AnimationViewLayer.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AnimationViewStreams.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AnimationViewGenerate.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ActionsHistoryAnimPhoto.cpp
    PUBLIC_LIBS wc_document wc_platform_graphics32_widgets)
