# Area "panmap": the travel map's stops, files and timing, its layer builder
# and the route frame's times; the pan-and-zoom frames. A library of its own
# so that its tests need no editor window.
wc_add_library(wc_travelmap
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/TravelMapPoints.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TravelMapBuild.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AnimPathTimes.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PanZoomFrames.cpp
    PUBLIC_LIBS wc_document wc_content_editors Qt6::Gui)
# The travel-map wizard and the route frame, inside the editor library.
list(APPEND WC_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgAnimPathWizard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgPanZoomEditor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameLayerAnimPath.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MapStopsList.cpp)
