# Area "secondreading": the editor's controls driven once more by a reader
# who did not write them (the Sounds page, playback, the deferred writes, the
# living-photo frame and the pan-and-zoom editor), in English and German.
foreach(t SlideSoundsSecondReadingTest EditorPlaybackSecondReadingTest EditorDeferredSecondReadingTest)
    wc_add_test(${t}.cpp GUI LIBS wc_editor LABELS gl)
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
endforeach()
wc_add_test(PanZoomSecondReadingTest.cpp GUI LIBS wc_editor)
