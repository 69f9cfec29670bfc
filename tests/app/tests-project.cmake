# The project and storyboard controllers on a real scene, the hidden host
# window's timeline and documents written and read back.
wc_add_test(ActionsProjectTest.cpp GUI LIBS wc_app LABELS gl)
wc_add_test(ActionsStoryBoardTest.cpp GUI LIBS wc_app LABELS gl)
wc_add_test(ActionsStoryBoardCommandsTest.cpp GUI LIBS wc_app LABELS gl)
wc_add_test(ActionsProjectSlidesTest.cpp GUI LIBS wc_app LABELS gl)
wc_add_test(ActionsMusicTest.cpp GUI LIBS wc_app LABELS gl)
# A video added to the storyboard is decoded by the video library.
if(TARGET wctests_app_gui AND TARGET Clipdeck)
    add_dependencies(wctests_app_gui Clipdeck)
endif()
