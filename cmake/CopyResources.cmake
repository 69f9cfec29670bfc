# Copies every content folder of resources/ into the program folder; the
# generators' sources stay behind (their output goes there by itself).
file(GLOB entries LIST_DIRECTORIES true ${SRC}/*)
foreach(entry ${entries})
    if(IS_DIRECTORY ${entry})
        get_filename_component(name ${entry} NAME)
        if(name STREQUAL "generators")
            continue()
        endif()
        file(COPY ${entry} DESTINATION ${DST})
    endif()
endforeach()
