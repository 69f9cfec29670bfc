# Copies another build's program folder (SRC) into this one (DST), all but
# its binaries: the program, its stand-ins and its plug-ins are this build's
# own (instrumented, in a sanitizer build), only the content is shared.
# A file whose bytes are already there is left alone.
if(NOT IS_DIRECTORY "${SRC}")
    message(FATAL_ERROR "No program folder to copy the drawn content from: ${SRC} (build that folder first)")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SRC}" "${SRC}/*")
set(taken 0)
foreach(file IN LISTS files)
    if(IS_SYMLINK "${SRC}/${file}")
        continue()
    endif()
    file(READ "${SRC}/${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        continue()
    endif()
    get_filename_component(folder "${DST}/${file}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${SRC}/${file}" "${DST}/${file}" ONLY_IF_DIFFERENT)
    math(EXPR taken "${taken} + 1")
endforeach()
message(STATUS "${taken} content files of ${SRC} in place")
