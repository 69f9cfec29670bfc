# Runs an existing test file a second time as real X windows on a virtual
# display of its own (scripts/xvfb-test-run.sh, QT_QPA_PLATFORM=xcb), labelled
# xvfb, so the look can be checked in screenshots; they land in
# <build>/screenshots (WC_SCREENSHOT_DIR). The test keeps its offscreen run under its own name.
#   wc_add_xvfb_run(TestName [FILTER gtest-filter])
# Nothing is added when the virtual X server is not installed.
find_program(WC_XVFB Xvfb)
function(wc_add_xvfb_run name)
    cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
    if(NOT WC_XVFB)
        return()
    endif()
    get_property(exe GLOBAL PROPERTY WC_TEST_EXE_${name})
    get_property(args GLOBAL PROPERTY WC_TEST_ARGS_${name})
    if(NOT exe)
        return() # not built here (the sanitizer build runs only the pure suites)
    endif()
    if(ARG_FILTER)
        list(APPEND args --gtest_filter=${ARG_FILTER})
    endif()
    set(run ${name}_xvfb)
    set(home ${CMAKE_BINARY_DIR}/testhome/${run})
    add_test(NAME ${run}
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/xvfb-test-run.sh 1024x768x24 $<TARGET_FILE:${exe}> ${args})
    # The same bound as the offscreen run: a window suite's several tests
    # take minutes together on a loaded machine.
    set_tests_properties(${run} PROPERTIES
        LABELS xvfb
        TIMEOUT 300
        ENVIRONMENT "HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;TMPDIR=${home}/tmp;QT_QPA_PLATFORM=xcb;SDL_AUDIODRIVER=dummy;WC_TEST_HOME=${home};WC_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots;${WC_TEST_SHARED_CACHES}")
    wc_test_folders(${run} ${home}/tmp ${home}/config ${home}/data ${home}/cache)
endfunction()
