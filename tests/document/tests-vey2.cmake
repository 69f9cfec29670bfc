# Area "vey2": the effect, structure and living-photo layer classes and the
# text-mask pictures.
wc_add_test(VeyLivingPhotoTest.cpp PURE LIBS wc_document)
wc_add_test(VeyEffectLayersTest.cpp PURE LIBS wc_document)
wc_add_test(TextMaskBitmapTest.cpp GUI LIBS wc_document)
