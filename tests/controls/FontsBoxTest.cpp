// The fonts box over an injected font list: the recent list's limit and its
// storage, the "@" rule, headings and heights, and choosing a font.
#include "FontsBox.h"

#include "FontSubstitution.h"
#include "Registry.h"

#include <gtest/gtest.h>

namespace {

// The last part must equal the name given to SetAppTransName in the tests, or they would look at
// another key than the manager uses.
const QString kKey = QStringLiteral("\\Software\\VEY Software\\FontsBoxTest");

// Holds one "@" name and Beta twice, so both kinds of removal have something to do. What remains
// is Alpha 0, Beta 1, Cyr 2, Mincho 3, Sym 4, and the tests below rely on these indexes.
TFontLists Fixture() {
    TFontLists l;
    l.All = {QStringLiteral("@Mincho"), QStringLiteral("Alpha"), QStringLiteral("Beta"),
             QStringLiteral("Beta"),    QStringLiteral("Cyr"),   QStringLiteral("Mincho"),
             QStringLiteral("Sym")};
    l.Ansi = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Cyr")};
    l.Symbols = {QStringLiteral("Sym")};
    l.Russians = {QStringLiteral("Cyr")};
    return l;
}

// The recent list belongs to one global manager and outlives a box, so each test gets a new
// manager over a deleted key and sees nothing of the test before.
class FontsBox : public ::testing::Test {
protected:
    void SetUp() override {
        TRegistry reg;
        reg.DeleteKey(kKey);
        CreateLastFontsManager();
    }
    // Some tests free the manager themselves to make it save, so this call must also work when it
    // is already gone.
    void TearDown() override { FreeLastFontsManager(); }
};

} // namespace

TEST_F(FontsBox, NinthFontDropsTheOldestAndNoNinthValueIsWritten) {
    // Made-up names such as F1 count as installed only through this hook, which is set before the
    // storage name so that it already applies to stored names.
    LastFontsManager()->IsInstalled = [](const QString&) { return true; };
    LastFontsManager()->SetAppTransName(QStringLiteral("FontsBoxTest"));
    // Nine names go in, each to the front, and the list holds eight: F1 drops out and F9 to F2
    // remain.
    for (int i = 1; i <= 9; ++i)
        LastFontsManager()->AddLastFont(QStringLiteral("F%1").arg(i));
    LastFontsManager()->AddLastFont(QStringLiteral("f5")); // case ignored: moves to the front
    // Moving "f5" to the front keeps the spelling first added, F5, and adds no second entry.
    const QStringList expect{"F5", "F9", "F8", "F7", "F6", "F4", "F3", "F2"};
    EXPECT_EQ(LastFontsManager()->LastFonts(), expect);
    FreeLastFontsManager(); // saves
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("LastFont1")), QStringLiteral("F5"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("LastFont8")), QStringLiteral("F2"));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("LastFont9")));
}

TEST_F(FontsBox, UninstalledRecentFontIsSkippedAndItsValueKept) {
    {
        // The block ends this registry object before the manager reads the values.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString(QStringLiteral("LastFont1"), QStringLiteral("Gone"));
        reg.WriteString(QStringLiteral("LastFont2"), QStringLiteral("Beta"));
        reg.WriteString(QStringLiteral("LastFont3"), QStringLiteral("Beta"));
    }
    LastFontsManager()->IsInstalled = [](const QString& f) { return f != QLatin1String("Gone"); };
    LastFontsManager()->SetAppTransName(QStringLiteral("FontsBoxTest"));
    // Gone is filtered out by the hook and the second Beta is a double, so three stored values
    // give one entry.
    EXPECT_EQ(LastFontsManager()->LastFonts(), QStringList{QStringLiteral("Beta")});
    FreeLastFontsManager();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    // Saving numbers the list anew from 1, so Beta now stands where Gone was.
    EXPECT_EQ(reg.ReadString(QStringLiteral("LastFont1")), QStringLiteral("Beta"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("LastFont2")),
              QStringLiteral("Beta")); // beyond the list: untouched
}

