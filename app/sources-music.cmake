# Area "music": the show's audio (the five playlists played with the picture,
# the show envelopes) and the music page's model commands.
list(APPEND WC_APP_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActionsMusic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsMusicPage.cpp)
list(APPEND WC_APP_LIBS wc_timeline wc_editor)
