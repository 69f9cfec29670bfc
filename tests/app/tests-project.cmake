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
# The music page's commands and its hints after music was added (the hints'
# pictures and language pictures come from the program folder).
wc_add_test(MusicPageTest.cpp GUI LIBS wc_app LABELS gl)
if(TARGET MusicPageTest AND TARGET wc_audio_content)
    add_dependencies(MusicPageTest wc_audio_content)
endif()
wc_add_test(MusicHintsTest.cpp GUI LIBS wc_app LABELS gl)
wc_add_xvfb_run(MusicHintsTest FILTER "MusicHintsTest.Screenshots")
foreach(dep wc_resources wc_control_art)
    if(TARGET MusicHintsTest AND TARGET ${dep})
        add_dependencies(MusicHintsTest ${dep})
    endif()
endforeach()
# The slide editor's Play with the music controller's playlists; the mixed
# output comes back as samples from SDL's disk driver in the test's home.
wc_add_test(SlideEditorSoundTest.cpp GUI LIBS wc_app wc_editor LABELS gl)
if(TARGET SlideEditorSoundTest)
    target_include_directories(SlideEditorSoundTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/document)
endif()
if(TEST SlideEditorSoundTest)
    set_property(TEST SlideEditorSoundTest APPEND PROPERTY ENVIRONMENT
                 "SDL_AUDIODRIVER=disk;SDL_DISKAUDIOFILE=${CMAKE_BINARY_DIR}/testhome/SlideEditorSoundTest/output.raw")
endif()
