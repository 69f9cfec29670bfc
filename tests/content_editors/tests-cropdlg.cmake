# Area "cropdlg": the crop frame's rule (pure); the preview player over the
# built video library with clips made by the ffmpeg tool; the trim, crop and
# note windows offscreen; the crop windows and the trim window also as real X
# windows, their screenshots probed.
wc_add_test(CropFrameTest.cpp PURE LIBS wc_content_editors)
foreach(test VeyFFPlayerTest DlgCutVideoTest DlgCropTest)
    wc_add_test(${test}.cpp GUI LIBS wc_content_editors)
endforeach()
# The crop test takes the web pages its clicks open with a slot of its own.
if(TARGET DlgCropTest)
    set_target_properties(DlgCropTest PROPERTIES AUTOMOC ON)
endif()
foreach(dep Clipdeck wc_control_art)
    if(TARGET wctests_content_editors_gui AND TARGET ${dep})
        add_dependencies(wctests_content_editors_gui ${dep})
    endif()
endforeach()
wc_add_xvfb_run(DlgCropTest FILTER CropScreens.*)
