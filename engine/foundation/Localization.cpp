#include "Localization.h"

#include "ProgramFolder.h"
#include "StoredPaths.h"
#include "TextFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBox>
#include <QTranslator>

#include <sys/stat.h>

#include <algorithm>

std::unique_ptr<TLangIniFile> LangIni;
int LangIndex = -1;
QString LangFileName;

namespace {

// Trims every character up to the space at both ends (not only Unicode white space).
QString TrimBlank(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString Fold(const QString& name) {
    // The names of a language file and of the keys asked for are ASCII:
    // folded without the Unicode tables, and not copied when already folded.
    bool upper = false;
    for (QChar c : name) {
        if (c.unicode() >= 0x80) return name.toCaseFolded();
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (!upper) return name;
    QString folded = name;
    for (QChar& c : folded)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return folded;
}

struct TLanguageFile {
    int index;
    const char* file;
    const char* code;
    const char* qtLocale; // the suffix of Qt's own translation files ("" for Qt's own English)
};

constexpr TLanguageFile kLanguages[] = {
    {0, "English.ini", "EN", ""},         {1, "French.ini", "FR", "fr"}, {2, "German.ini", "GR", "de"},
    {3, "Italian.ini", "IT", "it"},       {4, "Polish.ini", "PL", "pl"}, {5, "Russian.ini", "RU", "ru"},
    {6, "Spanish.ini", "SP", "es"},       {7, "Czech.ini", "CZ", "cs"},  {8, "Dutch.ini", "NL", "nl"},
    {9, "Portuguese.ini", "PT", "pt_BR"}, {999, "Custom.ini", "EN", ""},
};

const TLanguageFile* FindLanguage(int index) {
    for (const TLanguageFile& l : kLanguages)
        if (l.index == index) return &l;
    return nullptr;
}

TTranslateKeyObserver& KeyObserver() {
    static TTranslateKeyObserver observer;
    return observer;
}

QString ReadValue(const QString& section, const QString& key, const QString& def) {
    return LangIni ? LangIni->ReadString(section, key, def) : def;
}

// A key of a form read for the text the component shows now, which only
// the key observer needs: it is read (current()) only when one is set, since
// a form's translation asks for every text of every component once per
// section and most of them are not in the language file.
template <typename Current>
QString ReadKey(const QString& section, const QString& key, const QString& def, QObject* Component,
                Current current) {
    if (KeyObserver()) KeyObserver()(section, key, Component, current());
    return ReadValue(section, key, def);
}

// ---------------------------------------------------------------- widgets

// The Qt property that carries a language file's property name ("Caption",
// "Hint" …) on this kind of object.
const char* QtPropertyFor(QObject* c, const QString& propName) {
    if (propName == QLatin1String("Caption")) {
        if (qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) || qobject_cast<QAction*>(c))
            return "text";
        if (qobject_cast<QGroupBox*>(c) || qobject_cast<QMenu*>(c)) return "title";
        if (qobject_cast<QWidget*>(c)) return "windowTitle";
        return nullptr;
    }
    if (propName == QLatin1String("Text")) {
        if (qobject_cast<QLineEdit*>(c)) return "text";
        if (qobject_cast<QComboBox*>(c)) return "currentText";
        if (qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QTextEdit*>(c)) return "plainText";
        return nullptr;
    }
    if (propName == QLatin1String("CommandLinkHint"))
        return qobject_cast<QCommandLinkButton*>(c) || c->metaObject()->indexOfProperty("description") >= 0
                   ? "description"
                   : nullptr;
    if (propName == QLatin1String("Hint"))
        return (qobject_cast<QWidget*>(c) || qobject_cast<QAction*>(c)) ? "toolTip" : nullptr;
    if (propName == QLatin1String("TextHint")) {
        if (qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QPlainTextEdit*>(c) ||
            qobject_cast<QTextEdit*>(c))
            return "placeholderText";
        return nullptr;
    }
    return nullptr;
}

// The text Component shows under a language file's property name, as
// SetTextProp would replace it (empty when it has none).
QString CurrentTextProp(QObject* c, const QString& propName) {
    const QByteArray name = propName.toLatin1();
    if (c->metaObject()->indexOfProperty(name.constData()) >= 0)
        return c->property(name.constData()).toString();
    // A combo box's Text is its current item, listed with the items.
    if (qobject_cast<QComboBox*>(c)) return QString();
    const char* qtName = QtPropertyFor(c, propName);
    return qtName ? c->property(qtName).toString() : QString();
}

QString Key(const QString& form, const QString& component, const QString& rest) {
    return form + QLatin1Char('.') + component + QLatin1Char('.') + rest;
}

void TranslateLines(QObject* c, const QString& section, const QString& form) {
    auto* plain = qobject_cast<QPlainTextEdit*>(c);
    auto* rich = qobject_cast<QTextEdit*>(c);
    if (!plain && !rich) return;
    const QString text = plain ? plain->toPlainText() : rich->toPlainText();
    if (text.isEmpty()) return; // an empty memo has no lines
    QStringList lines = text.split(QLatin1Char('\n'));
    bool changed = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString key = Key(form, c->objectName(), QStringLiteral("lines[%1]").arg(i));
        QString value = PrepareLangText(
            ReadKey(section, key, QStringLiteral("fsdef"), c, [&lines, i] { return lines[i]; }));
        if (value == QLatin1String("fsdef")) continue;
        value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines[i] = value;
        changed = true;
    }
    if (!changed) return;
    if (plain)
        plain->setPlainText(lines.join(QLatin1Char('\n')));
    else
        rich->setPlainText(lines.join(QLatin1Char('\n')));
}

template <typename Get, typename Set>
void TranslateEntries(QObject* c, int count, const QString& section, const QString& form,
                      const QString& pattern, Get get, Set set) {
    for (int i = 0; i < count; ++i) {
        const QString value = PrepareLangText(ReadKey(section, Key(form, c->objectName(), pattern.arg(i)),
                                                      QString(), c, [&get, i] { return get(i); }));
        if (!value.isEmpty()) set(i, value);
    }
}

void TranslateLists(QObject* c, const QString& section, const QString& form) {
    if (auto* combo = qobject_cast<QComboBox*>(c))
        TranslateEntries(
            combo, combo->count(), section, form, QStringLiteral("items[%1]"),
            [combo](int i) { return combo->itemText(i); },
            [combo](int i, const QString& v) { combo->setItemText(i, v); });
    if (auto* list = qobject_cast<QListWidget*>(c))
        TranslateEntries(
            list, list->count(), section, form, QStringLiteral("items[%1]"),
            [list](int i) { return list->item(i)->text(); },
            [list](int i, const QString& v) { list->item(i)->setText(v); });
    if (auto* bar = qobject_cast<QStatusBar*>(c)) {
        const QList<QLabel*> panels = bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        TranslateEntries(
            bar, int(panels.size()), section, form, QStringLiteral("panels[%1].text"),
            [&panels](int i) { return panels[i]->text(); },
            [&panels](int i, const QString& v) { panels[i]->setText(v); });
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(c))
        TranslateEntries(
            tabs, tabs->count(), section, form, QStringLiteral("tabs[%1]"),
            [tabs](int i) { return tabs->tabText(i); },
            [tabs](int i, const QString& v) { tabs->setTabText(i, v); });
    if (auto* tabBar = qobject_cast<QTabBar*>(c)) {
        // The bar inside a tab widget is translated through the widget.
        if (!qobject_cast<QTabWidget*>(tabBar->parent()))
            TranslateEntries(
                tabBar, tabBar->count(), section, form, QStringLiteral("tabs[%1]"),
                [tabBar](int i) { return tabBar->tabText(i); },
                [tabBar](int i, const QString& v) { tabBar->setTabText(i, v); });
    }
}

void TranslateComponent(QObject* c, const QString& section, const QString& form) {
    const QString name = c->objectName();
    static const char* const kProperties[] = {"Caption", "Caption2", "Text", "CommandLinkHint",
                                              "Hint",    "TextHint", "Text", "AddChar"};
    for (const char* prop : kProperties) {
        const QString propName = QString::fromLatin1(prop);
        SetTextProp(c, propName,
                    PrepareLangText(ReadKey(section, Key(form, name, propName), QString(), c,
                                            [c, &propName] { return CurrentTextProp(c, propName); })));
    }
    TranslateLines(c, section, form);
    TranslateLists(c, section, form);
}

// The folded keys of a section that belong to the form's components
// ("form.component.…"), sorted: a component none of them names is passed
// over. A large window is translated from many sections, each naming few of
// its components; asking every component for every text would look up
// thousands of keys that are not there.
class TFormKeys {
public:
    TFormKeys(const QString& section, const QString& form) {
        const QString prefix = Fold(form) + QLatin1Char('.');
        if (LangIni)
            for (const QString& key : LangIni->Keys(section)) {
                const QString folded = Fold(key);
                if (folded.startsWith(prefix)) mKeys.push_back(folded);
            }
        std::sort(mKeys.begin(), mKeys.end());
    }
    bool names(const QString& form, const QString& component) const {
        const QString prefix = Fold(Key(form, component, QString()));
        const auto it = std::lower_bound(mKeys.begin(), mKeys.end(), prefix);
        return it != mKeys.end() && it->startsWith(prefix);
    }

private:
    QStringList mKeys;
};

// Visits the objects of the form in creation order, depth first, without
// entering dialogs (forms of their own) or what frames hold (they translate
// it). Only the components the section names are asked for their texts, but
// all of them when a key observer wants every key.
void VisitComponents(QObject* parent, const QString& section, const QString& form, const TFormKeys& keys) {
    for (QObject* child : parent->children()) {
        if (qobject_cast<QDialog*>(child)) continue;
        const QString name = child->objectName();
        if (!name.isEmpty() && (KeyObserver() || keys.names(form, name)))
            TranslateComponent(child, section, form);
        // A frame is the form's component, what it holds is the frame's.
        if (!child->property(TranslateFrameProperty).toBool()) VisitComponents(child, section, form, keys);
    }
}

} // namespace

