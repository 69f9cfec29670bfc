# Area "masks": the picture-mask frame in the real editor on headless EGL,
# its layer list answered by mouse events.
wc_add_test(FrameMaskLayerTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(FrameMaskLayerTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(FrameMaskLayerTest FILTER VideoMaskFrame.BothMaskFramesAsScreenshots)
# The docked frames of the layer pages and the sound panel as pictures, in
# English and German, also as real X windows.
wc_add_test(EditorFramesScreenshotTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(EditorFramesScreenshotTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(EditorFramesScreenshotTest)
