# Area "music": the show's audio (the five playlists played with the picture,
# the show envelopes), the music page's commands and the hints after music
# was added.
list(APPEND WC_APP_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActionsMusic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsMusicPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MusicHints.cpp)
list(APPEND WC_APP_LIBS wc_timeline wc_editor)
