# Area "kernels": pixel grids and masks, effect kernels, gradients.
wc_add_test(UPixelsTest.cpp PURE LIBS wc_textures)
wc_add_test(UBinaryMaskTest.cpp PURE LIBS wc_textures)
wc_add_test(EffectKernelsTest.cpp PURE LIBS wc_textures)
wc_add_test(GR32_RynGradientTest.cpp PURE LIBS wc_textures)
