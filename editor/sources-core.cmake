# Area "core": the window, its creation and modes, its life on GPU context 1,
# the preview tick, playback, and the launcher.
list(APPEND WC_EDITOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditor.h
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorCreate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorShow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorTick.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorPlayback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorSlideBackground.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorSlideAudio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameWavePaintData.h
    ${CMAKE_CURRENT_LIST_DIR}/FrameWavePaintData.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorLauncher.h
    ${CMAKE_CURRENT_LIST_DIR}/DlgEditorLauncher.cpp)
