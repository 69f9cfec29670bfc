# Helpers shared by every CMakeLists of the project.

# Warnings for our own code; third-party headers come in as SYSTEM includes.
# With WC_WERROR (CI) a warning fails the build.
function(wc_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${WC_WERROR}>:-Werror>)
endfunction()

# One generator: a small Qt program run at build time on the offscreen
# platform, making content in the program folder.
#   wc_add_resource_generator(<target> <exe> <source> STAMP_DIR <folder> COMMENT <text>
#       [STAMP_NAME <name>] [ARGS <argument>...] [LIBS <library>...]
#       [INCLUDES <folder>...] [DEPENDS <file or target>...] [RESOURCES])
# It links the shared start (resources/generators/GeneratorMain.h) and is
# called with ARGS (STAMP_DIR when none are given). Its stamp STAMP_NAME
# (.drawn-<exe> unless given) lies in STAMP_DIR among what it makes, so a
# removed folder is made again. RESOURCES: the tests that need the program
# folder laid out (they depend on wc_resources) wait for it too.
function(wc_add_resource_generator target exe source)
    cmake_parse_arguments(PARSE_ARGV 3 gen "RESOURCES" "STAMP_DIR;STAMP_NAME;COMMENT" "ARGS;LIBS;INCLUDES;DEPENDS")
    add_executable(${exe} ${source})
    target_link_libraries(${exe} PRIVATE wc_generator_main ${gen_LIBS} Qt6::Gui)
    if(gen_INCLUDES)
        target_include_directories(${exe} PRIVATE ${gen_INCLUDES})
    endif()
    wc_warnings(${exe})
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools-bin)
    if(NOT gen_ARGS)
        set(gen_ARGS ${gen_STAMP_DIR})
    endif()
    if(NOT gen_STAMP_NAME)
        set(gen_STAMP_NAME .drawn-${exe})
    endif()
    set(stamp ${gen_STAMP_DIR}/${gen_STAMP_NAME})
    if(WC_CONTENT_FROM)
        # The generator is built only for what runs it itself (a test).
        set_target_properties(${exe} PROPERTIES EXCLUDE_FROM_ALL ON)
        wc_copied_content(${target} ${stamp})
    else()
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${gen_STAMP_DIR}
            COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:${exe}> ${gen_ARGS}
            COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
            DEPENDS ${exe} ${gen_DEPENDS}
            COMMENT "${gen_COMMENT}")
        add_custom_target(${target} ALL DEPENDS ${stamp})
    endif()
    if(gen_RESOURCES)
        add_dependencies(wc_resources ${target})
    endif()
endfunction()

# With WC_CONTENT_FROM, the target of a generator (or of any step that draws
# content into the program folder) waits for one copy of that folder's drawn
# content instead; OUTPUTS are what the step makes in this program folder, and
# the same files of the other folder tell when to copy again.
#   wc_copied_content(<target> <output>...)
function(wc_copied_content target)
    foreach(output ${ARGN})
        file(RELATIVE_PATH relative ${WC_PROGRAM_DIR} ${output})
        set_property(GLOBAL APPEND PROPERTY WC_COPIED_CONTENT_STAMPS "${WC_CONTENT_FROM}/${relative}")
    endforeach()
    add_custom_target(${target} ALL)
    add_dependencies(${target} wc_copied_content)
endfunction()

# The one copy behind every wc_copied_content target (made at the end of
# configuring, when all of them are known). It runs after the copy of the
# shipped files and the language files, which write the same files.
function(wc_add_content_copy)
    get_property(stamps GLOBAL PROPERTY WC_COPIED_CONTENT_STAMPS)
    if(NOT stamps)
        return()
    endif()
    set(stamp ${CMAKE_BINARY_DIR}/copied-content.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DSRC=${WC_CONTENT_FROM} -DDST=${WC_PROGRAM_DIR}
                -P ${CMAKE_SOURCE_DIR}/cmake/CopyDrawnContent.cmake
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${stamps} ${CMAKE_SOURCE_DIR}/cmake/CopyDrawnContent.cmake
        COMMENT "Copying the drawn content of ${WC_CONTENT_FROM}")
    add_custom_target(wc_copied_content DEPENDS ${stamp})
    foreach(first wc_resource_files wc_lang_files)
        if(TARGET ${first})
            add_dependencies(wc_copied_content ${first})
        endif()
    endforeach()
