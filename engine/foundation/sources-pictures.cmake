# Area "pictures": the processor-side picture buffer, picture loading (with the
# HEIC library binding and the metafile drawing) with the bitmap geometry and drawing utilities, and
# video thumbnails.
list(APPEND WC_FOUNDATION_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImageUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HeicLoader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MetafilePicture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VideoThumbnail.cpp
)
# libPixbridge.so itself is loaded at run time; only its interface header is used
# here, and of the GIF player's only the canvas budget it shares with the loader.
list(APPEND WC_FOUNDATION_PRIVATE_LIBS
    wc_platform_mediabridge PkgConfig::EXIF PkgConfig::TURBOJPEG ${CMAKE_DL_LIBS} wc_platform_pixbridge_api
    wc_platform_framedeck_api wc_metafile_libs Qt6::Svg)
