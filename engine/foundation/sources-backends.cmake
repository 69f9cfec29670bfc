# Area "backends": run-time bindings of the video back-ends and the curve library.
list(APPEND WC_FOUNDATION_SOURCES ${CMAKE_CURRENT_LIST_DIR}/OutputLibraries.cpp)