// ---------------------------------------------------------------- INI

void TLangIniFile::LoadFromText(const QString& text) {
    mSections.clear();
    mSectionNames.clear();
    mValues.clear();
    mKeyNames.clear();
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QHash<QString, QString>* current = nullptr;
    QStringList* currentKeys = nullptr;
    QHash<QString, QString> ignored; // a repeated section: its values stay unseen
    QStringList ignoredKeys;
    for (const QString& rawLine : normalized.split(QLatin1Char('\n'))) {
        const QString line = TrimBlank(rawLine);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() >= 2) {
            const QString name = TrimBlank(line.mid(1, line.size() - 2));
            const QString section = Fold(name);
            if (mSections.contains(section)) {
                ignored.clear();
                current = &ignored;
                currentKeys = &ignoredKeys;
            } else {
                mSectionNames.push_back(name);
                mSections.insert(section, int(mValues.size()));
                mValues.push_back({});
                mKeyNames.push_back({});
                current = &mValues.back();
                currentKeys = &mKeyNames.back();
            }
            continue;
        }
        if (!current) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString name = TrimBlank(line.left(eq));
        const QString key = Fold(name);
        if (current->contains(key)) continue;
        current->insert(key, TrimBlank(line.mid(eq + 1)));
        currentKeys->push_back(name);
    }
}

