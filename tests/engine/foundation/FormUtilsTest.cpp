/*
 * Checks how forms remember their placement, how they are centred and fitted, and how custom
 * colours are stored and shown. The fixture gives each test an emptied settings folder and a
 * pretended screen of 1280 by 800, so the expected positions can be worked out by hand. The tests
 * then go through the settings in both directions: they plant values and load them through the
 * helpers, or save through the helpers and read the raw values back. The custom colours of
 * QColorDialog are shared by the whole process, so the steps of the colour test build on each
 * other.
 */
#include "FormUtils.h"

#include "Registry.h"

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// These tests wipe the settings, data and temporary folders: only inside the
// private home that CTest gives every test.
bool inTestHome(const QString& path) {
    const QString home = qEnvironmentVariable("WC_TEST_HOME");
    // With an empty home the prefix would be just "/", which fits every absolute path, so that
    // case is refused first. The added slash keeps a sibling such as "/tmp/home2" from passing for
    // "/tmp/home".
    return !home.isEmpty() && path.startsWith(home + QLatin1Char('/'));
}

// The helpers take only this last part of the key; tests that open the registry themselves put the
// parent path before it.
const QString kKey = QStringLiteral("PictavioPRO");

class FormUtils : public ::testing::Test {
protected:
    void SetUp() override {
        // The check must stay ahead of the removal: the skip returns from here, so outside the
        // test home nothing is deleted and the test body does not run.
        const QString settings = QFileInfo(TRegistry::StoreFileName()).absolutePath();
        if (!inTestHome(settings)) GTEST_SKIP() << "run through CTest";
        QDir(settings).removeRecursively();
        SetPlacementScreenOverride(&screen);
        // The object name is the prefix of the stored values, as in "FormEditor_L". A second
        // widget of the same name therefore loads the same placement.
        form.setObjectName(QStringLiteral("FormEditor"));
    }
    // The override points at a member of the fixture, so it must be gone before the fixture is.
    void TearDown() override { SetPlacementScreenOverride(nullptr); }
    // Plants a placement as if an earlier run had saved it: state, left, top, width and height.
    void store(int ws, int l, int t, int w, int h) {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\VEY Software\\") + kKey, true));
        reg.WriteInteger(QStringLiteral("FormEditor_WS"), ws);
        reg.WriteInteger(QStringLiteral("FormEditor_L"), l);
        reg.WriteInteger(QStringLiteral("FormEditor_T"), t);
        reg.WriteInteger(QStringLiteral("FormEditor_W"), w);
        reg.WriteInteger(QStringLiteral("FormEditor_H"), h);
    }
    QRect screen{0, 0, 1280, 800};
    QWidget form;
};

TEST_F(FormUtils, PlacementRoundTripsAndIsCentredWithoutSettings) {
    form.resize(400, 300);
    LoadFormPlacement(&form, kKey);
    // (1280 - 400) / 2 = 440 and (800 - 300) / 2 = 250.
    EXPECT_EQ(form.pos(), QPoint(440, 250));
    form.setGeometry(100, 120, 640, 480);
    SaveFormPlacement(&form, kKey);
    QWidget other;
    other.setObjectName(QStringLiteral("FormEditor"));
    other.resize(10, 10);
    LoadFormPlacement(&other, kKey);
    EXPECT_EQ(other.geometry(), QRect(100, 120, 640, 480));
    EXPECT_FALSE(other.windowState() & Qt::WindowMaximized);
}

TEST_F(FormUtils, TooLargeOpensMaximizedAndOffScreenIsMovedOn) {
    // State 0 asks for a normal window, but a width of 2000 does not fit into 1280.
    store(0, 10, 10, 2000, 600);
    LoadFormPlacement(&form, kKey);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);

    QWidget partly;
    partly.setObjectName(QStringLiteral("FormEditor"));
    // The right edge would be at 1100 + 400 = 1500, so left becomes 1280 - 400 = 880; the top of
    // -50 becomes 0. The size is kept.
    store(0, 1100, -50, 400, 300);
    LoadFormPlacement(&partly, kKey);
    EXPECT_EQ(partly.geometry(), QRect(880, 0, 400, 300));
}

TEST_F(FormUtils, MaximizedIsStoredAsTwoWithoutTheRectangle) {
    // The form is minimized here, and the save still writes state 2 and no left edge. The absence
    // proves something only because SetUp emptied the settings.
    form.setWindowState(Qt::WindowMinimized);
    SaveFormPlacement(&form, kKey);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\VEY Software\\") + kKey, false));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("FormEditor_WS")), 2);
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("FormEditor_L")));
}

