# The host window's pages and timeline driven through their controls on the
# shown window (offscreen): undo of timeline drags, the play-position thumb,
# the apply button, adding tracks, the envelopes and closing without sound.
wc_add_test(HostPagesTest.cpp GUI LIBS wc_app LABELS gl)
wc_add_xvfb_run(HostPagesTest FILTER *Screenshots*)
foreach(dep wc_resources wc_control_art)
    if(TARGET HostPagesTest AND TARGET ${dep})
        add_dependencies(HostPagesTest ${dep})
    endif()
endforeach()