QStringList TLangIniFile::Keys(const QString& Section) const {
    const auto it = mSections.constFind(Fold(Section));
    return it == mSections.constEnd() ? QStringList() : mKeyNames[*it];
}

bool TLangIniFile::SectionExists(const QString& Section) const {
    return mSections.contains(Fold(Section));
}

bool TLangIniFile::ValueExists(const QString& Section, const QString& Key) const {
    const auto it = mSections.constFind(Fold(Section));
    return it != mSections.constEnd() && mValues[*it].contains(Fold(Key));
}

QString TLangIniFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const {
    const auto it = mSections.constFind(Fold(Section));
    if (it == mSections.constEnd()) return Default;
    const auto value = mValues[*it].constFind(Fold(Key));
    return value == mValues[*it].constEnd() ? Default : *value;
}

// ---------------------------------------------------------------- interface

QString GetExeFileName() {
    return TrimBlank(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
}

namespace {

// What identifies the language file a table was read from: asked again for
// the same file unchanged, LoadLanguage keeps the table (start-up asks for
// the language four times, and reading the file is most of a load).
struct TLoadedLanguage {
    const TLangIniFile* table = nullptr;
    int index = -1;
    QString path;
    struct stat file {};
};
TLoadedLanguage LoadedLanguage;

bool SameLanguageFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace

void UnloadLanguage() {
    LoadedLanguage = {};
    LangIni.reset();
    LangFileName.clear();
    LangIndex = -1;
    ApplyQtTranslations();
}

void ApplyQtTranslations() {
    // Owned by the application, so it goes with it; a second application
    // object starts without one.
    static QPointer<QTranslator> installed;
    if (!QCoreApplication::instance()) return;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    const TLanguageFile* language = FindLanguage(LangIndex);
    if (!language || !*language->qtLocale) return;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_") + QLatin1String(language->qtLocale), folder)) return;
    QCoreApplication::installTranslator(translator.get());
    installed = translator.release();
}

void LoadLanguage(int Index) {
    const TLanguageFile* language = FindLanguage(Index);
    if (!language) language = FindLanguage(0);
    // Shipped content is found whatever the letter case of its folder and file.
    const QString path =
        FindCaseInsensitive(ProgramFolder(), QStringLiteral("Lang\\") + QString::fromLatin1(language->file));
    struct stat file {};
    const bool found =
        !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &file) == 0 && S_ISREG(file.st_mode);
    if (found && LangIni && LangIni.get() == LoadedLanguage.table && LangIndex == Index &&
        LoadedLanguage.index == Index && LoadedLanguage.path == path &&
        SameLanguageFile(LoadedLanguage.file, file))
        return;
    UnloadLanguage();
    if (!found) return;
    QString text;
    const QString languageName = QFileInfo(QString::fromLatin1(language->file)).completeBaseName();
    if (!ReadTextFile(path, &text, CodePageForLanguage(languageName))) return;
    auto ini = std::make_unique<TLangIniFile>();
    ini->LoadFromText(text);
    ini->SetFileName(path);
    LangIni = std::move(ini);
    LangFileName = path;
    LangIndex = Index;
    LoadedLanguage = {LangIni.get(), Index, path, file};
    ApplyQtTranslations();
}

QString GetLangCode() {
    const TLanguageFile* language = FindLanguage(LangIndex);
    return language ? QString::fromLatin1(language->code) : QStringLiteral("EN");
}

QLocale InterfaceLocale() {
    const TLanguageFile* language = FindLanguage(LangIndex);
    QLocale locale = !language             ? QLocale::system()
                     : *language->qtLocale ? QLocale(QLatin1String(language->qtLocale))
                                           : QLocale(QLocale::English, QLocale::UnitedStates);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString InterfaceNumber(double Value, int Decimals) {
    return InterfaceLocale().toString(Value, 'f', Decimals < 0 ? QLocale::FloatingPointShortest : Decimals);
}

QString GetLanguageName() {
    // Custom.ini is a user's own translation of English.
    const TLanguageFile* language = FindLanguage(LangIndex);
    if (!language || language->index == 999) language = FindLanguage(0);
    return QString::fromLatin1(language->file).chopped(4);
}

QString GetLangImagesPath(const QString& Code) {
    return ProgramFolder() + QStringLiteral("Lang/Images/") + (Code.isEmpty() ? GetLangCode() : Code) +
           QLatin1Char('_');
}

QString GetLangText(const QString& Section, const QString& Key, const QString& Default) {
    if (!LangIni) return Default;
    try {
        QString value = LangIni->ReadString(Section, Key, Default);
        value.replace(QStringLiteral("||"), QStringLiteral("\r\n"));
        value = TrimBlank(value);
        return value.isEmpty() ? TrimBlank(Default) : value;
    } catch (const std::exception&) {
        return Default;
    }
}

QString LangText(const char* Section, const char* Key, const char* Default) {
    return GetLangText(QLatin1String(Section), QLatin1String(Key), QString::fromUtf8(Default));
}

QString PrepareLangText(const QString& Text) {
    QString result = TrimBlank(Text);
    result.replace(QStringLiteral("||"), QStringLiteral("\r\n"));
    return result;
}

namespace {

// A page of a tab widget or tool box shows its caption on its tab, as a tab
// sheet does; the page's window title alone shows nowhere.
void SetPageCaption(QWidget* page, const QString& value) {
    QObject* holder = page->parent();
    if (auto* stack = qobject_cast<QStackedWidget*>(holder)) {
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parent())) {
            const int index = tabs->indexOf(page);
            if (index >= 0) tabs->setTabText(index, value);
        }
        return;
    }
    // A tool box keeps each page in a scroll area's viewport.
    for (int level = 0; holder && level < 3; ++level, holder = holder->parent()) {
        if (auto* box = qobject_cast<QToolBox*>(holder)) {
            const int index = box->indexOf(page);
            if (index >= 0) box->setItemText(index, value);
            return;
        }
    }
}

} // namespace

