# Area "particles": the glow (particles) and snow layers' parameter sets, their
# preset files and the snow groups.
list(APPEND WC_CONTENT_EDITORS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VeyParticlesPresets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameSnowLayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgGalleryEffects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ParticlesTextMask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgParticlesText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EffectFrameRules.cpp)
# Their dialogs and the number fields they share.
list(APPEND WC_CONTENT_EDITORS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EffectEdits.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgFireParams.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DlgSnowParams.cpp)
