# Area "panmap": the travel map's stops, files and timing, the route frame's
# times and the pan-and-zoom frame rules (pure, with a few drawn pixels); the
# map builder on a real scene with a render loop on headless EGL.
foreach(t TravelMapPointsTest AnimPathTimesTest PanZoomFramesTest)
    wc_add_test(${t}.cpp PURE LIBS wc_travelmap)
endforeach()
wc_add_test(TravelMapBuildGLTest.cpp LIBS wc_travelmap wc_test_layer_scene LABELS gl)
wc_add_test(DlgAnimPathWizardTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgAnimPathWizardTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
# The route's time labels are letters of the program's text animator.
if(TARGET wctests_editor_gui AND TARGET Kinetra)
    add_dependencies(wctests_editor_gui Kinetra)
endif()
# The wizard's pages as real X windows too (screenshots kept as artefacts).
wc_add_xvfb_run(DlgAnimPathWizardTest)
# The pan-and-zoom editor on a real slide, offscreen and as X windows.
wc_add_test(DlgPanZoomEditorTest.cpp GUI LIBS wc_editor)
wc_add_xvfb_run(DlgPanZoomEditorTest)
