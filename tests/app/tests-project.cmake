# The project and storyboard controllers on a real scene, the hidden host
# window's timeline and documents written and read back.
wc_add_test(ActionsProjectTest.cpp GUI LIBS wc_app LABELS gl)