TEST_F(FontsBox, DoublesAndVerticalFontsAreRemoved) {
    TFontsBox box;
    box.FontSource = &Fixture;
    box.UpdateFonts();
    const QStringList expect{"Alpha", "Beta", "Cyr", "Mincho", "Sym"};
    EXPECT_EQ(box.Fonts().All, expect);
    // The lookup ignores the leading "@" and finds Mincho, though the vertical name itself is no
    // longer listed.
    EXPECT_EQ(box.IndexOf(QStringLiteral("@Mincho")), 3);
    EXPECT_EQ(box.IndexOf(QStringLiteral("nope")), -1);
    // A sample is given only for fonts in the symbol or Russian lists; Alpha is in neither.
    EXPECT_EQ(box.SampleOf(QStringLiteral("Alpha")), QString());
    EXPECT_EQ(box.SampleOf(QStringLiteral("Sym")), QStringLiteral("Abcd"));
    EXPECT_EQ(box.SampleOf(QStringLiteral("Cyr")), QStringLiteral("Русский"));
    box.ShowRussiansCaption = false;
    EXPECT_EQ(box.SampleOf(QStringLiteral("Cyr")), QString());
    // Neither "Arial" nor what stands in for it is in the list: no selection.
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST_F(FontsBox, ArialIsSelectedThroughItsSubstitute) {
    // The substitute depends on the fonts of the machine, so it is asked for here and not written
    // as a fixed name.
    const QString stand = SubstituteFontFamily(QStringLiteral("Arial"));
    TFontsBox box;
    box.FontSource = [&] {
        TFontLists l = Fixture();
        l.All << stand;
        return l;
    };
    box.UpdateFonts();
    EXPECT_EQ(box.currentText(), stand);
    box.FontSource = [] {
        TFontLists l = Fixture();
        l.All << QStringLiteral("Arial");
        return l;
    };
    box.UpdateFonts();
    EXPECT_EQ(box.currentText(), QStringLiteral("Arial"));
}

TEST_F(FontsBox, HeadingsOnlyWithRecentFontsAndHeightsFollowTheResolution) {
    // Heights grow with the resolution: 144 is 1.5 times 96, so 20, 24 and 44 become 30, 36 and
    // 66.
    EXPECT_EQ(TFontsBox::HeightsAt(96).Field, 20);
    EXPECT_EQ(TFontsBox::HeightsAt(96).Item, 24);
    EXPECT_EQ(TFontsBox::HeightsAt(96).Heading, 44);
    EXPECT_EQ(TFontsBox::HeightsAt(144).Field, 30);
    EXPECT_EQ(TFontsBox::HeightsAt(144).Item, 36);
    EXPECT_EQ(TFontsBox::HeightsAt(144).Heading, 66);
    TFontsBox box;
    box.FontSource = &Fixture;
    box.UpdateFonts();
    for (int i = 0; i < box.count(); ++i)
        EXPECT_EQ(box.ItemHeight(i), box.Heights().Item);
    LastFontsManager()->AddLastFont(QStringLiteral("Sym"));
    // Adding to the manager does not by itself change the box in this test; this call brings the
    // recent entry in.
    box.UpdateLastFonts();
    ASSERT_EQ(box.LastFontsCount(), 1);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Sym"));
    // A heading has no row of its own but makes the first row of its group taller: row 0 is the
    // recent Sym, row 1 is Alpha, which starts all fonts, and row 2 is a plain Beta.
    EXPECT_EQ(box.ItemHeight(0), box.Heights().Heading);
    EXPECT_EQ(box.ItemHeight(1), box.Heights().Heading);
    EXPECT_EQ(box.ItemHeight(2), box.Heights().Item);
    box.resize(300, 24);
    box.grab(); // draws headings without trouble
}

TEST_F(FontsBox, ChoosingAFontKeepsItsGroup) {
    TFontsBox box;
    box.FontSource = &Fixture;
    box.UpdateFonts();
    // Opening and closing the list around the index change stands for a user's choice, which is
    // what puts a font into the recent list.
    box.showPopup();
    box.setCurrentIndex(1); // Beta in the all-fonts group
    box.hidePopup();
    EXPECT_EQ(LastFontsManager()->LastFonts(), QStringList{QStringLiteral("Beta")});
    EXPECT_EQ(box.currentIndex(), 2); // still in the all-fonts group, after one recent entry
    box.showPopup();
    // The rows are now the recent Beta, then Alpha, Beta, Cyr, Mincho and Sym, so Mincho is at 4.
    // Choosing it makes the recent group Mincho, Beta.
    box.setCurrentIndex(4); // Mincho
    box.hidePopup();
    box.showPopup();
    box.setCurrentIndex(1); // Beta, from the recent group
    box.hidePopup();
    EXPECT_EQ(LastFontsManager()->LastFonts(), (QStringList{"Beta", "Mincho"}));
    // The selection follows Beta to the front of the recent group, from row 1 to row 0, and does
    // not jump to its row among all fonts.
    EXPECT_EQ(box.currentIndex(), 0);
}
