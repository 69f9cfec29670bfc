# Area "reader": the project reader (projects, slides, slide templates,
# settings and track lists back into the scene).
list(APPEND WC_DOCUMENT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ProjectReader.cpp)
