# Area "cropdlg": the video preview player and its controls, the video trim
# and crop dialogs with their notes, the photo crop dialog and its wizard
# hint, and the crop frame they share.
list(APPEND WC_CONTENT_EDITORS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VeyFFPlayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VideoPreviewBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CropFrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CropDialogBase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SharedValues.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogFit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgCutVideo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgCropVideo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgAfterCutVideo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgCropPhoto.cpp)
