# Area "reader": the project reader.
wc_add_test(ProjectReaderTest.cpp PURE LIBS wc_document)
wc_add_test(ProjectReaderGLTest.cpp GUI LIBS wc_document wc_test_layer_scene LABELS gl)
foreach(dep Clipdeck Framedeck Kinetra wc_resources wc_vector_fonts)
    if(TARGET ${dep})
        add_dependencies(ProjectReaderGLTest ${dep})
    endif()
endforeach()
