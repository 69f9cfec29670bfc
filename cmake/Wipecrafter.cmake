# Helpers shared by every CMakeLists of the project.

# Warnings for our own code; third-party headers come in as SYSTEM includes.
function(wc_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# A static library for one subsystem.
#   wc_add_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(wc_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    if(NOT ARG_SOURCES)
        # A subsystem whose first unit has not landed yet still links.
        set(ARG_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${ARG_SOURCES} "")
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    wc_warnings(${name})
endfunction()

# One test executable per test file, registered with CTest under its file name.
#   wc_add_test(FooTest.cpp LIBS ... [PURE] [GUI] [LABELS ...] [SOURCES ...])
# PURE marks suites that need no display, GL, sound or network: the sanitizer
# build runs exactly those. GUI suites get a QApplication (offscreen).
function(wc_add_test source)
    cmake_parse_arguments(ARG "PURE;GUI" "" "LIBS;LABELS;SOURCES" ${ARGN})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source} ${ARG_SOURCES})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE wc_test_support_gui ${ARG_LIBS})
    else()
        target_link_libraries(${name} PRIVATE wc_test_support ${ARG_LIBS})
    endif()
    wc_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    set(labels ${ARG_LABELS})
    if(ARG_PURE)
        list(APPEND labels pure)
        set_property(GLOBAL APPEND PROPERTY WC_PURE_TESTS ${name})
    endif()
    # Every test gets its own home, so settings, application data and logs of
    # one test never leak into another or into the user's real folders.
    set(home ${CMAKE_BINARY_DIR}/testhome/${name})
    set_tests_properties(${name} PROPERTIES
        LABELS "${labels}"
        TIMEOUT 300
        ENVIRONMENT "HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;TMPDIR=${home}/tmp;QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;WC_TEST_HOME=${home}")
    add_test(NAME ${name}_prepare COMMAND ${CMAKE_COMMAND} -E make_directory ${home}/tmp ${home}/config ${home}/data ${home}/cache)
    set_tests_properties(${name}_prepare PROPERTIES FIXTURES_SETUP ${name}_home LABELS "${labels}")
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}_home)
endfunction()

# A Google Benchmark executable under bench/.
function(wc_add_benchmark source)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main ${ARG_LIBS})
    target_compile_definitions(${name} PRIVATE WC_PROGRAM_DIR="${WC_PROGRAM_DIR}")
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)
    wc_warnings(${name})
endfunction()

# Includes every sources-<area>.cmake (or tests-<area>.cmake) of the current
# folder; each area appends to its list, so people working on different areas
# of one subsystem never edit the same file.
macro(wc_include_areas prefix)
    file(GLOB _wc_area_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${prefix}-*.cmake)
    list(SORT _wc_area_files)
    foreach(_wc_area_file ${_wc_area_files})
        include(${_wc_area_file})
    endforeach()
endmacro()
