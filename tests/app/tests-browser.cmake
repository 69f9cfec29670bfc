# The "Файлы" page: the browser controller on the hidden host window with a
# real scene, favourites, drags and drops; the folder listing with its real
# preview thread; the page's screenshot and the grid's double click, also
# under a real X server.
wc_add_test(ActionsBrowserTest.cpp GUI LIBS wc_app LABELS gl)
wc_add_test(FolderPreviewTest.cpp GUI LIBS wc_app)
foreach(test ActionsBrowserTest FolderPreviewTest)
    foreach(dep wc_resources wc_control_art)
        if(TARGET ${test} AND TARGET ${dep})
            add_dependencies(${test} ${dep})
        endif()
    endforeach()
endforeach()
wc_add_xvfb_run(ActionsBrowserTest FILTER *Screenshot*:*DoubleClick*)
