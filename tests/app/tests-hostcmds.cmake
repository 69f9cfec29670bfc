# The host window's commands with its real controllers on a real scene; the
# transition editor started as a stand-in program.
wc_add_test(MainFormCommandsTest.cpp GUI LIBS wc_app LABELS gl)
# The onboarding tour over the shown host window (offscreen) and its step forms.
wc_add_test(FormOnboardingTest.cpp GUI LIBS wc_app LABELS gl)