endfunction()
if(WC_CONTENT_FROM)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL wc_add_content_copy)
endif()

# A static library for one subsystem.
#   wc_add_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(wc_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    if(NOT ARG_SOURCES)
        # A subsystem whose first unit has not landed yet still links.
        set(ARG_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${ARG_SOURCES} "")
    endif()
    if(WC_UNITY)
        wc_unity_batches(${name} ARG_SOURCES)
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    wc_warnings(${name})
    if(TARGET wc_lib_pch)
        # The shared header includes Qt Core, so even a library that uses no
        # Qt needs its include path to take the header in.
        target_precompile_headers(${name} REUSE_FROM wc_lib_pch)
        target_link_libraries(${name} PRIVATE Qt6::Core)
    endif()
    if(WC_UNITY)
        # The batches name their units from the top of the sources.
        target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    endif()
endfunction()

# Unity build of a library: its C++ units compiled in batches of eight, each
# batch one generated unit that includes them. CMake's own unity build writes
# absolute paths into those units, so their text differs in every clone and
# the compiler cache can match them only by preprocessing them; ours name each
# unit from the top of the sources (found through an -I path, which the cache
# makes relative), so a second clone hits them directly. Units outside the
# sources (generated ones) and units marked SKIP_UNITY_BUILD_INCLUSION are
# compiled on their own. The batched units stay in the target as header-only
# files, for the editor and for the moc scan of their headers.
function(wc_unity_batches name sources_var)
    set(kept)
    set(batch)
    set(index 0)
    set(in_batch 0)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity)
    foreach(source IN LISTS ${sources_var})
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
        if(NOT path MATCHES "\\.(cpp|cc|cxx)$" OR skip OR relative MATCHES "^\\.\\./" OR NOT EXISTS ${path})
            list(APPEND kept ${source})
            continue()
        endif()
        set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
        list(APPEND kept ${source})
        string(APPEND batch "#include \"${relative}\"\n")
        math(EXPR in_batch "${in_batch}+1")
        if(in_batch EQUAL 8)
            file(CONFIGURE OUTPUT ${dir}/unity_${index}.cpp CONTENT "${batch}" @ONLY)
            list(APPEND kept ${dir}/unity_${index}.cpp)
            math(EXPR index "${index}+1")
            set(batch)
            set(in_batch 0)
        endif()
    endforeach()
    if(batch)
        file(CONFIGURE OUTPUT ${dir}/unity_${index}.cpp CONTENT "${batch}" @ONLY)
        list(APPEND kept ${dir}/unity_${index}.cpp)
    endif()
    set(${sources_var} ${kept} PARENT_SCOPE)
endfunction()

