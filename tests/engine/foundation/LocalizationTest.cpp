/*
 * Checks the language layer against real files: language files are written into a Lang folder
 * under a temporary program folder, loaded by index, and then read back through text lookups or
 * through widgets that TranslateForm has gone over. The loaded language is process-wide state
 * (LangIni, LangIndex, LangFileName), as are the program folder and the key observer, so the
 * fixture sets up and clears the first two groups around each test. A test writes its file first,
 * then calls LoadLanguage, and only then looks anything up; a form translated before that stays as
 * it was built.
 */
#include "Localization.h"

#include "ProgramFolder.h"
#include "TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The line break that || becomes in lookups and in label texts; the form test shows that a window
// title keeps its bars.
const QString CRLF = QStringLiteral("\r\n");

// Gives each test its own program folder and an unloaded language at the end, so that tests which
// expect no language at the start, such as the observer test, do not depend on what ran before
// them.
class LocalizationTest : public ::testing::Test {
protected:
    // The old folder is read before it is replaced, since TearDown has to put it back. Lang must
    // exist before writeLang runs, because opening a QFile for writing does not create missing
    // directories.
    void SetUp() override {
        mOldProgram = ProgramFolder();
        QDir().mkpath(program.file(QStringLiteral("Lang")));
        SetProgramFolder(program.path());
    }
    // Runs while the temporary folder still exists, as googletest destroys the fixture's members
    // only afterwards. The odd index may therefore still pick up the test's English.ini, which is
    // why the three globals are also cleared by hand before the program folder goes back.
    void TearDown() override {
        LoadLanguage(-12345); // English.ini of the test folder may be gone: nothing loaded
        LangIni.reset();
        LangIndex = -1;
        LangFileName.clear();
        SetProgramFolder(mOldProgram);
    }
    // Stores the bytes exactly as given, replacing earlier content, so that a test controls the
    // encoding and the line ends. The file is closed when f goes out of scope, so it is complete
    // on return. A failed ASSERT here leaves only this helper; the calling test goes on with the
    // failure recorded.
    void writeLang(const QString& file, const QByteArray& bytes) {
        QFile f(program.file(QStringLiteral("Lang/") + file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Puts the mark FF FE before the string's own memory, two bytes for each UTF-16 unit: a text
    // of 3 units gives 2 + 6 = 8 bytes. The units are copied in the machine's byte order, so mark
    // and data agree on little-endian machines only.
    static QByteArray utf16WithBom(const QString& text) {
        return QByteArray("\xFF\xFE", 2) +
               QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    wctest::TempDir program;
    QString mOldProgram;
};

// Four files, four encodings: a mark decides where there is one, and without it the code page has
// to follow from the language. The letters are chosen so that a wrong decoding changes the text.
TEST_F(LocalizationTest, LanguageFilesInEachEncoding) {
    // UTF-16 LE with mark.
    writeLang(QStringLiteral("English.ini"),
              utf16WithBom(QStringLiteral("[VERSION1]\r\nHello=Hello, Ω\r\n")));
    // Russian without mark: Windows-1251 ("Привет" byte by byte).
    writeLang(QStringLiteral("Russian.ini"), QByteArray("[VERSION1]\r\nHello=\xCF\xF0\xE8\xE2\xE5\xF2\r\n"));
    // UTF-8 with mark.
    writeLang(QStringLiteral("German.ini"), QByteArray("\xEF\xBB\xBF[VERSION1]\nHello=Gr\xC3\xBC\xC3\x9F"
                                                       "e\n"));
    // French without mark: Windows-1252 ("é" is E9, "œ" is 9C).
    writeLang(QStringLiteral("French.ini"), QByteArray("[VERSION1]\nHello=All\xE9 c\x9Cur\n"));

    // Pairs an index with the text and the two-letter code it must give; the indexes do not follow
    // the order in which the files were written. In the French text 9C is the telling byte: it is
    // œ in Windows-1252 but a control character in Latin-1.
    struct Case {
        int index;
        const char16_t* expected;
        const char* code;
    } cases[] = {{0, u"Hello, Ω", "EN"}, {5, u"Привет", "RU"}, {2, u"Grüße", "GR"}, {1, u"Allé cœur", "FR"}};
    for (const Case& c : cases) {
        LoadLanguage(c.index);
        // Stops here when nothing was loaded, as the checks below would then only report the
        // fallback "x" and the code EN.
        ASSERT_NE(LangIni, nullptr) << c.index;
        EXPECT_EQ(LangIndex, c.index);
        EXPECT_EQ(GetLangCode(), QString::fromLatin1(c.code));
        EXPECT_EQ(GetLangText(QStringLiteral("VERSION1"), QStringLiteral("Hello"), QStringLiteral("x")),
                  QString::fromUtf16(c.expected));
    }
    // The loop ends with index 1, so the name left behind is that of the French file.
    EXPECT_EQ(LangFileName, program.file(QStringLiteral("Lang/French.ini")));
}

TEST_F(LocalizationTest, IndexesCodesAndMissingFiles) {
    writeLang(QStringLiteral("English.ini"), "[S]\nA=english\n");
    writeLang(QStringLiteral("Custom.ini"), "[S]\nA=custom\n");
    // Index 999 reads Custom.ini, which has no code of its own and goes by EN.
    LoadLanguage(999);
    EXPECT_EQ(GetLangCode(), QStringLiteral("EN"));
    EXPECT_EQ(GetLangText(QStringLiteral("S"), QStringLiteral("A"), QString()), QStringLiteral("custom"));
    LoadLanguage(42); // unknown index: English under that index
    EXPECT_EQ(LangIndex, 42);
    EXPECT_EQ(GetLangCode(), QStringLiteral("EN"));
    EXPECT_EQ(GetLangText(QStringLiteral("S"), QStringLiteral("A"), QString()), QStringLiteral("english"));
    // Shipped files are found whatever their letter case.
    writeLang(QStringLiteral("dutch.INI"), "[S]\nA=nederlands\n");
    // Only dutch.INI exists, so the lookup has to match the name without regard to case, and the
    // checks below want the name as it is spelled on disk.
    LoadLanguage(8);
    EXPECT_EQ(LangIndex, 8);
    EXPECT_EQ(GetLangText(QStringLiteral("S"), QStringLiteral("A"), QString()), QStringLiteral("nederlands"));
    EXPECT_EQ(LangFileName, program.file(QStringLiteral("Lang/dutch.INI")));
    ASSERT_NE(LangIni, nullptr);
    EXPECT_EQ(LangIni->FileName(), LangFileName);
    // The language's pictures carry its code; an explicit code wins.
    EXPECT_EQ(GetLangImagesPath(), program.path() + QStringLiteral("/Lang/Images/NL_"));
    EXPECT_EQ(GetLangImagesPath(QStringLiteral("EN")), program.path() + QStringLiteral("/Lang/Images/EN_"));
    // Differs from index 42 above: 5 is a known language, so its missing file does not fall back
    // to English, although English.ini is there.
    LoadLanguage(5); // no Russian.ini: no language at all, not the previous one
    EXPECT_EQ(LangIni, nullptr);
    EXPECT_EQ(LangIndex, -1);
    EXPECT_EQ(LangFileName, QString());
    EXPECT_EQ(GetLangCode(), QStringLiteral("EN"));
    EXPECT_EQ(GetLangImagesPath(), program.path() + QStringLiteral("/Lang/Images/EN_"));
    // With no language loaded the default comes back untouched, blanks included. Compare the Blank
    // key in TextLookups, where a loaded table returns the default trimmed.
    EXPECT_EQ(GetLangText(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral(" def ")),
              QStringLiteral(" def "));
}

// Start-up asks for the language several times: the same file, unchanged,
// keeps the table already read; a file written since, removed, or a table
// unloaded in between is read again.
TEST_F(LocalizationTest, AskedAgainTheUnchangedFileKeepsItsTable) {
    writeLang(QStringLiteral("English.ini"), "[S]\nA=first\n");
    LoadLanguage(0);
    // Kept only to compare addresses; it must not be followed once a later load has replaced the
    // table.
    const TLangIniFile* first = LangIni.get();
    ASSERT_NE(first, nullptr);
    LoadLanguage(0);
    EXPECT_EQ(LangIni.get(), first) << "read again though nothing changed";
    // Written again in place, a byte longer.
    writeLang(QStringLiteral("English.ini"), "[S]\nA=second\n");
    LoadLanguage(0);
    EXPECT_EQ(GetLangText(QStringLiteral("S"), QStringLiteral("A"), QString()), QStringLiteral("second"));
    // Replaced by another file of the same size (a save renames its new file over the old one).
    const QString temp = program.file(QStringLiteral("Lang/English.tmp"));
    {
        QFile f(temp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[S]\nA=third!\n");
    }
    // QFile::rename refuses to overwrite an existing file, so the old one has to go first. Both
    // versions are 13 bytes long ("second" and "third!" have six characters each), so comparing
    // sizes alone would miss the change.
    ASSERT_TRUE(QFile::remove(program.file(QStringLiteral("Lang/English.ini"))));
    ASSERT_TRUE(QFile::rename(temp, program.file(QStringLiteral("Lang/English.ini"))));
    LoadLanguage(0);
    EXPECT_EQ(GetLangText(QStringLiteral("S"), QStringLiteral("A"), QString()), QStringLiteral("third!"));
    // Another index on the same file takes it under that index.
    LoadLanguage(42);
    // Index 42 falls back to the same English.ini, yet the index asked for must be recorded even
    // if the table need not be read again.
    EXPECT_EQ(LangIndex, 42);
    // Unloaded in between: read again.
    UnloadLanguage();
    LoadLanguage(0);
    ASSERT_NE(LangIni, nullptr);
    EXPECT_EQ(GetLangText(QStringLiteral("S"), QStringLiteral("A"), QString()), QStringLiteral("third!"));
    // Gone: nothing loaded, not the table read before.
    ASSERT_TRUE(QFile::remove(program.file(QStringLiteral("Lang/English.ini"))));
    LoadLanguage(0);
    EXPECT_EQ(LangIni, nullptr);
}

TEST_F(LocalizationTest, TextLookups) {
    // The literal is split after \x9C because a hex escape takes in every hex digit that follows,
    // and the b and e of "ber" would count as such. The file mixes a mark, a comment, blanks
    // around names and values, a repeated key, a line without an equals sign and a repeated
    // section.
    writeLang(QStringLiteral("English.ini"), "\xEF\xBB\xBF; comment\r\n"
                                             "[Messages]\r\n"
                                             "  Two = A||B||  \r\n"
                                             "Blank=   \r\n"
                                             "Eq=a=b\r\n"
                                             "two=second definition\r\n"
                                             "NoEquals\r\n"
                                             "\xC3\x9C"
                                             "ber=non-ASCII key\r\n"
                                             "[messages]\r\n"
                                             "Late=hidden by the first section\r\n");
    LoadLanguage(0);
    const QString S = QStringLiteral("MESSAGES");
    // The stored value is "A||B||" between blanks. The inner bars become a line break, while the
    // break at the end is dropped, unlike in PrepareLangText below. The later "two=" differs only
    // in case and loses to the first definition.
    EXPECT_EQ(GetLangText(S, QStringLiteral("two"), QString()),
              QStringLiteral("A") + CRLF + QStringLiteral("B"));
    // A value of blanks alone counts as missing, so the default is used, and it is trimmed on the
    // way out.
    EXPECT_EQ(GetLangText(S, QStringLiteral("Blank"), QStringLiteral("  dflt ")), QStringLiteral("dflt"));
    EXPECT_EQ(GetLangText(S, QStringLiteral("Missing"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    // Only the first equals sign separates key from value; the second belongs to the text.
    EXPECT_EQ(GetLangText(S, QStringLiteral("Eq"), QString()), QStringLiteral("a=b"));
    // [messages] names the same section as [Messages], and the first one found is the only one
    // searched, so the key Late is not seen.
    EXPECT_EQ(GetLangText(S, QStringLiteral("Late"), QStringLiteral("d")), QStringLiteral("d"));
    // Letter case is folded beyond ASCII too.
    EXPECT_EQ(GetLangText(S, QStringLiteral("ÜBER"), QString()), QStringLiteral("non-ASCII key"));
    EXPECT_EQ(GetLangText(QStringLiteral("meSSages"), QStringLiteral("über"), QString()),
              QStringLiteral("non-ASCII key"));
    EXPECT_EQ(GetLangText(QStringLiteral("Other"), QStringLiteral("Two"), QStringLiteral("d")),
              QStringLiteral("d"));
    // Outer blanks go first, then each || becomes a line break. Breaks at the start and the end
    // stay, so the caller has to trim them if it does not want them.
    EXPECT_EQ(PrepareLangText(QStringLiteral("  ||A||B||  ")),
              CRLF + QStringLiteral("A") + CRLF + QStringLiteral("B") + CRLF);
}

// One form holds a widget of each supported kind, and the language file mixes keys that must take
// effect with keys that must be ignored. Object names matter here: they are the middle part of a
// key, as in FormMain.Label1.Caption.
TEST_F(LocalizationTest, TranslatesAFormByComponentName) {
    QWidget form;
    form.setObjectName(QStringLiteral("FormMain"));
    form.setWindowTitle(QStringLiteral("old title"));
    auto* label = new QLabel(QStringLiteral("label"), &form);
    label->setObjectName(QStringLiteral("Label1"));
    auto* button = new QPushButton(QStringLiteral("button"), &form);
    button->setObjectName(QStringLiteral("ButtonOK"));
    auto* group = new QGroupBox(QStringLiteral("group"), &form);
    group->setObjectName(QStringLiteral("Group1"));
    auto* edit = new QLineEdit(QStringLiteral("edit"), group);
    edit->setObjectName(QStringLiteral("Edit1"));
    auto* link = new QCommandLinkButton(QStringLiteral("link"), QStringLiteral("old description"), &form);
    link->setObjectName(QStringLiteral("Link1"));
    auto* combo = new QComboBox(&form);
    combo->setObjectName(QStringLiteral("Combo1"));
    combo->addItems({QStringLiteral("c0"), QStringLiteral("c1"), QStringLiteral("c2")});
    auto* list = new QListWidget(&form);
    list->setObjectName(QStringLiteral("List1"));
    list->addItems({QStringLiteral("l0"), QStringLiteral("l1")});
    auto* memo = new QPlainTextEdit(QStringLiteral("m0\nm1\nm2"), &form);
    memo->setObjectName(QStringLiteral("Memo1"));
    auto* tabs = new QTabWidget(&form);
    tabs->setObjectName(QStringLiteral("Tabs1"));
    // These two pages have no object name, so they can be reached only by position, through
    // tabs[n]. The third page is named and is reached by its own Caption key.
    tabs->addTab(new QWidget, QStringLiteral("t0"));
    tabs->addTab(new QWidget, QStringLiteral("t1"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Page2"));
    tabs->addTab(page, QStringLiteral("t2"));
    auto* toolBox = new QToolBox(&form);
    toolBox->setObjectName(QStringLiteral("Box1"));
    auto* boxPage = new QWidget;
    boxPage->setObjectName(QStringLiteral("BoxPage1"));
    toolBox->addItem(boxPage, QStringLiteral("b0"));
    auto* status = new QStatusBar(&form);
    status->setObjectName(QStringLiteral("Status1"));
    // The labels get no name: the status bar's key addresses them by position, panels[1] being the
    // second one added. The bar takes ownership of them when they are added.
    auto* panel0 = new QLabel(QStringLiteral("p0"));
    auto* panel1 = new QLabel(QStringLiteral("p1"));
    status->addPermanentWidget(panel0);
    status->addPermanentWidget(panel1);
    auto* action = new QAction(QStringLiteral("action"), &form);
    action->setObjectName(QStringLiteral("ActionSave"));
    auto* frame = new QWidget(&form);
    frame->setObjectName(QStringLiteral("Frame1"));
    // This property marks the widget as a frame: the form still translates the frame's own hint
    // but does not go into its children, which wait for a TranslateForm call on the frame.
    frame->setProperty("wcFrame", true);
    auto* frameLabel = new QLabel(QStringLiteral("frame label"), frame);
    frameLabel->setObjectName(QStringLiteral("FrameLabel"));
    // Names that a key's dots or another name's start could confuse.
    auto* dotted = new QLabel(QStringLiteral("dotted"), &form);
    dotted->setObjectName(QStringLiteral("Panel.Top"));
    auto* longer = new QLabel(QStringLiteral("longer"), &form);
    // Begins with "Label1" but has no key of its own, so it must not pick up the Label1 texts.
    longer->setObjectName(QStringLiteral("Label10"));

    // Before any language is loaded nothing changes.
    TranslateForm(&form);
    EXPECT_EQ(label->text(), QStringLiteral("label"));

    // Among the traps are an index past the end (items[5] of three), empty values for an item and
    // for a memo line, properties that do not apply (ButtonOK.Text, Edit1.AddChar), a key for a
    // label inside the frame, and keys in other letter case.
    const QString ini = QStringLiteral("[FormMain]\r\n"
                                       "FormMain.Caption= Главное окно||\r\n"
                                       "FormMain.Label1.Caption=A||B||\r\n"
                                       "FormMain.Label1.Hint=Подсказка\r\n"
                                       "FormMain.ButtonOK.Caption=Хорошо\r\n"
                                       "FormMain.ButtonOK.Text=not a property of buttons\r\n"
                                       "FormMain.Group1.Caption=Группа\r\n"
                                       "FormMain.Edit1.Text=edited\r\n"
                                       "FormMain.Edit1.TextHint=type here\r\n"
                                       "FormMain.Edit1.AddChar=ignored\r\n"
                                       "FormMain.Link1.CommandLinkHint=new description\r\n"
                                       "FormMain.Combo1.items[0]=first\r\n"
                                       "FormMain.Combo1.items[2]=\r\n"
                                       "FormMain.Combo1.items[5]=sixth\r\n"
                                       "FormMain.List1.items[1]=second\r\n"
                                       "FormMain.Memo1.lines[0]=\r\n"
                                       "FormMain.Memo1.lines[2]=new last\r\n"
                                       "FormMain.Tabs1.tabs[1]=Вкладка\r\n"
                                       "FormMain.Page2.Caption=Страница\r\n"
                                       "FormMain.BoxPage1.Caption=Раздел\r\n"
                                       "FormMain.Status1.panels[1].text=ready\r\n"
                                       "formmain.actionsave.caption=Сохранить\r\n"
                                       "FormMain.ActionSave.Hint=Save the project\r\n"
                                       "FormMain.FrameLabel.Caption=not mine\r\n"
                                       "FormMain.Frame1.Hint=frame hint\r\n"
                                       "FORMMAIN.PANEL.TOP.CAPTION=Верх\r\n"
                                       "[Frame1]\r\n"
                                       "Frame1.FrameLabel.Caption=frame text\r\n");
    writeLang(QStringLiteral("Russian.ini"), utf16WithBom(ini));
    LoadLanguage(5);
    TranslateForm(&form);

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Главное окно||")); // no line breaks made here
    // The final || survives as a line break here, whereas GetLangText cuts it off.
    EXPECT_EQ(label->text(), QStringLiteral("A") + CRLF + QStringLiteral("B") + CRLF);
    EXPECT_EQ(label->toolTip(), QStringLiteral("Подсказка"));
    EXPECT_EQ(button->text(), QStringLiteral("Хорошо"));
    EXPECT_EQ(group->title(), QStringLiteral("Группа"));
    EXPECT_EQ(edit->text(), QStringLiteral("edited"));
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("type here"));
    EXPECT_EQ(link->description(), QStringLiteral("new description"));
    EXPECT_EQ(link->text(), QStringLiteral("link"));
    // items[5] neither adds an entry nor disturbs the others.
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("first"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("c1"));
    // An empty value leaves a combo item alone, while the empty lines[0] does blank the memo's
    // first line: "m0, m1, m2" becomes an empty line, "m1" and "new last".
    EXPECT_EQ(combo->itemText(2), QStringLiteral("c2"));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("l0"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("second"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("\nm1\nnew last"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("t0"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Вкладка"));
    // A page's caption is its tab's text.
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Страница"));
    EXPECT_EQ(toolBox->itemText(0), QStringLiteral("Раздел"));
    EXPECT_EQ(panel0->text(), QStringLiteral("p0"));
    EXPECT_EQ(panel1->text(), QStringLiteral("ready"));
    EXPECT_EQ(action->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(action->toolTip(), QStringLiteral("Save the project"));
    // The [FormMain] section does have a key for this label, but the label belongs to the frame,
    // so the form's pass leaves it alone.
    EXPECT_EQ(frameLabel->text(), QStringLiteral("frame label"));
    EXPECT_EQ(frame->toolTip(), QStringLiteral("frame hint"));
    EXPECT_EQ(dotted->text(), QStringLiteral("Верх"));
    EXPECT_EQ(longer->text(), QStringLiteral("longer"));

    // The frame translates itself, from its own section.
    TranslateForm(frame);
    EXPECT_EQ(frameLabel->text(), QStringLiteral("frame text"));
    // An explicit section replaces the form's name as section, not as key prefix.
    label->setText(QStringLiteral("label"));
    TranslateForm(&form, QStringLiteral("formmain"));
    EXPECT_EQ(label->text(), QStringLiteral("A") + CRLF + QStringLiteral("B") + CRLF);
}

// The property name is matched exactly, unlike keys in a language file: "text" works and "Text"
// does not. False is returned for an unknown name and for an empty value, and the label then keeps
// its text.
TEST_F(LocalizationTest, SetTextPropUsesQtPropertiesByName) {
    QLabel label(QStringLiteral("x"));
    EXPECT_TRUE(SetTextProp(&label, QStringLiteral("text"), QStringLiteral("y")));
    EXPECT_EQ(label.text(), QStringLiteral("y"));
    EXPECT_FALSE(SetTextProp(&label, QStringLiteral("text"), QString()));
    EXPECT_EQ(label.text(), QStringLiteral("y"));
    EXPECT_FALSE(SetTextProp(&label, QStringLiteral("NoSuchProperty"), QStringLiteral("z")));
    EXPECT_FALSE(SetTextProp(&label, QStringLiteral("AddChar"), QStringLiteral("z")));
    EXPECT_FALSE(SetTextProp(&label, QStringLiteral("Text"), QStringLiteral("z")));
    EXPECT_EQ(label.text(), QStringLiteral("y"));
}

// The extraction of the language table: without a language the observer
// sees every key TranslateForm reads, with the text the object holds under it
// and the object, and nothing on the form changes; with it removed a form
// without a language is left alone again.
TEST_F(LocalizationTest, KeyObserverSeesEveryKeyWithItsCurrentText) {
    QWidget form;
    form.setObjectName(QStringLiteral("FormX"));
    form.setWindowTitle(QStringLiteral("Title"));
    auto* button = new QPushButton(QStringLiteral("Go"), &form);
    button->setObjectName(QStringLiteral("ButtonGo"));
    button->setToolTip(QStringLiteral("Go on"));
    auto* combo = new QComboBox(&form);
    combo->setObjectName(QStringLiteral("Combo"));
    combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
    auto* memo = new QPlainTextEdit(QStringLiteral("a\nb"), &form);
    memo->setObjectName(QStringLiteral("Memo"));
    auto* frame = new QWidget(&form);
    frame->setObjectName(QStringLiteral("Frame"));
    frame->setProperty("wcFrame", true);
    auto* inFrame = new QLabel(QStringLiteral("inside"), frame);
    inFrame->setObjectName(QStringLiteral("Inside"));

    QHash<QString, QString> seen;
    QObject* comboSeenFor = nullptr;
    // Section is the one passed to TranslateForm, while the key still starts with the form's name:
    // VERSION9 together with FormX.Caption.
    SetTranslateKeyObserver(
        [&](const QString& Section, const QString& Key, QObject* Component, const QString& Current) {
            EXPECT_EQ(Section, QStringLiteral("VERSION9"));
            if (Key == QLatin1String("FormX.Combo.items[1]")) comboSeenFor = Component;
            seen.insert(Key, Current);
        });
    // The observer has to work without a loaded table; with one, the form's texts could change and
    // the checks on unchanged widgets would mean nothing.
    ASSERT_FALSE(LangIni);
    TranslateForm(&form, QStringLiteral("VERSION9"));
    // The lambda holds references to seen and comboSeenFor, so it has to be removed before they go
    // out of scope.
    SetTranslateKeyObserver(nullptr);

    EXPECT_EQ(seen.value(QStringLiteral("FormX.Caption")), QStringLiteral("Title"));
    EXPECT_EQ(seen.value(QStringLiteral("FormX.ButtonGo.Caption")), QStringLiteral("Go"));
    EXPECT_EQ(seen.value(QStringLiteral("FormX.ButtonGo.Hint")), QStringLiteral("Go on"));
    EXPECT_EQ(seen.value(QStringLiteral("FormX.Combo.items[1]")), QStringLiteral("two"));
    // For an item the observer is handed the combo box that owns it.
    EXPECT_EQ(comboSeenFor, combo);
    // A combo box's Text is its current item, already listed as an item.
    EXPECT_TRUE(seen.contains(QStringLiteral("FormX.Combo.Text")));
    // value() also returns an empty string for a key that is absent, so the contains check before
    // it is what proves that the key was reported.
    EXPECT_TRUE(seen.value(QStringLiteral("FormX.Combo.Text")).isEmpty());
    EXPECT_EQ(seen.value(QStringLiteral("FormX.Memo.lines[1]")), QStringLiteral("b"));
    // The frame itself is the form's; what it holds is read by its own call.
    EXPECT_TRUE(seen.contains(QStringLiteral("FormX.Frame.Hint")));
    EXPECT_FALSE(seen.contains(QStringLiteral("FormX.Inside.Caption")));
    EXPECT_EQ(button->text(), QStringLiteral("Go"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("two"));

    // Emptied so that anything found after the second call could only come from an observer still
    // in place.
    seen.clear();
    TranslateForm(&form, QStringLiteral("VERSION9"));
    EXPECT_TRUE(seen.isEmpty());
}

} // namespace
