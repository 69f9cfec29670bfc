# Area "services": log, application-data and temporary folders, file
# utilities and the download thread, general and form utilities.
wc_add_test(VeyAppDataUtilsTest.cpp PURE LIBS wc_foundation)
wc_add_test(VeyTempManagerTest.cpp PURE LIBS wc_foundation)
wc_add_test(VeyLogTest.cpp PURE LIBS wc_foundation)
# Talks to HTTP and TLS servers of its own on 127.0.0.1; registers fonts, so
# it runs with a (offscreen) GUI application.
wc_add_test(VeyFilesUtilsTest.cpp GUI LIBS wc_foundation)
wc_add_test(CommonUtilsTest.cpp GUI LIBS wc_foundation)
wc_add_test(FormUtilsTest.cpp GUI LIBS wc_foundation)
# A fatal end's trace in the log and the next start's word of it, through a
# probe that crashes as told.
wc_add_test(CrashTraceTest.cpp PURE LIBS wc_foundation)
if(TEST CrashTraceTest)
    # Loaded by the probe to hold the dynamic loader's lock while it crashes.
    add_library(LoaderStall SHARED LoaderStall.cpp)
    set_target_properties(LoaderStall PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
    wc_warnings(LoaderStall)
    add_executable(CrashTraceProbe CrashTraceProbe.cpp)
    target_link_libraries(CrashTraceProbe PRIVATE wc_foundation Threads::Threads ${CMAKE_DL_LIBS})
    add_dependencies(CrashTraceProbe LoaderStall)
    wc_warnings(CrashTraceProbe)
    get_property(exe GLOBAL PROPERTY WC_TEST_EXE_CrashTraceTest)
    add_dependencies(${exe} CrashTraceProbe)
endif()
