# Area "particles": the glow and snow parameter sets and their preset files
# (pure).
foreach(test ParticlesPresetsTest SnowPresetsTest)
    wc_add_test(${test}.cpp PURE LIBS wc_content_editors)
endforeach()
