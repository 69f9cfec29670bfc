# The transitions catalogue and page; the transition editor window, the host
# told through the host stand-in (which the window tests start), and its
# screenshots, also as real X windows.
wc_add_test(ActionsTransitionsTest.cpp GUI LIBS wc_app)
wc_add_test(DlgWipecrafterTest.cpp GUI LIBS wc_app)
wc_add_xvfb_run(DlgWipecrafterTest FILTER *Screenshots*:*RealDuplicate*:*ActivatedList*)
# The whole program from its start in a new home: "Create transition" and the
# slide editor's Add layer menu, with the render thread on headless EGL.
wc_add_test(TransitionEditorRoadTest.cpp GUI LIBS wc_app LABELS gl)
if(TARGET wctests_app_gui)
    add_dependencies(wctests_app_gui PictavioPRO wc_transition_content)
endif()
# The walk that once saw the program vanish, round after round: a reopened
# transition of many layers (videos, a GIF, a living photo, snow), the
# position bar, then a video's name in the layer list. The sanitizer run
# runs it too.
wc_add_test(ReopenedTransitionWalkTest.cpp GUI LIBS wc_app LABELS gl)
if(TARGET ReopenedTransitionWalkTest)
    target_include_directories(ReopenedTransitionWalkTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/editor
                               ${CMAKE_SOURCE_DIR}/tests/document)
endif()
if(TARGET wctests_app_gui)
    # The clips' and the GIF's players.
    add_dependencies(wctests_app_gui Clipdeck Framedeck)
endif()
