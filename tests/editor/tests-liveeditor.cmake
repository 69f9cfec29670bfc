# Area "liveeditor": the living-photo editor window offscreen with the real
# model and curve library (its demo photos made by the test); its entries and
# the living-photo layer frame in the real slide editor; the preview on
# headless EGL with its pixels read back (label gl).
wc_add_test(AnimPhotoEditorTest.cpp GUI LIBS wc_editor)
# The demo thumbnails' hover follows a pointer the window system moves.
wc_add_xvfb_run(AnimPhotoEditorTest FILTER AnimPhotoEditorTest.TheDemoThumbnailUnderThePointer*)
wc_add_test(AnimPhotoEntriesTest.cpp GUI LIBS wc_editor LABELS gl)
target_include_directories(AnimPhotoEntriesTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
wc_add_xvfb_run(AnimPhotoEntriesTest FILTER
                AnimPhotoEntries.TheLayerFrameAsAScreenshot:AnimPhotoEntries.SecondReadingTheFrameInEnglishAndGermanAtBothSizes)
wc_add_test(AnimPhotoPreviewGLTest.cpp GUI LIBS wc_editor LABELS gl)
# The shaders, the brush and the anchor marker are made at build time; the
# mesh needs libVeilmotion.so in the program folder.
foreach(exe AnimPhotoEditorTest AnimPhotoEntriesTest AnimPhotoPreviewGLTest wctests_editor_gui)
    foreach(dep wc_control_art wc_resources Veilmotion)
        if(TARGET ${exe} AND TARGET ${dep})
            add_dependencies(${exe} ${dep})
        endif()
    endforeach()
endforeach()
# The editor as screenshots at its minimum and default size, also under Xvfb.
wc_add_test(AnimPhotoScreenshotTest.cpp GUI LIBS wc_editor LABELS gl)
wc_add_xvfb_run(AnimPhotoScreenshotTest)
foreach(dep wc_control_art wc_resources Veilmotion Clipdeck)
    if(TARGET AnimPhotoScreenshotTest AND TARGET ${dep})
        add_dependencies(AnimPhotoScreenshotTest ${dep})
    endif()
endforeach()
# The tutorial window with the clips the build encodes, played by the video
# library of the program folder.
wc_add_test(AnimPhotoVideoTest.cpp GUI LIBS wc_editor)
foreach(dep wc_resources Clipdeck)
    if(TARGET AnimPhotoVideoTest AND TARGET ${dep})
        add_dependencies(AnimPhotoVideoTest ${dep})
    endif()
endforeach()
