#pragma once
// Switches the interface language while the program runs and re-translates
// the host window: its components, the texts it builds in code (file-dialog
// filters, timeline hints, category names), language pictures and the widths
// that depend on the language.

#include <QString>

class TMainForm;

class TActionsLocalization {
public:
    explicit TActionsLocalization(TMainForm* Form) : FForm(Form) {}

    // Stores and loads the language, then re-translates the window.
    void SetLanguage(int Index, bool FromMenu);
    // Ticks the menu item of the loaded language (none for a language without one).
    void UpdateActiveLanguage();
    void UpdateMainForm();
    // The window's components in the loaded language (part of UpdateMainForm).
    void TranslateComponents();

    // The video open dialog's filter, every "%s" replaced by Suffix.
    static QString VideoFilter(const QString& AllFormats, const QString& Suffix);
    // The prefix of a language picture: the language's own when it has
    // FileName, else the English one.
    static QString LangPicturePrefix(const QString& FileName);

private:
    TMainForm* FForm;
};
