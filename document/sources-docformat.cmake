# Area "docformat": the format's keys and encodings, the layer-class table,
# media paths, show settings, template placeholders and the project writer.
list(APPEND WC_DOCUMENT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DocumentFormat.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerClasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MediaPaths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SlideShowSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TemplateInfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProjectWriter.cpp)
