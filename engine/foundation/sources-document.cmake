# Area "document": the XML document model, the project-file container and the
# localization engine.
list(APPEND WC_FOUNDATION_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SimploXMLUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimploXML.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyProjectFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Localization.cpp)
