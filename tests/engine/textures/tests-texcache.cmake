# Area "texcache": the texture cache, its slots, the load thread and the
# frame renderers; the bindings of the back-ends at start-up.
wc_add_test(TextureCacheTest.cpp PURE GUI LIBS wc_textures)
wc_add_test(TextureCacheGLTest.cpp GUI LIBS wc_textures wc_test_gl LABELS gl)
wc_add_test(TextureCacheBackendsTest.cpp GUI LIBS wc_textures wc_test_gl PkgConfig::FFMPEG LABELS gl)
add_dependencies(TextureCacheBackendsTest Clipdeck Framedeck FramedeckStub)
# (The sanitizer build has no such test: it is not a pure suite.)
if(TEST TextureCacheBackendsTest)
    set_property(TEST TextureCacheBackendsTest APPEND PROPERTY ENVIRONMENT "LD_LIBRARY_PATH=${WC_PROGRAM_DIR}")
endif()

# A GIF player of the right name lacking an entry point, for start-up to survive.
add_library(FramedeckStub SHARED FramedeckStub.cpp)
set_target_properties(FramedeckStub PROPERTIES
    OUTPUT_NAME Framedeck
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin/framedeck-stub)
