#pragma once
// The current interface language: one language file ("Lang/<Language>.ini"
// below the program folder) held in memory, the text lookup every message
// goes through, and TranslateForm, which every window calls right after it is
// created to put the language's texts on its widgets.
//
// Language files are INI texts (UTF-16 LE or UTF-8 with byte-order mark, else
// the language's 8-bit code page, such as windows-1251); sections and keys are matched without
// regard to letter case, "||" in a value is a line break. Used from the
// user-interface thread only.

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QObject;
class QWidget;

// A language file in memory, read-only. Lines are trimmed; blank lines and
// lines starting with ";" are skipped; "[name]" starts a section; a value line
// is split at its first "=" and both sides are trimmed. A repeated section or
// key does not replace the first one.
class TLangIniFile {
public:
    void LoadFromText(const QString& text);
    // Full path of the file the text came from (empty for a text given directly).
    const QString& FileName() const { return mFileName; }
    void SetFileName(const QString& fileName) { mFileName = fileName; }
    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Key) const;
    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const;
    // The section names in file order, as written (a repeated one once).
    const QStringList& Sections() const { return mSectionNames; }
    // A section's key names in file order, as written (a repeated one once);
    // empty for a missing section.
    QStringList Keys(const QString& Section) const;

private:
    QString mFileName;
    QStringList mSectionNames;
    QHash<QString, int> mSections;            // folded section name -> index into mValues
    QVector<QHash<QString, QString>> mValues; // folded key -> value, per section
    QVector<QStringList> mKeyNames;           // key names in file order, per section
};

// Dynamic property that marks a widget as a frame: the form translates the
// frame's own texts but not its contents, which the frame's own TranslateForm
// call translates from its section.
inline constexpr char TranslateFrameProperty[] = "wcFrame";

// The loaded language file, or none.
extern std::unique_ptr<TLangIniFile> LangIni;
// Index of the loaded language (see LoadLanguage), -1 when none.
extern int LangIndex;
// Full path of the loaded language file, empty when none.
extern QString LangFileName;

// Full path of the running executable.
QString GetExeFileName();
// Loads "Lang/" + the language's file from the program folder: 0 English,
// 1 French, 2 German, 3 Italian, 4 Polish, 5 Russian, 6 Spanish, 7 Czech,
// 8 Dutch, 9 Portuguese, 999 Custom (a user's own translation), any other
// index English. A missing file leaves no language loaded.
void LoadLanguage(int Index);
// Frees the loaded language: none loaded, as before the first LoadLanguage.
void UnloadLanguage();
// Qt's own texts (the standard file and message dialogs, the context menus of
// edit fields) in the loaded language, from the translations of Qt the
// system installs; Qt's English without a language or when they are missing.
// LoadLanguage and UnloadLanguage call it; it does nothing before the
// application object exists, so start-up calls it once that is made.
void ApplyQtTranslations();
// Two-letter code of the loaded language ("EN" for none, 999 and unknown).
QString GetLangCode();
// The numbers of the windows are written as the interface language writes
// them, whatever the system's settings: its locale (English for a user's own
// translation, the system's while no language is loaded), without group
// separators, which no field reads back. User-interface thread.
QLocale InterfaceLocale();
// Value as a window shows it: Decimals places, or as few as it needs when
// Decimals is negative, with the interface language's decimal separator.
QString InterfaceNumber(double Value, int Decimals = -1);
// English name of the loaded language, as language files and the sections
// and keys of shipped content are named after it ("English", "French",
// "German", "Italian", "Polish", "Russian", "Spanish", "Czech", "Dutch",
// "Portuguese"); "English" for none, Custom and unknown indexes.
QString GetLanguageName();
// Prefix of the language's own pictures: the program folder, "Lang/Images/",
// the two-letter code (GetLangCode() when Code is empty) and "_". Callers
// append a picture's name ("NoImage.jpg") and may retry with "EN".
QString GetLangImagesPath(const QString& Code = QString());
// The value of Key in Section with "||" as CR LF, trimmed; Default when no
// language is loaded, the key is missing or the value is blank.
QString GetLangText(const QString& Section, const QString& Key, const QString& Default);
// GetLangText for literals: Section, Key and a UTF-8 Default, as code that
// shows a text of its own calls it (the language table lists these calls).
QString LangText(const char* Section, const char* Key, const char* Default);
// Text trimmed, then "||" as CR LF (a "||" at either end survives).
QString PrepareLangText(const QString& Text);

// Translates Form (a window or frame) from Section, or from the section named
// after the form's objectName when Section is empty; nothing without a
// language. Keys are "<form>.Caption" for the window title and
// "<form>.<objectName>.<Property>" for the objects below the form: Caption
// (text of labels, buttons and actions, title of group boxes and menus, else
// window title), Caption2, Text, CommandLinkHint (description of command link
// buttons), Hint (tool tip), TextHint (placeholder text), AddChar,
// lines[i] (text edits), items[i] (combo and list boxes), panels[i].text
// (labels of a status bar) and tabs[i] (tab widgets and bars). Entries are
// translated over those the widget already has; their count never changes.
// The Caption of a page of a tab widget or tool box is also its tab's text.
// Dialogs below the form are skipped; a widget carrying the dynamic property
// TranslateFrameProperty set to true (a frame) is translated itself, but what
// it holds is left to a TranslateForm call of its own.
void TranslateForm(QWidget* Form, const QString& Section = QString());
// Sees every key TranslateForm reads, with the object it is read for and the
// text the object holds under it now (empty when it holds none). While one is set, TranslateForm walks its
// forms also without a language, so that the texts a window is built with
// can be listed for translators. None by default.
using TTranslateKeyObserver = std::function<void(const QString& Section, const QString& Key,
                                                 QObject* Component, const QString& Current)>;
void SetTranslateKeyObserver(TTranslateKeyObserver Observer);
// Sets a text property of Component when Value is not empty: a Qt property of
// exactly that name, else the Qt counterpart of the name listed above.
// True when something was set.
bool SetTextProp(QObject* Component, const QString& PropName, const QString& Value);
