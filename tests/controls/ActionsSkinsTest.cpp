// The light style's per-window adjustments, over stand-in windows that carry
// the real windows' class and child names; the language's music-button
// pictures; the style items of the host window.
#include "ActionsSkins.h"

#include "ControlArt.h"
#include "FontsBox.h"
#include "ImageButton.h"
#include "ImageLists.h"
#include "InterfaceTextsList.h"
#include "ScreenGrab.h"
#include "TBitmap32.h"
#include "TBitmap32List.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "VeyLog.h"
#include "Waiting.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// Stand-ins named as the windows the skin knows.
class TMainForm : public QWidget {
    Q_OBJECT
};
class TFormEditor : public QWidget {
    Q_OBJECT
};
class TFormAudioRecord : public QWidget {
    Q_OBJECT
};
class TFormAfterCollage : public QWidget {
    Q_OBJECT
};
class TFormLayerSlide : public QWidget {
    Q_OBJECT
};
class TFormWizard : public QWidget {
    Q_OBJECT
};
class TFormUnlisted : public QWidget {
    Q_OBJECT
};

namespace {

template <typename T> T* add(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QImage filled(QColor c) {
    QImage im(20, 10, QImage::Format_ARGB32);
    im.fill(c);
    return im;
}

class Skins : public ::testing::Test {
protected:
    void SetUp() override { ActionsSkins = &skins; }
    void TearDown() override { ActionsSkins = nullptr; }
    QWidget owner;
    TActionsSkins skins{&owner};
};

} // namespace

TEST_F(Skins, NullOrUnlistedWindowOnlyTakesTheStyle) {
    skins.ApplySkin(nullptr); // nothing to reach
    TFormUnlisted form;
    auto* box = add<TFontsBox>(&form, "FontsBoxText");
    const QColor before = box->SelectedColor;
    skins.ApplySkin(&form);
    EXPECT_EQ(box->SelectedColor, before);
    EXPECT_FALSE(form.styleSheet().isEmpty());
    // Without a skins object a window is left as it is.
    ActionsSkins = nullptr;
    TFormEditor editor;
    auto* editorBox = add<TFontsBox>(&editor, "FontsBoxText");
    ApplySkinIfAny(&editor);
    EXPECT_NE(editorBox->SelectedColor, kSkinFontSelectedColor);
    EXPECT_TRUE(editor.styleSheet().isEmpty());
    EXPECT_EQ(SkinSelectionColor(), kSkinSelectionColor);
}

TEST_F(Skins, TableAdjustsEachListedWindow) {
    // Slide editor: both font boxes.
    TFormEditor editor;
    TFontsBox* boxes[] = {add<TFontsBox>(&editor, "FontsBoxText"), add<TFontsBox>(&editor, "FontsBox3dText")};
    skins.ApplySkin(&editor);
    for (TFontsBox* box : boxes) {
        EXPECT_EQ(box->SelectedColor, QColor(133, 213, 255));
        EXPECT_EQ(box->SelectedFontColor, QColor(Qt::black));
        EXPECT_EQ(box->TitleCategoryColor, QColor(218, 218, 218));
        EXPECT_EQ(box->TitleCategoryFontColor, QColor(68, 68, 68));
        EXPECT_EQ(box->TitleCategoryLastFonts, CAPTION_LAST_FONTS);
        EXPECT_EQ(box->TitleCategoryAllFonts, CAPTION_ALL_FONTS);
    }

    // Recording window: its codec label and the two panels' section.
    TFormAudioRecord record;
    auto* label = add<QLabel>(&record, "LabelCodecInfo");
    auto* panel = add<QWidget>(&record, "PanelRecord");
    skins.ApplySkin(&record);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 128, 255));
    EXPECT_EQ(panel->property(kSkinSectionProperty).toString(), QStringLiteral("EDIT"));

    // Collage window: a white grid with a black inner border.
    TFormAfterCollage collage;
    auto* grid = add<TThumbnailGrid>(&collage, "BrowserImages");
    skins.ApplySkin(&collage);
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(grid->InnerBorderColor, QColor(Qt::black));

    // Slide-layer frame: its view grey.
    TFormLayerSlide slide;
    auto* view = add<TImage32>(&slide, "Image32LayerSlide");
    skins.ApplySkin(&slide);
    EXPECT_EQ(view->Color(), QColor(128, 128, 128).rgba());

    // A wizard: the store's three music-button pictures (drawn at build time).
    TFormWizard wizard;
    auto* music = add<TImageButton>(&wizard, "ButtonMusicLibrary");
    skins.ApplySkin(&wizard);
    const TFormSkinData store;
    ASSERT_FALSE(store.MusicLibrary[0].isNull()) << qPrintable(MissingControlArt().join(QLatin1Char(' ')));
    EXPECT_EQ(music->NormalImage(), store.MusicLibrary[0]);
    EXPECT_EQ(*music->StatePicture(1), store.MusicLibrary[1]);
    EXPECT_EQ(*music->StatePicture(2), store.MusicLibrary[2]);
}