bool SetTextProp(QObject* Component, const QString& PropName, const QString& Value) {
    if (!Component || Value.isEmpty()) return false;
    const QByteArray name = PropName.toLatin1();
    const QMetaObject* meta = Component->metaObject();
    const int own = meta->indexOfProperty(name.constData());
    if (own >= 0) {
        const QMetaProperty property = meta->property(own);
        if (!property.isWritable()) return false;
        return property.write(Component, Value);
    }
    const char* qtName = QtPropertyFor(Component, PropName);
    if (!qtName || !Component->setProperty(qtName, Value)) return false;
    if (qstrcmp(qtName, "windowTitle") == 0) SetPageCaption(static_cast<QWidget*>(Component), Value);
    return true;
}

void SetTranslateKeyObserver(TTranslateKeyObserver Observer) {
    KeyObserver() = std::move(Observer);
}

void TranslateForm(QWidget* Form, const QString& Section) {
    if ((!LangIni && !KeyObserver()) || !Form) return;
    const QString form = Form->objectName();
    const QString section = Section.isEmpty() ? form : Section;
    // The window title takes the raw value.
    const QString caption = ReadKey(section, form + QStringLiteral(".Caption"), QString(), Form,
                                    [Form] { return Form->windowTitle(); });
    if (!caption.isEmpty()) Form->setWindowTitle(caption);
    VisitComponents(Form, section, form, TFormKeys(section, form));
}
