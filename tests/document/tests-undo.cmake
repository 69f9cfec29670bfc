# Area "undo": the slide editor's and the whole show's histories against
# stand-ins of the two windows.
wc_add_test(ActionsHistorySlideTest.cpp GUI LIBS wc_document)
wc_add_test(ActionsHistorySlideShowTest.cpp PURE LIBS wc_document)
wc_add_test(SlideEditorLinkTest.cpp PURE LIBS wc_document)
