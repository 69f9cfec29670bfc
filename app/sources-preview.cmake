# Area "preview": the host window's main preview on GPU context 0 (play,
# pause, seek, the tick, full screen, the slide-editor hand-over, frame export).
list(APPEND WC_APP_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActionsOpenGL.cpp)
list(APPEND WC_APP_LIBS wc_render wc_document wc_timeline)