TEST_F(FormUtils, CenterOverAndFitToMonitor) {
    QWidget over;
    over.setGeometry(100, 100, 600, 400);
    form.resize(200, 100);
    CenterFormOver(&form, &over);
    // 100 + (600 - 200) / 2 = 300 and 100 + (400 - 100) / 2 = 250.
    EXPECT_EQ(form.geometry(), QRect(300, 250, 200, 100));
    over.setGeometry(1200, 700, 200, 200);
    CenterFormOver(&form, &over);
    // Centred it would sit at (1200, 750) and reach 1400 by 850, so it is moved back to 1280 - 200
    // and 800 - 100.
    EXPECT_EQ(form.geometry(), QRect(1080, 700, 200, 100)); // kept inside the work area
    form.resize(3000, 2000);
    CenterFormOver(&form, nullptr);
    EXPECT_EQ(form.geometry(), QRect(0, 0, 1280, 800)); // a sizeable form shrinks to fit
    // Qt does not let a widget get smaller than its minimum size, so a minimum beyond the screen
    // has to shrink as well.
    form.setMinimumSize(2000, 1000);
    FitFormToMonitor(&form);
    EXPECT_EQ(form.minimumSize(), QSize(1280, 800));
}

TEST_F(FormUtils, CustomColoursAndSwatch) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\VEY Software\\") + kKey, true));
    reg.WriteString(QStringLiteral("Colors"), QStringLiteral("ColorA=FF0000||ColorB=00FF00||"));
    EXPECT_EQ(LoadCustomColors(QStringLiteral("Colors"), kKey),
              (QStringList{QStringLiteral("FF0000"), QStringLiteral("00FF00")}));
    // A value that was never stored still yields a full list of 16 entries.
    EXPECT_EQ(LoadCustomColors(QStringLiteral("None"), kKey).size(), 16);
    SaveCustomColors(QStringLiteral("Colors"), {QStringLiteral("0000FF"), QStringLiteral("FFFFFF")}, kKey);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Colors")), QStringLiteral("ColorA=0000FF||ColorB=FFFFFF||"));
    // Stored colours are blue-green-red: "0000FF" is red.
    LoadCustomColorsToDialog(QStringLiteral("Colors"), kKey);
    EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));
    // The dialog forms write all of the dialog's custom colours back.
    QColorDialog::setCustomColor(1, QColor(0, 255, 0));
    // The cast picks the overload for a dialog. Null will do, since the custom colours are static
    // in QColorDialog.
    SaveCustomColors(QStringLiteral("Dialog"), static_cast<QColorDialog*>(nullptr), kKey);
    const QString stored = reg.ReadString(QStringLiteral("Dialog"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("ColorA=0000FF||ColorB=00FF00||"))) << qPrintable(stored);
    EXPECT_EQ(stored.count(QStringLiteral("||")), QColorDialog::customCount());
    // P is the sixteenth letter, the last slot; slots nobody has set are white.
    EXPECT_TRUE(stored.endsWith(QStringLiteral("ColorP=FFFFFF||"))) << qPrintable(stored);
    // What was saved loads back unchanged.
    EXPECT_EQ(LoadCustomColors(QStringLiteral("Dialog"), kKey).mid(0, 2),
              (QStringList{QStringLiteral("0000FF"), QStringLiteral("00FF00")}));
    // Overwrites the slot so that the load below has something to bring back.
    QColorDialog::setCustomColor(1, QColor(Qt::white));
    LoadCustomColors(QStringLiteral("Dialog"), static_cast<QColorDialog*>(nullptr), kKey);
    EXPECT_EQ(QColorDialog::customColor(1), QColor(0, 255, 0));

    QImage swatch;
    MakeColorSwatch(swatch, QColor(10, 20, 30), 10);
    EXPECT_EQ(swatch.size(), QSize(10, 10));
    // The samples run down the diagonal: margin at 0 and 8, black frame at 1 and 7, the colour
    // itself at 4. Margin and frame differ by a single step of red.
    EXPECT_EQ(swatch.pixelColor(0, 0), QColor(1, 0, 0));
    EXPECT_EQ(swatch.pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(swatch.pixelColor(7, 7), QColor(Qt::black));
    EXPECT_EQ(swatch.pixelColor(4, 4), QColor(10, 20, 30));
    EXPECT_EQ(swatch.pixelColor(8, 8), QColor(1, 0, 0));

    // The first size is the room, the second what has to fit: the smaller of 100/200 and 50/200
    // wins. A room without width gives 1.
    EXPECT_FLOAT_EQ(GetFitRatio(QSizeF(100, 50), QSizeF(200, 200)), 0.25f);
    EXPECT_FLOAT_EQ(GetFitRatio(QSizeF(0, 50), QSizeF(200, 200)), 1.0f);
}

} // namespace
