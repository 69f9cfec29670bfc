# The host window's commands with its real controllers on a real scene; the
# transition editor started as a stand-in program.
wc_add_test(MainFormCommandsTest.cpp GUI LIBS wc_app LABELS gl)
# The onboarding tour over the shown host window (offscreen) and its step
# forms; its screenshots also as real X windows.
wc_add_test(FormOnboardingTest.cpp GUI LIBS wc_app LABELS gl)
wc_add_xvfb_run(FormOnboardingTest FILTER *Screenshot*)
# The tour loads the demo content the build draws into the program folder.
if(TARGET wctests_app_gui AND TARGET wc_onboarding_content)
    add_dependencies(wctests_app_gui wc_onboarding_content)
endif()
# The export and save-as-show-template commands through the show-template controller.
wc_add_test(ShowTemplateCommandsTest.cpp GUI LIBS wc_app LABELS gl)
# A wizard's finish buttons refreshing the wired host window's storyboard.
wc_add_test(WizardFinishHostTest.cpp GUI LIBS wc_app LABELS gl)
# The host window's menus in every language and its drawn title bar.
wc_add_test(HostMenusTest.cpp GUI LIBS wc_app LABELS gl)
wc_add_xvfb_run(HostMenusTest FILTER *Screenshots*)
if(TARGET wctests_app_gui AND TARGET wc_lang_files)
    add_dependencies(wctests_app_gui wc_lang_files)
endif()
