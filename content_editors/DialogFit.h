#pragma once
// Translated texts differ in length: once a window has its texts, each push
// button is made at least as wide as its text and the window at least as
// wide as its layout needs, so no caption is cut.

class QWidget;

void FitButtonsToTexts(QWidget* Window);
