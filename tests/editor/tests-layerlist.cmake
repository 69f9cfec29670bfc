# Area "layerlist": the layer list and its thumbnails on the open editor (its
# render thread on headless EGL, label gl); the Slide page with a mask group
# as a screenshot, also as real X windows.
wc_add_test(ActionsEditorPageSlideTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(ActionsEditorPageSlideTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_test(ActionsPreviewLayersTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(ActionsPreviewLayersTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(ActionsPreviewLayersTest FILTER LayerThumbnails.SlidePageWithAMaskGroupAsAScreenshot)
# The thumbnails' clips are opened through the video library.
if(TARGET wctests_editor_gui AND TARGET Clipdeck)
    add_dependencies(wctests_editor_gui Clipdeck)
endif()
