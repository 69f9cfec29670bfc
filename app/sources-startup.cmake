# Area "startup": the program entry's start-up, the splash with its start
# steps, the interface language and its texts and links; and the stand-ins of
# the host program and the converter that a complete installation has beside
# the program (tools/StandIns).
list(APPEND WC_APP_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/InterfaceLanguage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoaderSplash.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramStart.cpp)
list(APPEND WC_APP_LIBS wc_scene wc_document wc_wizards ZLIB::ZLIB wc_audio_windows)
# The face-detection library the wizards load on first use.
list(APPEND WC_APP_PROGRAM_DEPENDS Mienlab)

foreach(standin PictavioPRO Castmill)
    add_executable(${standin} ${CMAKE_SOURCE_DIR}/tools/StandIns/${standin}.cpp)
    set_target_properties(${standin} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WC_PROGRAM_DIR})
    wc_warnings(${standin})
    list(APPEND WC_APP_PROGRAM_DEPENDS ${standin})
endforeach()
