# Application services: log, application-data and temporary folders, file
# utilities and the download thread, general and form utilities.
list(APPEND WC_FOUNDATION_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VeyFilesUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeadSaves.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SecureTransfer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyAppDataUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyTempManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VeyLog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CrashTrace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommonUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormUtils.cpp)
list(APPEND WC_FOUNDATION_PRIVATE_LIBS wc_curl)
