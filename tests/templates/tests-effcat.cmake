# Area "effcat": the effects catalogue, its counters and the crop to an
# effect's proportions.
wc_add_test(EffectsCatalogueTest.cpp PURE LIBS wc_templates
    SOURCES ${CMAKE_SOURCE_DIR}/tests/support/LocalHttpServer.cpp)
