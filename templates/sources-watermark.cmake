# Area "watermark": the watermark's logo and caption layers with the watermark
# string, and its editor with the one-time note.
list(APPEND WC_TEMPLATES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Watermark.cpp)
list(APPEND WC_TEMPLATES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DlgWatermarkSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgFirstWatermark.cpp)