TEST_F(Skins, LanguagePictureReplacesTheDesignedOneOnlyWhenPresent) {
    QTemporaryDir dir;
    skins.LangImagesPrefix = dir.path() + QStringLiteral("/FR_");
    TMainForm host;
    auto* music = add<TImageButton>(&host, "ButtonMusicLibrary");
    skins.ApplySkin(&host);
    const QImage designed = TFormSkinData(skins.LangImagesPrefix).MusicLibrary[0];
    EXPECT_EQ(designed, ControlArt(QStringLiteral("MusicLibrary.Normal")));
    EXPECT_EQ(music->NormalImage(), designed);

    const QImage french = filled(QColor(10, 200, 30));
    ASSERT_TRUE(french.save(dir.path() + QStringLiteral("/FR_Music_btn_1.png")));
    // A damaged picture keeps the designed one.
    QFile broken(dir.path() + QStringLiteral("/FR_Music_btn_2.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a png");
    broken.close();
    skins.ApplySkin(&host);
    EXPECT_EQ(music->NormalImage().pixel(5, 5), french.pixel(5, 5));
    EXPECT_EQ(*music->StatePicture(1), ControlArt(QStringLiteral("MusicLibrary.Move")));
}

TEST_F(Skins, DarkStyleItemKeepsTheLightStyle) {
    auto* blue = add<QAction>(&owner, "ItemSkinBlue");
    auto* black = add<QAction>(&owner, "ItemSkinBlack");
    blue->setCheckable(true);
    black->setCheckable(true);
    black->setChecked(true); // as the menu checks a clicked item
    skins.SelectionColor = Qt::red;
    skins.SelectSkin(1, &owner);
    EXPECT_TRUE(blue->isChecked());
    EXPECT_FALSE(black->isChecked());
    EXPECT_EQ(skins.SelectionColor, QColor(124, 207, 255));
    EXPECT_FALSE(skins.IsBlackSkin());
    // Another window's menu is none of the skin's business.
    QWidget other;
    auto* otherBlack = add<QAction>(&other, "ItemSkinBlack");
    otherBlack->setCheckable(true);
    otherBlack->setChecked(true);
    skins.UpdateSkinMenu(&other);
    EXPECT_TRUE(otherBlack->isChecked());
}

// A combo box's popup frame carries a style sheet of its own, so that the
// rules the style sheet engine works out for it go with it (else they stay
// behind under its address once its window closes); it still opens, and the
// keys still choose in it.
TEST_F(Skins, ComboPopupsCarryTheirOwnSheetAndStillChoose) {
    TFormUnlisted form;
    auto* box = add<QComboBox>(&form, "ComboBoxChoice");
    box->addItems({QStringLiteral("one"), QStringLiteral("two")});
    skins.ApplySkin(&form);
    QWidget* popup = box->view()->parentWidget();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup, static_cast<QWidget*>(box));
    EXPECT_FALSE(popup->styleSheet().isEmpty());
    // It looks as it did without a sheet of its own.
    popup->resize(120, 60);
    const QImage withSheet = popup->grab().toImage();
    const QString sheet = popup->styleSheet();
    popup->setStyleSheet(QString());
    const QImage withoutSheet = popup->grab().toImage();
    popup->setStyleSheet(sheet);
    EXPECT_EQ(withSheet, withoutSheet);
    form.show();
    box->showPopup();
    QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), wctest::kWaitBoundMs);
    const QImage shown = wctest::grabWhen(
        *popup, [](const QImage& shot) { return wctest::distinctColours(shot, shot.rect()) > 2; });
    shown.save(wctest::screenshotPath(QStringLiteral("SkinnedComboPopup.png")));
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(box->currentText(), QStringLiteral("two"), wctest::kWaitBoundMs);
    EXPECT_FALSE(box->view()->isVisible());
}

