# Area "textanim": text style files (pure) and styles given to and taken from
# the three text layer kinds, with their previews drawn.
wc_add_test(TextStyleFileTest.cpp PURE LIBS wc_content_editors)
wc_add_test(TextStyleLayerTest.cpp GUI LIBS wc_content_editors)
# The style gallery offscreen, and as a real X window with its screenshots.
wc_add_test(DlgGalleryTextTest.cpp GUI LIBS wc_content_editors)
wc_add_xvfb_run(DlgGalleryTextTest FILTER GalleryText.Screens)
# The animated-text preset editor and its add dialog, offscreen and as real
# windows with their screenshots.
wc_add_test(DlgPresetAnimTextTest.cpp GUI LIBS wc_content_editors)
wc_add_xvfb_run(DlgPresetAnimTextTest FILTER PresetAnimText.Screens)
# The animated-text wizard offscreen, and as a real window with its screenshots.
wc_add_test(DlgAnimTextWizardTest.cpp GUI LIBS wc_content_editors)
wc_add_xvfb_run(DlgAnimTextWizardTest FILTER AnimTextWizard.Screens)
