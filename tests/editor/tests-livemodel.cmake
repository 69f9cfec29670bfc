# Area "livemodel": the living-photo model without a window: its data
# streams and files, the motion field and the mesh through the real curve
# library, the soft brushes and the undo history (pure); the drawing layer in
# an offscreen picture view, with the overlay's pixels.
foreach(t AnimPhotoStreamsTest AnimPhotoFieldTest GTBrushTest AnimPhotoHistoryTest)
    wc_add_test(${t}.cpp PURE LIBS wc_animphoto)
endforeach()
wc_add_test(AnimationViewLayerTest.cpp GUI LIBS wc_animphoto)
# The brush and the anchor marker are drawn by the control-art generator; the
# mesh needs libVeilmotion.so in the program folder.
foreach(exe wctests_editor wctests_editor_gui)
    foreach(dep wc_control_art Veilmotion)
        if(TARGET ${exe} AND TARGET ${dep})
            add_dependencies(${exe} ${dep})
        endif()
    endforeach()
endforeach()