# The Qt Core and standard headers nearly every unit of our libraries parses,
# precompiled once and reused by every wc_add_library target (all link Qt Core
# and share the flags set here).
function(wc_add_library_pch)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wc_lib_pch.cpp CONTENT "")
    add_library(wc_lib_pch OBJECT ${CMAKE_BINARY_DIR}/wc_lib_pch.cpp)
    target_link_libraries(wc_lib_pch PRIVATE Qt6::Core)
    set_target_properties(wc_lib_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_precompile_headers(wc_lib_pch PRIVATE
        <QByteArray> <QDir> <QFile> <QFileInfo> <QString> <QStringList>
        <algorithm> <atomic> <cmath> <cstdint> <cstring> <functional> <memory> <mutex> <string> <vector>)
    wc_warnings(wc_lib_pch)
endfunction()

# Test files, one CTest test each, linked into one executable per test folder
# (one for console suites, one for suites that need widgets): a small
# executable per file would cost a link each.
#   wc_add_test(FooTest.cpp LIBS ... [PURE] [GUI] [LABELS ...] [SOURCES ...])
# The file has an object library named after it (FooTest), so
# target_compile_definitions / target_include_directories / add_dependencies /
# target_link_libraries on that name keep working (in the folder's CMake files:
# the unity batches read them at the end of the folder, see below). Its CTest test runs the
# folder executable restricted to the tests written in that file
# (--wc-test-file=FooTest.cpp, matched against each test's source file name).
# Test files of one folder share an executable: helpers at namespace scope must
# be static or in an anonymous namespace, and two files never define the same
# TEST(Suite, Name) or fixture class.
# A test with SOURCES (other units compiled into the test) stays an executable
# of its own, named after the file, as those units may clash with a neighbour's.
# PURE marks suites that need no display, GL, sound or network: the sanitizer
# build builds and runs exactly those. GUI suites get a QApplication (offscreen).
function(wc_add_test source)
    cmake_parse_arguments(ARG "PURE;GUI" "" "LIBS;LABELS;SOURCES" ${ARGN})
    get_filename_component(name ${source} NAME_WE)
    get_filename_component(file ${source} NAME)
    if(ARG_GUI)
        set(support wc_test_support_gui)
    else()
        set(support wc_test_support)
    endif()
    # Test code needs no -O2: -O1 compiles it a sixth faster (the libraries
    # under test keep the build's own level).
    set(test_opt $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
    # The sanitizer builds build only what their suites need: the pure suites
    # and the GUI suites WC_SANITIZE_GUI_TESTS names, or the suites
    # WC_ONLY_TESTS names (a GUI suite too, when named).
    if(WC_ONLY_TESTS)
        set(left_out NOT name IN_LIST WC_ONLY_TESTS)
    else()
        set(left_out WC_SANITIZE AND NOT ARG_PURE AND NOT name IN_LIST WC_SANITIZE_GUI_TESTS)
    endif()
    if(${left_out})
        add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
        target_link_libraries(${name} PRIVATE ${support} ${ARG_LIBS})
        return()
    endif()

    if(ARG_SOURCES)
        add_executable(${name} ${source} ${ARG_SOURCES})
        target_link_libraries(${name} PRIVATE ${support} ${ARG_LIBS})
        set_source_files_properties(${ARG_SOURCES} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        set(exe ${name})
    else()
        add_library(${name} OBJECT ${source})
        target_link_libraries(${name} PRIVATE ${support} ${ARG_LIBS})
        file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
        string(REGEX REPLACE "[^A-Za-z0-9]" "_" exe "wctests_${folder}")
        if(ARG_GUI)
            string(APPEND exe _gui)
        endif()
        if(NOT TARGET ${exe})
            add_executable(${exe})
            target_link_libraries(${exe} PRIVATE ${support})
            wc_warnings(${exe})
        endif()
        target_link_libraries(${exe} PRIVATE ${name})
        if(WC_UNITY AND WC_TEST_UNITY)
            wc_test_unity_add(${exe} ${name} ${source})
        endif()
    endif()
    wc_warnings(${name})
    target_compile_options(${name} PRIVATE ${test_opt})
    if(TARGET wc_test_pch)
        target_precompile_headers(${name} REUSE_FROM wc_test_pch)
    endif()

    add_test(NAME ${name} COMMAND ${exe} --wc-test-file=${file})
    # How to run this file's tests again (wc_add_xvfb_run does).
    set_property(GLOBAL PROPERTY WC_TEST_EXE_${name} ${exe})
    set_property(GLOBAL PROPERTY WC_TEST_ARGS_${name} --wc-test-file=${file})
    set(labels ${ARG_LABELS})
    if(ARG_PURE)
        list(APPEND labels pure)
        set_property(GLOBAL APPEND PROPERTY WC_PURE_TESTS ${exe})
    endif()
    # Every test gets its own home, so settings, application data and logs of
    # one test never leak into another or into the user's real folders.
    set(home ${CMAKE_BINARY_DIR}/testhome/${name})
    set_tests_properties(${name} PROPERTIES
        LABELS "${labels}"
        TIMEOUT 300
        ENVIRONMENT "HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;TMPDIR=${home}/tmp;QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;WC_TEST_HOME=${home};${WC_TEST_SHARED_CACHES}")
    wc_test_folders(${name} ${home}/tmp ${home}/config ${home}/data ${home}/cache)
    # A fresh clone has no timings of earlier runs: the known long suites
    # start first so that none of them is left running alone at the end.
    if(name IN_LIST WC_LONG_TESTS)
        set_tests_properties(${name} PROPERTIES COST 1000)
    endif()
endfunction()

# Unity build of the test files: the files of one folder executable are
# compiled in batches (WC_TEST_UNITY_BATCH files each), each batch a generated
# unit that includes them by their path from the top of the sources, as
# wc_unity_batches() does for the libraries (relative, so a second clone hits
# the cache, and __FILE__, which selects a file's tests, keeps the file's own
# name). Each file keeps its object library (FooTest): what is set on it
# (include folders, definitions, options, libraries, dependencies) is read at
# the end of the folder, and only files whose definitions and options agree
# share a batch, which takes their libraries and waits for their
# dependencies (a batch searches the include folders of all its files). A
# file with its own moc run or SYSTEM include folders, or
# marked SKIP_UNITY_BUILD_INCLUSION, is compiled on its own; so is a file left
# alone in its group. The files of one batch share a unit: names in anonymous
# namespaces, static functions and macros must differ from file to file.
function(wc_test_unity_add exe name source)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
    if(relative MATCHES "^\\.\\./")
        return()
    endif()
    set_property(DIRECTORY APPEND PROPERTY WC_TEST_UNITY_FILES "${exe}|${name}|${source}|${relative}")
    get_property(scheduled DIRECTORY PROPERTY WC_TEST_UNITY_SCHEDULED)
    if(NOT scheduled)
        set_property(DIRECTORY PROPERTY WC_TEST_UNITY_SCHEDULED ON)
        cmake_language(DEFER CALL wc_test_unity_batches)
    endif()
endfunction()

function(wc_test_unity_batches)
    get_property(entries DIRECTORY PROPERTY WC_TEST_UNITY_FILES)
    set(keys)
    foreach(entry IN LISTS entries)
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 exe)
        list(GET parts 1 name)
        list(GET parts 2 source)
        get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
        get_target_property(automoc ${name} AUTOMOC)
        get_target_property(autouic ${name} AUTOUIC)
        get_target_property(system ${name} SYSTEM_INCLUDE_DIRECTORIES)
        if(skip OR automoc OR autouic OR system)
            continue()
        endif()
        # Include folders do not split a group: a batch searches the folders
        # of all its files (no header name is found in two of them).
        set(key ${exe})
        foreach(prop COMPILE_DEFINITIONS COMPILE_OPTIONS)
            get_target_property(value ${name} ${prop})
            string(APPEND key "|${value}")
        endforeach()
        string(MD5 key "${key}")
        if(NOT DEFINED group_${key})
            list(APPEND keys ${key})
            set(group_${key})
        endif()
        list(APPEND group_${key} "${entry}")
    endforeach()
    foreach(key IN LISTS keys)
        list(LENGTH group_${key} count)
        # Groups split into even batches of at most WC_TEST_UNITY_BATCH.
        math(EXPR batches "(${count} + ${WC_TEST_UNITY_BATCH} - 1) / ${WC_TEST_UNITY_BATCH}")
        set(index 0)
        foreach(b RANGE 1 ${batches})
            math(EXPR size "(${count} - ${index}) / (${batches} - ${b} + 1)")
            math(EXPR last "${index} + ${size} - 1")
            if(size LESS 2)
                math(EXPR index "${index} + ${size}")
                continue()
            endif()
            set(content)
            set(names)
            foreach(i RANGE ${index} ${last})
                list(GET group_${key} ${i} entry)
                string(REPLACE "|" ";" parts "${entry}")
                list(GET parts 0 exe)
                list(GET parts 1 name)
                list(GET parts 2 source)
                list(GET parts 3 relative)
                string(APPEND content "#include \"${relative}\"\n")
                list(APPEND names ${name})
                set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
            endforeach()
            math(EXPR index "${index} + ${size}")
            get_property(number GLOBAL PROPERTY WC_TEST_UNITY_COUNT_${exe})
            if(NOT number)
                set(number 0)
            endif()
            math(EXPR next "${number} + 1")
            set_property(GLOBAL PROPERTY WC_TEST_UNITY_COUNT_${exe} ${next})
            set(batch ${exe}_unity_${number})
            set(unit ${CMAKE_CURRENT_BINARY_DIR}/${exe}_unity/unity_${number}.cpp)
            file(CONFIGURE OUTPUT ${unit} CONTENT "${content}" @ONLY)
            add_library(${batch} OBJECT ${unit})
            list(GET names 0 first)
            foreach(prop COMPILE_DEFINITIONS COMPILE_OPTIONS)
                get_target_property(value ${first} ${prop})
                if(value)
                    set_property(TARGET ${batch} PROPERTY ${prop} "${value}")
                else()
                    set_property(TARGET ${batch} PROPERTY ${prop})
                endif()
            endforeach()
            set(folders)
            foreach(name IN LISTS names)
                get_target_property(value ${name} INCLUDE_DIRECTORIES)
                if(value)
                    list(APPEND folders ${value})
                endif()
            endforeach()
            list(REMOVE_DUPLICATES folders)
            set_property(TARGET ${batch} PROPERTY INCLUDE_DIRECTORIES "${folders}")
            # The batch names its files from the top of the sources (which
            # holds only folders, so it shadows no header).
            target_include_directories(${batch} PRIVATE ${CMAKE_SOURCE_DIR})
            # A fixture in an anonymous namespace is fine in the file that
            # holds its tests; GCC warns about it as soon as that file is
            # included rather than compiled itself.
            target_compile_options(${batch} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
            foreach(name IN LISTS names)
                get_target_property(libs ${name} LINK_LIBRARIES)
                if(libs)
                    target_link_libraries(${batch} PRIVATE ${libs})
                endif()
            endforeach()
            add_dependencies(${batch} ${names})
            if(TARGET wc_test_pch)
                target_precompile_headers(${batch} REUSE_FROM wc_test_pch)
            endif()
            target_link_libraries(${exe} PRIVATE ${batch})
        endforeach()
    endforeach()
endfunction()

# Caches shared by all tests of a build folder. The software GL driver
# compiles every shader of the scene anew in each test process; one shader
# cache lets each shader be compiled once (the cache is the driver's own, safe
# between processes). The media the tests make with the ffmpeg tool are made
# once a build folder and copied after that (wctest::makeWithFfmpeg).
set(WC_TEST_SHARED_CACHES "MESA_SHADER_CACHE_DIR=${CMAKE_BINARY_DIR}/testhome/mesa-shader-cache;WC_TEST_MEDIA_CACHE=${CMAKE_BINARY_DIR}/testhome/media-cache")

# The folders a test needs before it starts (its home). One test made at the
# end of configuring creates the folders of every test at once, and CTest runs
# it before any test that needs it, also when only some tests are chosen: one
# process instead of one per test.
function(wc_test_folders test)
    set_property(GLOBAL APPEND PROPERTY WC_TEST_FOLDERS ${ARGN})
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED test_folders)
endfunction()

function(wc_add_test_folders_maker)
    get_property(folders GLOBAL PROPERTY WC_TEST_FOLDERS)
    if(folders)
        add_test(NAME test_folders COMMAND ${CMAKE_COMMAND} -E make_directory ${folders})
        set_tests_properties(test_folders PROPERTIES FIXTURES_SETUP test_folders)
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL wc_add_test_folders_maker)

# A Google Benchmark executable under bench/.
function(wc_add_benchmark source)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main ${ARG_LIBS})
    # Folders come from BenchPaths.h at run time, not as -D paths: an
    # absolute path on the command line keeps a second clone off the cache.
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

# A plug-in the program loads carries no copy of the threads' hand-over
# (platform/core/Threads.cpp): a copy is a second queue in the process, hooked
# into the application by code that goes when the plug-in is unloaded. Such a
# plug-in links wc_platform_files, never wc_platform_core; the built library's
# symbols are checked after every link.
#   wc_plugin_without_thread_code(<target>)
function(wc_plugin_without_thread_code target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${target}>
                -P ${CMAKE_SOURCE_DIR}/cmake/CheckNoThreadCode.cmake
        VERBATIM)
endfunction()
