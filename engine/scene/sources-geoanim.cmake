# Area "geoanim": geometry animations that show, hide and transition pictures,
# the particle unit, and the lists their owners keep.
list(APPEND WC_SCENE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GeometryAnimation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GeometryAnimationWipes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GeometryAnimationTiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GeometryAnimationSheets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Particles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GeometryAnimationParticles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GeometryAnimationParalax.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GeometryAnimationQuads.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GeometryAnimationSnow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GeometryAnimationLists.cpp)
