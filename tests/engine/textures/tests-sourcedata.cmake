# Area "sourcedata": picture sources of layers and their data strings.
wc_add_test(SourceDataUtilsTest.cpp PURE LIBS wc_textures)
wc_add_test(BackgroundDataTest.cpp GUI LIBS wc_textures)
wc_add_test(EffectsAndCropDataTest.cpp GUI LIBS wc_textures)
wc_add_test(MaskDataTest.cpp GUI LIBS wc_textures)
wc_add_test(TextDataTest.cpp GUI LIBS wc_textures)
wc_add_test(DataStringDamageTest.cpp GUI LIBS wc_textures)
# The placeholder pictures and the effect content must be in the program folder.
foreach(test SourceDataUtilsTest BackgroundDataTest EffectsAndCropDataTest MaskDataTest)
    if(TARGET wc_resources)
        add_dependencies(${test} wc_resources)
    endif()
endforeach()
add_dependencies(EffectsAndCropDataTest Tintwork)