// The line edits inside spin boxes and editable combo boxes carry a sheet of
// their own too: they look as before and still take what is typed.
TEST_F(Skins, EditsInsideBoxesCarryTheirOwnSheetAndStillTakeWhatIsTyped) {
    TFormUnlisted form;
    auto* layout = new QVBoxLayout(&form);
    auto* spin = add<QSpinBox>(&form, "SpinEditValue");
    spin->setRange(0, 500);
    spin->setProperty("SkinSection", QStringLiteral("EDIT"));
    auto* edit = add<QComboBox>(&form, "ComboBoxEdit");
    edit->setEditable(true);
    edit->addItems({QStringLiteral("one"), QStringLiteral("two")});
    auto* after = add<QLineEdit>(&form, "EditAfter");
    for (QWidget* w : std::initializer_list<QWidget*>{spin, edit, after})
        layout->addWidget(w);
    skins.ApplySkin(&form);
    QLineEdit* inner = spin->findChild<QLineEdit*>();
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(edit->lineEdit(), nullptr);
    for (QLineEdit* part : {inner, edit->lineEdit()}) {
        EXPECT_FALSE(part->styleSheet().isEmpty());
        // The box looks as it did without a sheet on the part.
        QWidget* box = part->parentWidget();
        const QImage withSheet = box->grab().toImage();
        const QString sheet = part->styleSheet();
        part->setStyleSheet(QString());
        const QImage withoutSheet = box->grab().toImage();
        part->setStyleSheet(sheet);
        EXPECT_EQ(withSheet, withoutSheet) << box->objectName().toStdString();
    }
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, wctest::waitBoundMs()));
    spin->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(spin->hasFocus(), wctest::kWaitBoundMs);
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QStringLiteral("42"));
    QTest::keyClick(spin, Qt::Key_Tab);
    EXPECT_EQ(spin->value(), 42);
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("three"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->currentText(), QStringLiteral("three"));
    form.grab().save(wctest::screenshotPath(QStringLiteral("SkinnedEditsInsideBoxes.png")));
}

TEST(ImageLists, EveryPictureTheWindowsUseIsShippedAndAHoleStaysEmpty) {
    const std::pair<TImageList, std::vector<int>> used[] = {
        {TImageList::AlphaImageList16x16, {3, 8, 9, 11, 12, 20, 21, 24}},
        {TImageList::AlphaImageList24x24, {26}},
        {TImageList::TimeLineBitmaps32, {41, 42}},
        {TImageList::ImageListLayerIcons, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}}};
    for (const auto& [list, indexes] : used)
        for (int i : indexes)
            EXPECT_FALSE(ImageListPicture(list, i).isNull()) << ImageListName(list) << " " << i;
    EXPECT_EQ(ImageListPicture(TImageList::ImageListLayerIcons, 0).size(), QSize(24, 24));
    // The two check marks differ (a mask frame shows which is ticked).
    EXPECT_NE(ImageListPicture(TImageList::AlphaImageList16x16, 20),
              ImageListPicture(TImageList::AlphaImageList16x16, 21));

    // The bitmap list: the marker at 41, empty slots before it.
    TBitmap32List& bitmaps = TimeLineBitmaps32();
    ASSERT_EQ(bitmaps.Count(), 43);
    EXPECT_EQ(bitmaps.Bitmap(41)->Width(), 9);
    EXPECT_TRUE(bitmaps.Bitmap(0)->Empty());

    // A slot the folder lacks: nothing painted, one log line.
    QTemporaryDir logDir;
    AppLog->AppDataPath = logDir.path() + QLatin1Char('/');
    QImage canvas(30, 30, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        DrawImageListPicture(p, TImageList::ImageListLayerIcons, 77, canvas.rect());
        DrawImageListPicture(p, TImageList::ImageListLayerIcons, 77, canvas.rect());
    }
    for (int y = 0; y < 30; y += 7)
        for (int x = 0; x < 30; x += 7)
            ASSERT_EQ(canvas.pixel(x, y), qRgb(255, 255, 255));
    QFile log(AppLog->LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QStringLiteral("ImageListLayerIcons.77")), 1);
    AppLog->AppDataPath.clear();
}

#include "ActionsSkinsTest.moc"
