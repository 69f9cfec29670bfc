# Area "pictures": the processor-side picture buffer, picture loading with the
# bitmap utilities (GUI for the caption font; offscreen, so still pure) and
# video thumbnails.
wc_add_test(ImageTest.cpp PURE LIBS wc_foundation)
wc_add_test(ImageUtilsTest.cpp PURE GUI LIBS wc_foundation wc_platform_pixbridge_api wc_platform_framedeck_api)
wc_add_test(HeicLoaderTest.cpp PURE LIBS wc_foundation)
wc_add_test(VideoThumbnailTest.cpp PURE LIBS wc_foundation)
# The HEIC tests load the library from the folder LibAV of the program folder.
add_dependencies(ImageUtilsTest Pixbridge PixbridgeStub)
add_dependencies(HeicLoaderTest Pixbridge PixbridgeStub)

# A library of the right name with only some of the entry points, for the
# "entry point missing" path.
add_library(PixbridgeStub SHARED PixbridgeStub.cpp)
target_link_libraries(PixbridgeStub PRIVATE wc_platform_pixbridge_api)
set_target_properties(PixbridgeStub PROPERTIES
    OUTPUT_NAME Pixbridge
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin/pixbridge-stub/LibAV)
