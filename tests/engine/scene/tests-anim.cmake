# Area "anim": easing curves, key frames, the animatable base.
wc_add_test(RynEasingTest.cpp PURE LIBS wc_scene)
wc_add_test(KeyFramesTest.cpp PURE LIBS wc_scene)
wc_add_test(AnimatableSlideTest.cpp PURE LIBS wc_scene)
