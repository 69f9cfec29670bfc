# The templates controller inside the host window (real storyboard, project
# and preview; the slide editor a fake launcher).
wc_add_test(ActionsTitlesHostTest.cpp GUI LIBS wc_app LABELS gl)
wc_add_xvfb_run(ActionsTitlesHostTest FILTER *Screenshots*)
if(TARGET wctests_app_gui)
    add_dependencies(wctests_app_gui wc_default_templates)
    if(TARGET wc_effects_catalogue)
        add_dependencies(wctests_app_gui wc_effects_catalogue)
    endif()
endif()
# The shipped titles the page's screenshots list.
if(TARGET ActionsTitlesHostTest AND TARGET wc_title_templates)
    add_dependencies(ActionsTitlesHostTest wc_title_templates)
endif()
