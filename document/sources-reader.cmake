# Area "reader": the project reader (projects, slides, slide templates,
# settings and track lists back into the scene).
list(APPEND WC_DOCUMENT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ProjectReader.cpp)
# The player tool opens projects and slide templates through the reader.
if(TARGET RenderShow)
    target_link_libraries(RenderShow PRIVATE wc_document)
endif()
