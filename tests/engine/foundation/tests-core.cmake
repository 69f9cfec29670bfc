# Area "core": value types, playback clock, meshes.
wc_add_test(SimpleTypesTest.cpp PURE LIBS wc_foundation)
wc_add_test(IDTest.cpp PURE LIBS wc_foundation)
wc_add_test(MyTimerTest.cpp PURE LIBS wc_foundation)
wc_add_test(GeometryTest.cpp PURE LIBS wc_foundation)
