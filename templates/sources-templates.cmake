# Area "templates": the templates controller, its dialogs, the template slide
# utilities with the show generation list.
list(APPEND WC_TEMPLATES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ActionsTitles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsTitlesPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsTitlesBrowser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ActionsTitlesSave.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormSaveTemplateSlide.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormPasteNewTemplate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgAfterTitles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyTemplatesUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TemplatePackage.cpp)
