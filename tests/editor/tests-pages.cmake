# Area "pages": the layer property pages with the real render thread on
# headless EGL: the pages' value mappings, the deferred write-back, text and
# 3-D text sizing, masks through the galleries, the video-layer limit and
# the preview's pixels after a shape edit.
wc_add_test(DlgEditorPagesTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorPagesTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
# The Sounds page's commands that open the audio windows (the recording, on
# SDL's dummy driver; the window itself is answered).
wc_add_test(DlgEditorSoundsTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorSoundsTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document
                                                       ${CMAKE_SOURCE_DIR}/tests/timeline/audio)
# The Slide page's background panel and the fill commands of the shape and
# text pages, on the real render thread.
wc_add_test(DlgEditorSlideBackgroundTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorSlideBackgroundTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
# The background panel, the Sounds page and the sound panel as pictures.
wc_add_test(DlgEditorSlidePagesScreenshotTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorSlidePagesScreenshotTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document
                                                                     ${CMAKE_SOURCE_DIR}/tests/timeline/audio)
wc_add_xvfb_run(DlgEditorSlidePagesScreenshotTest)
# The layer pages and the camera page as pictures, in English and German.
wc_add_test(DlgEditorLayerPagesScreenshotTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorLayerPagesScreenshotTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(DlgEditorLayerPagesScreenshotTest)
# The Animation page in camera mode as pictures, in English and German.
wc_add_test(DlgEditorCameraPageTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(DlgEditorCameraPageTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(DlgEditorCameraPageTest)
