# Area "bitmaps": bitmap geometry and drawing utilities (GUI for the caption font).
wc_add_test(ImageUtilsBitmapsTest.cpp GUI LIBS wc_foundation)
