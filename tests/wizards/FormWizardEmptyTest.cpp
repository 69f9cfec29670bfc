// The empty-template wizard over the shipped empty templates (copied into a
// catalogue of the test's own), pictures the tests draw and clips the ffmpeg
// tool makes: the photos and videos page (sorting with 64-bit sizes and
// unreadable dates, moving a selection, turning a crop, replacing, videos),
// the content type and the generation's lists, the templates page (the
// catalogue's language fallback, the template's music, the preview video and
// its download from a local server, the selected row's colours), the page
// flow and the music page's template-music flag.
#include "FormWizardEmpty.h"

#include "ActionsEffects.h"
#include "ActionsShowEmptyTemplates.h"
#include "CropFrame.h"
#include "DlgCropPhoto.h"
#include "DlgCropVideo.h"
#include "DlgProgress.h"
#include "EffectsAndCropData.h"
#include "FormWizard.h"
#include "Geometry32.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "LayerFactories.h"
#include "LocalHttpServer.h"
#include "MessageAnswer.h"
#include "PanelEngine3D.h"
#include "ScreenGrab.h"
#include "ShowGenerationTestSupport.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SourceDataUtils.h"
#include "TThumbnailGrid.h"
#include "TemplateHostFake.h"
#include "TestSupport.h"
#include "TimeLineModel.h"
#include "VeyFFPlayer.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "VeyTemplatesUtils.h"
#include "VideoThumbnail.h"
#include "Waiting.h"
#include "WebLinks.h"
#include "WizardMusicList.h"
#include "WizardPhotoOrder.h"
#include "WizardPreviewRecorder.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A shipped empty template copied into Folder.
bool copyShippedTemplate(const QString& Name, const QString& Folder) {
    // Copies the plain files of the template's top folder; subfolders are left out. It gives false
    // when the template is not in the program's folder, when Folder cannot be made or when a file
    // does not copy.
    const QDir from(wctest::programDir() + QStringLiteral("/Templates/ShowsEmpty/") + Name);
    if (!from.exists() || !QDir().mkpath(Folder)) return false;
    // QFile::copy does not write over an existing file, so Folder must not already hold files of
    // these names. A failure part of the way leaves the files copied so far.
    for (const QString& file : from.entryList(QDir::Files))
        if (!QFile::copy(from.filePath(file), QDir(Folder).filePath(file))) return false;
    return true;
}

using wctest::answerMessage;

// Whether Screen shows the window's own drawing Own: on a grid of probes
// every 6 pixels outside Skip, fewer than 1 % differ.
bool wizardEmptyScreenMatches(const QImage& Own, const QImage& Screen, const QRect& Skip) {
    // A picture grabbed before the window took its new size cannot match, so a difference in size
    // ends the comparison at once.
    if (Own.size() != Screen.size()) return false;
    // Both sides go to one pixel format first, so that pixel() gives values that can be compared
    // directly.
    const QImage own = Own.convertToFormat(QImage::Format_RGB32);
    const QImage screen = Screen.convertToFormat(QImage::Format_RGB32);
    int probes = 0, differing = 0;
    for (int y = 0; y < own.height(); y += 6)
        for (int x = 0; x < own.width(); x += 6) {
            // An empty Skip rectangle contains no point, so then the whole window is probed.
            if (Skip.contains(x, y)) continue;
            ++probes;
            differing += own.pixel(x, y) != screen.pixel(x, y);
        }
    // A 1000 x 690 window gives 167 x 115 = 19205 probes: 192 differing ones pass (19200 < 19205)
    // and 193 fail. When Skip covers the whole grid there are no probes, and that counts as no
    // match.
    return probes > 0 && differing * 100 < probes;
}

// The common ground of the wizard tests: a temporary folder that also stands for the template
// catalogue, and a wizard made on request. SetUp makes no wizard; a test first writes the
// templates or settings it needs and then calls make(), because the lists are already filled when
// make() returns. The helpers act on the current wizard, so they need make() first.
class WizardEmptyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Set before a wizard exists, so that the catalogue is read from the test's own folder.
        // The folder starts empty, which suits the tests that need no template.
        WizardEmptyShowsFolderOverride() = dir.filePath(QStringLiteral("ShowsEmpty"));
        ASSERT_TRUE(QDir().mkpath(WizardEmptyShowsFolderOverride()));
    }
    void TearDown() override {
        // The wizard goes while the override still names its folder; clearing comes second so that
        // the next test starts without it.
        wizard.reset();
        WizardEmptyShowsFolderOverride().clear();
    }
    // Makes the wizard with a callback that names the catalogue's language; the string is captured
    // by value because the callback outlives this call. Called a second time it builds the new
    // wizard before the old one is destroyed, so a test that needs the old one gone first must
    // reset it itself.
    void make(const QString& Language = QStringLiteral("English")) {
        InitVideoThumbnailDecoders();
        wizard = std::make_unique<TFormWizardEmpty>(nullptr, [Language] { return Language; });
    }
    // Saves a one-coloured picture of W x H in the test's folder and returns its path. The
    // extension of Name chooses the file format, and a name used twice replaces the earlier
    // picture.
    QString picture(const QString& Name, int W, int H) {
        QImage im(W, H, QImage::Format_RGB32);
        im.fill(Qt::darkCyan);
        const QString file = dir.filePath(Name);
        EXPECT_TRUE(im.save(file));
        return file;
    }
    // Makes a clip of ffmpeg's moving test pattern, 2 seconds at 25 frames a second, so 50 frames.
    // Size is written as "320x180", and the extension of Name decides the container.
    QString clip(const QString& Name, const QString& Size) {
        const QString file = dir.filePath(Name);
        EXPECT_TRUE(
            wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("testsrc=s=%1:d=2:r=25").arg(Size),
                                    QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                   file));
        return file;
    }
    // The order is read from the wizard's Items and not from the grid, so a test that also cares
    // about the grid's captions has to compare them itself. Folder and last extension are dropped:
    // "/tmp/img2.png" gives "img2".
    QStringList names() const {
        QStringList list;
        for (const TWizardEmptyItem& item : wizard->Items)
            list << QFileInfo(item.FileName()).completeBaseName();
        return list;
    }
    // Added as a user adds them: "Add photos" and the files chosen in its dialog.
    void addPictures(const QStringList& Names) {
        // The pictures are made before the click, in the order of Names, and the chooser then just
        // hands out their paths. Names are given without an extension.
        QStringList files;
        for (const QString& n : Names)
            files << picture(n + QStringLiteral(".png"), 40, 30);
        // The wizard's own chooser is kept and put back after the click, so the replacement serves
        // this one call and a test can install its own afterwards.
        const auto chooser = wizard->SelectPhotoFiles;
        wizard->SelectPhotoFiles = [files](bool) { return files; };
        const int before = wizard->BrowserPhotos->Count();
        QTest::mouseClick(wizard->ButtonAddPhotos1, Qt::LeftButton);
        wizard->SelectPhotoFiles = chooser;
        // A failed ASSERT in a helper leaves the helper but not the test that called it, so the
        // test goes on with fewer items than it expects.
        ASSERT_EQ(wizard->BrowserPhotos->Count(), before + Names.size());
    }
    // Replaces the selection by the rows given, counted from 0. The tests that look at the move
    // buttons call UpdateComponents(true) afterwards, so that the buttons follow a selection made
    // from code.
    void select(std::initializer_list<int> Indexes) {
        wizard->BrowserPhotos->ClearSelection();
        for (int i : Indexes)
            wizard->BrowserPhotos->AddToSelection(i);
    }

    // Declared before the wizard, so that it is destroyed after it and the folder outlives the
    // window that uses its files.
    QTemporaryDir dir;
    std::unique_ptr<TFormWizardEmpty> wizard;
};

// ---- photos and videos page ------------------------------------------------------------

TEST_F(WizardEmptyTest, NamesSortNaturallyWithoutCaseAndUnderscores) {
    // The folders differ and the result is still 0: the file name alone is compared, with the
    // underscore taken as a space.
    EXPECT_EQ(WizardCompareFileNames(QStringLiteral("/x/a_b.jpg"), QStringLiteral("/y/a b.jpg")), 0);
    EXPECT_EQ(WizardCompareFileNames(QStringLiteral("/x/IMG1.jpg"), QStringLiteral("/y/img1.jpg")), 0);
    make();
    // Added in a mixed order that is neither the natural nor the alphabetical one. Alphabetically
    // "img10" would come before "img2"; the natural order compares the numbers 2 and 10.
    addPictures({QStringLiteral("img10"), QStringLiteral("img2"), QStringLiteral("img1")});
    wizard->ItemSort2->trigger();
    EXPECT_EQ(names(), (QStringList{"img1", "img2", "img10"}));
    EXPECT_EQ(wizard->LabelSort2->text(), CAPTION_WIZARD_SORT_2);
    // The ticked order clicked again turns the direction round.
    wizard->ItemSort2->trigger();
    EXPECT_TRUE(wizard->ItemSortAB2->isChecked());
    EXPECT_EQ(names(), (QStringList{"img10", "img2", "img1"}));
    // Files added later join in that order.
    wizard->SelectPhotoFiles = [this](bool) {
        // The two files arrive in rising order, while the list stands in falling order by now. 20
        // has to go before 10, and 3 between 10 and 2, so simply appending them would show.
        return QStringList{picture(QStringLiteral("img3.png"), 40, 30),
                           picture(QStringLiteral("img20.png"), 40, 30)};
    };
    // False means adding. True, as in the replacing test below, swaps the selected item for one
    // file.
    wizard->AddPhotos(false);
    EXPECT_EQ(names(), (QStringList{"img20", "img10", "img3", "img2", "img1"}));
}

// Sizes of 2 GiB and more are no longer taken for negative numbers, and a
// date that does not read sorts first.
TEST_F(WizardEmptyTest, SizesSortAs64BitNumbersAndUnreadableDatesFirst) {
    make();
    addPictures({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // As signed 32-bit numbers 3000000000 would read as -1294967296 and 2147483648 as -2147483648,
    // which would give the order c, a, b. With 64 bits it is 5, 2147483648, 3000000000, so b, c,
    // a.
    wizard->Items[0].Size = QStringLiteral("3000000000");
    wizard->Items[1].Size = QStringLiteral("5");
    wizard->Items[2].Size = QStringLiteral("2147483648");
    wizard->ItemSort4->trigger();
    EXPECT_EQ(names(), (QStringList{"b", "c", "a"}));
    // The list stands as b, c, a after the sort by size, so index 1 is now c, and c is the one
    // expected first.
    wizard->Items[1].Date = QStringLiteral("not a date");
    wizard->ItemSort3->trigger();
    EXPECT_EQ(names().first(), QStringLiteral("c"));
    // The grid's captions moved with the lists.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QFileInfo(wizard->BrowserPhotos->Item(i).FileName).completeBaseName(), names()[i]);
}

// Both moves shift each selected item by one place, except a block that already touches the end it
// is heading for. The second and third part of the test go on from the order the first one left.
TEST_F(WizardEmptyTest, MovingASelectionLeavesBlocksAtTheEndsWhereTheyAre) {
    make();
    addPictures({"p0", "p1", "p2", "p3", "p4"});
    // Rows 0 and 1 form a block at the front and have nowhere to go; p3 changes places with p2.
    // The selection follows the pictures, so it becomes 0, 1, 2.
    select({0, 1, 3});
    wizard->UpdateComponents(true);
    EXPECT_TRUE(wizard->ButtonMoveImage1->isEnabled());
    wizard->MoveImagesBack();
    EXPECT_EQ(names(), (QStringList{"p0", "p1", "p3", "p2", "p4"}));
    EXPECT_EQ(wizard->SelectedItems(), (std::vector<int>{0, 1, 2}));
    // Rows 3 and 4 now hold p2 and p4, a block at the far end. Forward is greyed, and calling it
    // directly must change nothing either.
    select({3, 4});
    wizard->UpdateComponents(true);
    EXPECT_FALSE(wizard->ButtonMoveImage2->isEnabled());
    EXPECT_TRUE(wizard->ButtonMoveImage1->isEnabled());
    wizard->MoveImagesForward();
    EXPECT_EQ(names(), (QStringList{"p0", "p1", "p3", "p2", "p4"}));
    // With the whole list selected one block touches both ends, so neither direction is offered.
    select({0, 1, 2, 3, 4});
    wizard->UpdateComponents(true);
    EXPECT_FALSE(wizard->ButtonMoveImage1->isEnabled());
    EXPECT_FALSE(wizard->ButtonMoveImage2->isEnabled());
}

// One turn maps the crop's corners into the turned picture: the new left is the old top (0.2), the
// new top is 1 - the old right (0.5), the new right is the old bottom (0.6) and the new bottom is
// 1 - the old left (0.9). Four turns must bring back the rectangle, the rotation, the proportion
// and the thumbnail.
TEST_F(WizardEmptyTest, TurningAPhotoTurnsItsCropProportionAndThumbnail) {
    make();
    ASSERT_TRUE(wizard->AddPhoto(-1, false, picture(QStringLiteral("wide.png"), 160, 90)));
    TCropInfo crop;
    crop.Rect = TFloatRect{0.1f, 0.2f, 0.5f, 0.6f};
    // The proportion has to turn with the picture: index 4 becomes 6 after one turn and is 4 again
    // after four.
    crop.ProportionIndex = 4;
    wizard->Items[0].CropInfo = CropInfoToString(crop);
    const QSize thumb = wizard->BrowserPhotos->Item(0).Picture.size();
    // Cleared here, so that the flag checked below can come from the turn alone and not from
    // adding the photo.
    wizard->ModifiedWizard = false;
    wizard->RotateItem(0);
    EXPECT_TRUE(wizard->ModifiedWizard);
    const TCropInfo turned = CropInfoFromString(wizard->Items[0].CropInfo);
    EXPECT_NEAR(turned.Rect.Left, 0.2, 1e-6);
    EXPECT_NEAR(turned.Rect.Top, 0.5, 1e-6);
    EXPECT_NEAR(turned.Rect.Right, 0.6, 1e-6);
    EXPECT_NEAR(turned.Rect.Bottom, 0.9, 1e-6);
    EXPECT_EQ(turned.Rotation, 90);
    EXPECT_EQ(turned.ProportionIndex, 6);
    EXPECT_EQ(wizard->BrowserPhotos->Item(0).Picture.size(), thumb.transposed());
    // Three more turns make 360 degrees, which is stored as 0 and not as 360.
    for (int i = 0; i < 3; ++i)
        wizard->RotateItem(0);
    const TCropInfo back = CropInfoFromString(wizard->Items[0].CropInfo);
    EXPECT_NEAR(back.Rect.Left, 0.1, 1e-6);
    EXPECT_NEAR(back.Rect.Bottom, 0.6, 1e-6);
    EXPECT_EQ(back.Rotation, 0);
    EXPECT_EQ(back.ProportionIndex, 4);
    EXPECT_EQ(wizard->BrowserPhotos->Item(0).Picture.size(), thumb);
}

TEST_F(WizardEmptyTest, ReplacingAStyledPhotoByADoubleClickDropsItsStyleCropAndStrength) {
    make();
    addPictures({QStringLiteral("a"), QStringLiteral("b")});
    // The item gets a value in each style field, so that a field the replacement forgets shows up
    // as text left over from the old picture.
    TWizardEmptyItem& styled = wizard->Items[1];
    styled.Effects1 = QStringLiteral("sepia");
    styled.Effects2 = QStringLiteral("bright");
    styled.PresetName = QStringLiteral("old");
    styled.Opacity = QStringLiteral("90");
    styled.CropInfo = QStringLiteral("0.1||0.1||0.9||0.9||0||-1||0||-1||-1");
    const QString other = picture(QStringLiteral("new.png"), 50, 50);
    wizard->SelectPhotoFiles = [&](bool Multi) {
        // Replacing takes the place of one item, so the chooser must be asked for a single file.
        EXPECT_FALSE(Multi);
        return QStringList{other};
    };
    wizard->BrowserPhotos->SetSelectedIndex(1);
    wizard->AddPhotos(true);
    ASSERT_EQ(wizard->Items.size(), 2u);
    // Looked up again after the replacement: a reference into Items need not stay valid when the
    // list is changed.
    const TWizardEmptyItem& item = wizard->Items[1];
    EXPECT_EQ(item.Entry, QStringLiteral("photo=") + other);
    for (const QString& s : {item.Effects1, item.Effects2, item.PresetName, item.CropInfo})
        EXPECT_TRUE(s.isEmpty()) << s.toStdString();
    // Opacity goes back to the full value "255", whereas the other style fields become empty.
    EXPECT_EQ(item.Opacity, QStringLiteral("255"));
    // A picture of 50 x 50 keeps its size as a thumbnail; it is not enlarged.
    EXPECT_EQ(wizard->BrowserPhotos->Item(1).Picture.size(), QSize(50, 50));
}

TEST_F(WizardEmptyTest, VideosAddWithAFrameAndTheirThumbnailIsCutAndTurned) {
    make();
    const QString video = clip(QStringLiteral("clip.mp4"), QStringLiteral("320x180"));
    // A file that is not there is refused and leaves no empty item behind: the clip added next is
    // found at index 0.
    EXPECT_FALSE(
        wizard->AddVideo(-1, picture(QStringLiteral("still.png"), 30, 30) + QStringLiteral(".missing")));
    ASSERT_TRUE(wizard->AddVideo(-1, video));
    EXPECT_EQ(wizard->Items[0].Entry, QStringLiteral("video=") + video);
    // The 320 x 180 frame is scaled by 0.4 to a width of 128, which gives a height of 72.
    EXPECT_EQ(wizard->BrowserPhotos->Item(0).Picture.size(), QSize(128, 72));
    EXPECT_EQ(wizard->GetFirstVideoIndex(), 0);
    // -1 stands for "none": the list holds a video and no photo.
    EXPECT_EQ(wizard->GetFirstPhotoIndex(), -1);
    const std::unique_ptr<TBitmap32> preview = wizard->GetFirstVideoPreview();
    ASSERT_TRUE(preview);
    // The preview is 1024 wide although the clip is 320, so it is not simply the frame in its own
    // size.
    EXPECT_EQ(preview->Width(), 1024);
    TCropInfo crop;
    // The left half of the 128 x 72 thumbnail is 64 x 72, and the turn by 90 degrees makes it 72 x
    // 64. The crop is thus cut from the unturned frame first.
    crop.Rect = TFloatRect{0, 0, 0.5f, 1};
    crop.Rotation = 90;
    const QImage cut = WizardEmptyVideoThumbnail(video, CropInfoToString(crop));
    EXPECT_EQ(cut.size(), QSize(72, 64));
}

// The crop dialogs run from the grid: the photo's dialog shows the photo as
// the grid shows it (turned), and the frame chosen there becomes the item's
// crop and its thumbnail; a video's frame cuts its thumbnail, which then
// turns with the item.
TEST_F(WizardEmptyTest, CroppingThroughTheDialogsStoresTheCropAndCutsTheThumbnail) {
    make();
    // Left half red, right half blue.
    QImage halves(200, 100, QImage::Format_RGB32);
    halves.fill(Qt::blue);
    {
        QPainter p(&halves);
        p.fillRect(0, 0, 100, 100, Qt::red);
    }
    const QString photo = dir.filePath(QStringLiteral("halves.png"));
    ASSERT_TRUE(halves.save(photo));
    ASSERT_TRUE(wizard->AddPhoto(-1, false, photo));
    ASSERT_TRUE(wizard->AddVideo(-1, clip(QStringLiteral("crop.mp4"), QStringLiteral("320x180"))));
    // Both items are turned before they are cropped, because the two dialogs differ in this: the
    // photo's works on the turned picture and the video's on the unturned frame.
    wizard->RotateItem(0);
    wizard->RotateItem(1);
    const QImage turned = wizard->BrowserPhotos->Item(0).Picture;
    ASSERT_GT(turned.height(), turned.width());
    // A point in the middle of the upper half, well away from the border between red and blue. The
    // colour is read from the grid instead of being written down here, so the test does not depend
    // on the direction of the turn.
    const QColor topOfTurned = turned.pixelColor(turned.width() / 2, turned.height() / 4);

    // The photo: the top half of the turned picture.
    TFloatRect applied{};
    QSize shownPicture;
    // Set up before CropItem, because that call returns only when the dialog has closed. The
    // callback gives false for a window that is not the crop dialog and does its work when the
    // right one is there.
    wctest::whenModalShown([&](QWidget* w) {
        auto* dialog = qobject_cast<TFormCropPhoto*>(w);
        if (!dialog) return false;
        // The frame is read before it is changed: it covers the whole picture at first, so its
        // sides give the size of the picture shown.
        const TFloatRect whole = dialog->Crop->Frame();
        shownPicture = QSize(qRound(whole.Right - whole.Left), qRound(whole.Bottom - whole.Top));
        dialog->Crop->SetRelativeFrame(FloatRect(0, 0, 1, 0.5f));
        dialog->ButtonSave->click();
        // Read after the click, while the dialog object still exists. It is the rectangle the
        // dialog itself arrived at, and the stored crop is compared with it more strictly (1e-6)
        // than with the half asked for (1e-3).
        applied = dialog->ALayerLocation;
        return true;
    });
    wizard->ModifiedWizard = false;
    wizard->CropItem(0);
    EXPECT_EQ(shownPicture, QSize(100, 200)) << "the dialog shows the turned photo";
    EXPECT_TRUE(wizard->ModifiedWizard);
    const TCropInfo photoCrop = CropInfoFromString(wizard->Items[0].CropInfo);
    EXPECT_NEAR(photoCrop.Rect.Top, 0, 1e-3);
    EXPECT_NEAR(photoCrop.Rect.Bottom, 0.5, 1e-3);
    EXPECT_NEAR(photoCrop.Rect.Right, applied.Right, 1e-6);
    // Cropping must keep the turn the item already had; losing it would show the photo lying on
    // its side again.
    EXPECT_EQ(photoCrop.Rotation, 90);
    const QImage cutPhoto = wizard->BrowserPhotos->Item(0).Picture;
    // The upper half of 100 x 200 is 100 x 100, so the cut thumbnail is square up to rounding.
    EXPECT_NEAR(double(cutPhoto.width()) / cutPhoto.height(), 1.0, 0.02);
    // The centre of the cut picture is the point sampled above in the turned one. The other colour
    // here would mean that the wrong half was cut.
    EXPECT_EQ(cutPhoto.pixelColor(cutPhoto.width() / 2, cutPhoto.height() / 2), topOfTurned);

    // The video: its left half, the frame not turned in the dialog.
    TFloatRect videoApplied{};
    wctest::whenModalShown([&](QWidget* w) {
        auto* dialog = qobject_cast<TFormCropVideo*>(w);
        if (!dialog) return false;
        // The save button is enabled some time after the dialog opens, and click() on a disabled
        // button does nothing, so the callback waits for it before setting the frame.
        if (!wctest::waitFor([dialog] { return dialog->ButtonSave->isEnabled(); })) return false;
        dialog->Crop->SetRelativeFrame(FloatRect(0, 0, 0.5f, 1));
        dialog->ButtonSave->click();
        videoApplied = dialog->ALayerLocation;
        return true;
    });
    wizard->ModifiedWizard = false;
    wizard->CropItem(1);
    EXPECT_TRUE(wizard->ModifiedWizard);
    const TCropInfo videoCrop = CropInfoFromString(wizard->Items[1].CropInfo);
    // The right edge and not the bottom one is halved: the video's rectangle is stored for the
    // unturned frame, with the 90 degrees kept beside it.
    EXPECT_NEAR(videoCrop.Rect.Right, 0.5, 1e-3);
    EXPECT_NEAR(videoCrop.Rect.Bottom, videoApplied.Bottom, 1e-6);
    EXPECT_EQ(videoCrop.Rotation, 90);
    // 128 x 72 cut to 64 x 72, then turned.
    EXPECT_EQ(wizard->BrowserPhotos->Item(1).Picture.size(), QSize(72, 64));
}

// The first part counts wide and tall pictures into a content type; the second uses the seven
// items of the last case to check which style goes to the generation for each item.
TEST_F(WizardEmptyTest, ContentTypeAndTheGenerationsLists) {
    make();
    struct Case {
        int wide, tall;
        const char* value;
    };
    // Six tall pictures give no type though they are all alike, and seven give "Vert90". Five wide
    // ones of seven are about 71 %, which gives "Horiz70".
    for (const Case c : {Case{0, 6, ""}, Case{0, 7, "Vert90"}, Case{5, 2, "Horiz70"}}) {
        // Items and the grid are two lists that run in step, so both are emptied before the next
        // case.
        wizard->Items.clear();
        wizard->BrowserPhotos->Clear();
        // The sizes sit on either side of the limit: 109 x 100 counts as wide, while 108 x 100
        // still counts as tall.
        for (int i = 0; i < c.wide; ++i)
            wizard->AddPhoto(-1, false, picture(QStringLiteral("w%1.png").arg(i), 109, 100));
        for (int i = 0; i < c.tall; ++i)
            wizard->AddPhoto(-1, false, picture(QStringLiteral("t%1.png").arg(i), 108, 100));
        EXPECT_EQ(wizard->GetTrackingContentTypeValue(), QLatin1String(c.value)) << c.wide << "/" << c.tall;
    }
    // An item's own effect wins over the wizard's default, so item 0 gives "own" and item 1, which
    // has none, gives "default".
    wizard->Items[0].Effects1 = QStringLiteral("own");
    wizard->Items[0].Opacity = QStringLiteral("100");
    wizard->EffectsDataDef1 = QStringLiteral("default");
    QStringList files, crops, e1, e2, opacity;
    // A null pointer is accepted for a list the caller does not want, here the second effects.
    wizard->GetSelectedFiles(&files, &crops, &e1, nullptr, &opacity);
    EXPECT_EQ(files.size(), 7);
    EXPECT_TRUE(files[0].startsWith(QLatin1String("photo=")));
    EXPECT_EQ(e1[0], QStringLiteral("own"));
    EXPECT_EQ(e1[1], QStringLiteral("default"));
    EXPECT_EQ(opacity[0], QStringLiteral("100"));
    wizard->TemplateSpecInfo = QStringLiteral("nofilters;");
    // The style lists are only added to: the generation hands in new ones.
    e1.clear();
    opacity.clear();
    wizard->GetSelectedFiles(&files, &crops, &e1, &e2, &opacity);
    // With "nofilters;" the lists still get an entry for each item, but an empty one, so index i
    // goes on meaning item i.
    EXPECT_EQ(e1.size(), 7);
    EXPECT_TRUE(e1[0].isEmpty() && e2[0].isEmpty() && opacity[0].isEmpty());
}

TEST_F(WizardEmptyTest, ClearingAsksFirstAndDeletingTakesTheSelection) {
    make();
    addPictures({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Rows 0 and 2 are not neighbours. Deleting the first moves the rest up, and c must still be
    // the second one taken, which leaves b.
    select({0, 2});
    wizard->DeletePhotos();
    EXPECT_EQ(names(), QStringList{QStringLiteral("b")});
    QString asked;
    // The answer is arranged before ClearPhotos, since the question is modal and the call would
    // otherwise wait for a user. The text asked is kept for the check below.
    answerMessage(mbNo, &asked);
    wizard->ClearPhotos();
    EXPECT_EQ(asked, MSG_QUE_CLEAR_WIZARD_EMPTY);
    EXPECT_EQ(wizard->Items.size(), 1u);
    answerMessage(mbYes, nullptr);
    wizard->ClearPhotos();
    EXPECT_TRUE(wizard->Items.empty());
    EXPECT_EQ(wizard->BrowserPhotos->Count(), 0);
}

// ---- templates page ---------------------------------------------------------------------

class WizardEmptyTemplates : public WizardEmptyTest {
protected:
    // Writes a template folder with the two files the catalogue tests rely on, a preview picture
    // and Info.txt. It must run before make(). The picture's pixels are not set, as the tests look
    // at its size and not at what it shows.
    void writeTemplate(const QString& Folder, const QByteArray& Info) {
        const QString path = WizardEmptyShowsFolderOverride() + QLatin1Char('/') + Folder;
        ASSERT_TRUE(QDir().mkpath(path));
        QImage(320, 180, QImage::Format_RGB32).save(path + QStringLiteral("/Preview.jpg"));
        ASSERT_TRUE(wctest::writeFileBytes(path + QStringLiteral("/Info.txt"), Info));
    }
};

// A has a section for the language asked for, but one without a name, and the English section is
// then used as a whole: the ID is E1 and the text "en", not R1 and "ru". C has no ID and D no
// files at all, so neither is listed.
TEST_F(WizardEmptyTemplates, CatalogueFallsBackToEnglishAndSkipsIncompleteFolders) {
    writeTemplate(QStringLiteral("A"), "[Russian]\nID=R1\nText1=ru\n[English]\nID=E1\nName=Alpha\nText1=en\n"
                                       "Text2=t2\nSpecInfo=nofilters;\n");
    writeTemplate(QStringLiteral("B"), "[English]\nID=E2\nName=Beta\n");
    writeTemplate(QStringLiteral("C"), "[English]\nName=No id\n");
    ASSERT_TRUE(QDir().mkpath(WizardEmptyShowsFolderOverride() + QStringLiteral("/D")));
    make(QStringLiteral("Russian"));
    EXPECT_EQ(wizard->TemplatesNamesList, (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(wizard->TemplatesIDList, (QStringList{"E1", "E2"}));
    EXPECT_EQ(wizard->TemplatesText1List[0], QStringLiteral("en"));
    EXPECT_EQ(wizard->TemplatesSpecInfoList[0], QStringLiteral("nofilters;"));
    // B's Info.txt has no version, and the lowest tier's word takes its place.
    EXPECT_EQ(wizard->TemplatesVersionList[1], EditionTierWord(0));
    // The folder is kept with a backslash at its end, so a file name can be put directly after it.
    EXPECT_EQ(wizard->TemplatesList[0], QStringLiteral("A\\"));
    // 320 x 180 brought to a width of 120 gives a height of 67.5, rounded up to 68.
    EXPECT_EQ(wizard->TemplatesPreviewList[0].size(), QSize(120, 68));
    // The first template is selected once the list is built.
    EXPECT_EQ(wizard->SelectedTemplate(), 0);
}

TEST_F(WizardEmptyTemplates, TheTemplatesMusicLosesRepeatsAndEndsSixSecondsEarly) {
    writeTemplate(QStringLiteral("A"), "[English]\nID=E1\nName=Alpha\n");
    make();
    // The wizard's own working list is filled by hand, so the cuts and repeats are exactly those
    // the test needs and no music file has to exist.
    TTrackList& tracks = *wizard->TempTrackList;
    // Builds a track with the given length and cut end in milliseconds; the list takes ownership
    // of it.
    auto add = [&](const char* File, int64_t Duration, int64_t CutEnd) {
        auto t = std::make_unique<TMusicTrack>(&tracks);
        t->FileName = QLatin1String(File);
        t->Duration = Duration;
        t->CutEnd = CutEnd;
        tracks.AddTrack(std::move(t), true);
    };
    add("/m/One.mp3", 200000, 150000);
    add("/m/one.MP3", 200000, 200000);
    add("/m/two.mp3", 200000, 196000);
    add("/m/One.mp3", 200000, 200000);
    // One.mp3 and the one.MP3 right after it count as the same file, letter case aside, and become
    // one track. The last One.mp3 stays because another track lies between them, so three of the
    // four are left.
    wizard->RemoveDoubleTracksAndCuts();
    ASSERT_EQ(tracks.Count(), 3);
    // The cut at 150000 is gone: the end is the length less six seconds, 200000 - 6000 = 194000.
    // Track two, which was cut at 196000, keeps its end.
    EXPECT_EQ(tracks.GetTrack(0)->CutEnd, 194000);
    EXPECT_EQ(tracks.GetTrack(1)->CutEnd, 196000);
    EXPECT_EQ(tracks.GetTrack(2)->FileName, QStringLiteral("/m/One.mp3"));
    // Given an empty name, the titles are built from the selected template's name, "Alpha".
    // Several tracks are numbered from 1; a single one gets no number.
    wizard->CheckTrackNames(QString());
    const QString base = QStringLiteral("Alpha - ") + CAPTION_TRACK_NAMES_FROM_TEMPLATE;
    EXPECT_EQ(tracks.GetTrack(2)->Title, base + QStringLiteral(" 3"));
    // Deleted from the back, so that index 1 still means the same track after the first deletion.
    tracks.DelTrack(2);
    tracks.DelTrack(1);
    wizard->CheckTrackNames(QString());
    EXPECT_EQ(tracks.GetTrack(0)->Title, base);
}

TEST_F(WizardEmptyTemplates, SelectedRowWearsTheGradient) {
    writeTemplate(QStringLiteral("A"), "[English]\nID=E1\nName=Alpha\n");
    writeTemplate(QStringLiteral("B"), "[English]\nID=E2\nName=Beta\n");
    make();
    QPalette pal = wizard->ListBoxTemplates->palette();
    // The base colour is set to white, so that the colour expected of an unselected row does not
    // depend on the system's theme.
    pal.setColor(QPalette::Base, Qt::white);
    wizard->ListBoxTemplates->setPalette(pal);
    wizard->show();
    ASSERT_TRUE(wctest::waitFor([&] { return wizard->ListBoxTemplates->isVisible(); }));
    const QRect row = wizard->ListBoxTemplates->visualItemRect(wizard->ListBoxTemplates->item(0));
    // The viewport is grabbed and not the whole list, because visualItemRect counts in the
    // viewport's coordinates.
    const QImage shot = wizard->ListBoxTemplates->viewport()->grab().toImage();
    // Sampled 4 pixels from the right edge, away from the start of the row with its content, once
    // in the first and once in the last pixel line of the row.
    const QColor top = shot.pixelColor(row.right() - 4, row.top());
    const QColor bottom = shot.pixelColor(row.right() - 4, row.bottom());
    // The distances of the three channels are added up and must stay below 20: 6 off in each
    // channel (18) passes, 7 in each (21) does not. This leaves room for the gradient's first step
    // and for rounding.
    EXPECT_LT(std::abs(top.red() - 0x9A) + std::abs(top.green() - 0xEA) + std::abs(top.blue() - 0xFD), 20);
    EXPECT_LT(
        std::abs(bottom.red() - 0x48) + std::abs(bottom.green() - 0x9D) + std::abs(bottom.blue() - 0xF2), 20);
    const QRect other = wizard->ListBoxTemplates->visualItemRect(wizard->ListBoxTemplates->item(1));
    EXPECT_EQ(shot.pixelColor(other.right() - 4, other.center().y()), QColor(Qt::white));
}

// The preview video comes from the template server the first time it is
// played; without an identity, a tier or a server nothing is asked for.
class WizardEmptyPreviewVideo : public WizardEmptyTemplates {
protected:
    // The sink is replaced by one that does nothing, so a clip that fails to open is judged by the
    // player's state and not by a report.
    void SetUp() override {
        WizardEmptyTemplates::SetUp();
        TMyFFPlayer::SetOpenErrorSink([](const QString&) {});
    }
    void TearDown() override {
        // The base goes first: it destroys the wizard together with its player, and only then are
        // the default links and the sink put back.
        WizardEmptyTemplates::TearDown();
        SetWebLinks(DefaultWebLinks(QString()));
        TMyFFPlayer::SetOpenErrorSink(nullptr);
    }
    // Declared before the server, whose handler uses it, so that it is made earlier and destroyed
    // later than the server.
    wctest::FileSite site;
    wctest::LocalHttpServer server{[this](const wctest::HttpRequest& R) { return site.answer(R); }};
};

// Three calls of one method are followed here: the first fetches the file and starts it, the
// second pauses it and the third plays on.
TEST_F(WizardEmptyPreviewVideo, FirstPlayDownloadsThenPlaysAndPauses) {
    writeTemplate(QStringLiteral("A"), "[English]\nID=E1\nVersion=BRONZE\nName=Alpha\n");
    // 320 x 240 is 4:3, unlike the 16:9 still picture, so a panel that kept the still's shape
    // would be noticed below.
    const QString video = clip(QStringLiteral("preview.avi"), QStringLiteral("320x240"));
    QFile f(video);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The address is put together from the template's ID and version by the program's own
    // function, so the site offers the file under the name the wizard asks for.
    site.set("/data/vistaloom/templates/video-preview/" +
                 ShowTemplatePackageName(QStringLiteral("E1"), QStringLiteral("BRONZE")).toLatin1() + ".avi",
             f.readAll());
    SetWebLinks(DefaultWebLinks(server.url(QStringLiteral("/"))));
    make();
    wizard->show();
    wizard->OpenPlayerFileTemplate(true);
    // The download is kept in the template's own folder. SelectedTemplateFolder() ends with a
    // separator, so the name follows directly.
    EXPECT_TRUE(QFileInfo(wizard->SelectedTemplateFolder() + QStringLiteral("PreviewVideo.avi")).isFile());
    ASSERT_TRUE(wizard->FFmpegPlayer->Opening());
    EXPECT_TRUE(wizard->PanelPreviewVideo->isVisible());
    EXPECT_FALSE(wizard->Image32TemplatePreview->isVisible());
    // The panel takes the clip's proportions inside the preview.
    const QRect r = wizard->PanelPreviewVideo->geometry();
    // The panel is slightly smaller than the clip's area, so 1 pixel is added to the width and 2
    // to the height before the ratio is compared with 4:3.
    EXPECT_NEAR(double(r.width() + 1) / (r.height() + 2), 4.0 / 3.0, 0.05);
    // Playing starts some time after the file is opened, so the test waits for it; the pause below
    // is checked at once.
    ASSERT_TRUE(wctest::waitFor([&] { return wizard->FFmpegPlayer->Playing(); }));
    wizard->OpenPlayerFileTemplate(true);
    EXPECT_FALSE(wizard->FFmpegPlayer->Playing());
    wizard->OpenPlayerFileTemplate(true);
    EXPECT_TRUE(wctest::waitFor([&] { return wizard->FFmpegPlayer->Playing(); }));
    wizard->ClosePlayerFileTemplate();
    EXPECT_FALSE(wizard->PanelPreviewVideo->isVisible());
}

// Each case lacks exactly one of the three things the address needs, so each must be enough by
// itself to stop the request.
TEST_F(WizardEmptyPreviewVideo, NoIdentityOrNoServerAsksNothing) {
    writeTemplate(QStringLiteral("A"), "[English]\nID=E1\nName=Alpha\n");
    make();
    struct Case {
        const char* What;
        const char* ID;
        const char* Tier;
        bool Server;
    };
    for (const Case c : {Case{"no tier", "E1", "", true}, Case{"no ID", "", "BRONZE", true},
                         Case{"no server address", "E1", "BRONZE", false}}) {
        // The lists are changed after the wizard was made, so one template serves all three cases
        // and no new catalogue has to be read.
        wizard->TemplatesIDList[0] = QLatin1String(c.ID);
        wizard->TemplatesVersionList[0] = QLatin1String(c.Tier);
        SetWebLinks(DefaultWebLinks(c.Server ? server.url(QStringLiteral("/")) : QString()));
        QString asked;
        answerMessage(mbOK, &asked);
        wizard->OpenPlayerFileTemplate(true);
        EXPECT_EQ(asked, MSG_ERR_NOT_DOWNLOAD_PREVIEW_TEMPLATE) << c.What;
        EXPECT_FALSE(wizard->FFmpegPlayer->Opening()) << c.What;
    }
    // Two of the three cases had a working server address, so an empty list shows that the ID and
    // the tier are checked before a request goes out.
    EXPECT_TRUE(server.requests().empty());
}

// The site has been given no file, so the request is made and fails. The message is a different
// one from that of the previous test, where no request was possible.
TEST_F(WizardEmptyPreviewVideo, AFailedDownloadSaysSoAndLeavesTheStill) {
    writeTemplate(QStringLiteral("A"), "[English]\nID=E1\nVersion=BRONZE\nName=Alpha\n");
    SetWebLinks(DefaultWebLinks(server.url(QStringLiteral("/"))));
    make();
    QString asked;
    answerMessage(mbOK, &asked);
    wizard->OpenPlayerFileTemplate(true);
    EXPECT_EQ(asked, MSG_ERR_NOT_DWNLD_TEMPLATE);
    // Exactly one request: a failure is not tried again without the user.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(QFileInfo(wizard->SelectedTemplateFolder() + QStringLiteral("PreviewVideo.avi")).exists());
    EXPECT_FALSE(wizard->FFmpegPlayer->Opening());
    // The wizard is not shown in this test, and isVisible() would be false for each child of it.
    // isVisibleTo asks whether the panel would show if the wizard did.
    EXPECT_FALSE(wizard->PanelPreviewVideo->isVisibleTo(wizard.get()));
}

// Cancelling the download while the server has not answered: the transfer
// ends with the dialog (it held the dialog's stop flag and bar), nothing is
// written or said, and the still picture stays.
TEST_F(WizardEmptyPreviewVideo, ACancelledDownloadLeavesTheStill) {
    writeTemplate(QStringLiteral("A"), "[English]\nID=E1\nVersion=BRONZE\nName=Alpha\n");
    SetWebLinks(DefaultWebLinks(server.url(QStringLiteral("/"))));
    make();
    wizard->show();
    // The site keeps its answer back, so the download cannot finish before the cancel button is
    // reached.
    site.hold = true;
    bool cancelled = false;
    wctest::whenModalShown([&](QWidget* w) {
        auto* progress = qobject_cast<TFormProgress*>(w);
        // Cancelling waits until the request has arrived at the server. A click before that would
        // test a transfer that had not begun.
        if (!progress || !wctest::waitFor([&] { return site.held.load(); })) return false;
        progress->ButtonCancel->click();
        cancelled = true;
        return true;
    });
    wizard->OpenPlayerFileTemplate(true);
    // The held answer is released after the wizard has given up, so the server is not left waiting
    // when the test ends.
    site.hold = false;
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no message";
    const QString video = wizard->SelectedTemplateFolder() + QStringLiteral("PreviewVideo.avi");
    EXPECT_FALSE(QFileInfo::exists(video));
    // The partial file must be gone too, not just the finished one.
    EXPECT_FALSE(QFileInfo::exists(video + QStringLiteral(".part")));
    EXPECT_FALSE(wizard->FFmpegPlayer->Opening());
    EXPECT_TRUE(wizard->Image32TemplatePreview->isVisible());
    EXPECT_FALSE(wizard->PanelPreviewVideo->isVisible());
}

// ---- page flow and music ------------------------------------------------------------------

class WizardEmptyFlow : public WizardEmptyTest {
protected:
    void SetUp() override {
        // The base sets the catalogue folder, then the shipped templates are copied into it, and
        // make() comes last so that it finds them. Classic is first in the list and therefore
        // selected.
        WizardEmptyTest::SetUp();
        for (const char* name : {"Classic", "Pure colour"})
            ASSERT_TRUE(copyShippedTemplate(QLatin1String(name), WizardEmptyShowsFolderOverride() +
                                                                     QLatin1Char('/') + QLatin1String(name)));
        make();
    }
};

// Walks between the first two pages to find out when a template is read: on the first Next, not
// again for the same choice, and again after another row was chosen.
TEST_F(WizardEmptyFlow, LeavingTheTemplatesPageLoadsOnlyANewChoice) {
    ASSERT_EQ(wizard->TemplatesNamesList, (QStringList{"Classic", "Pure colour"}));
    int runs = 0;
    // The callback clicks Next from inside the progress window, that is, while the first click is
    // still being handled. Were it accepted, the template would be read a second time and the page
    // could move too far.
    wctest::whenModalShown([&](QWidget* w) {
        if (!qobject_cast<TFormProgress*>(w)) return false;
        // A second click while the first one's progress runs is dropped.
        ++runs;
        QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageImagesIndex));
    EXPECT_EQ(wizard->ActiveTemplate, WizardEmptyFolder + QStringLiteral("\\Classic"));
    EXPECT_EQ(wizard->ActiveTemplateId, QStringLiteral("WCE10001"));
    EXPECT_TRUE(wizard->FoundBaseTracksInTemplate);
    EXPECT_FALSE(wizard->ModifiedSelectTemplate);
    // Back and Next again without a new choice: nothing is read again.
    wizard->ActiveTemplateId = QStringLiteral("kept");
    QTest::mouseClick(wizard->ButtonBack, Qt::LeftButton);
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    EXPECT_EQ(wizard->ActiveTemplateId, QStringLiteral("kept"));
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageImagesIndex));
    // Another template is read when leaving the page, and the show planned
    // for the items there are.
    addPictures({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Set to zero, so that the values checked below must come from planning the show for the newly
    // chosen template.
    wizard->CountSlides = 0;
    wizard->TotalSlideShowDuration = 0;
    QTest::mouseClick(wizard->ButtonBack, Qt::LeftButton);
    QListWidget* list = wizard->ListBoxTemplates;
    // A real click on the second row, so that the choice goes the way a user's does and not
    // through a setter.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    EXPECT_EQ(wizard->ActiveTemplateUserName, QStringLiteral("Pure colour"));
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageImagesIndex));
    // Three pictures need at least three slides; the template may add slides of its own.
    EXPECT_GE(wizard->CountSlides, 3);
    EXPECT_GT(wizard->TotalSlideShowDuration, 0);
    // Page 1 lets go only with an item.
    wizard->BrowserPhotos->ClearSelection();
    for (int i = 0; i < 3; ++i)
        wizard->BrowserPhotos->AddToSelection(i);
    wizard->DeletePhotos();
    EXPECT_FALSE(wizard->ButtonNext->isEnabled());
    // The button is disabled by now, and the click must not leave the page.
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageImagesIndex));
}

// Next on the templates page reads the template under the progress window,
// whose caption is in the interface language.
TEST_F(WizardEmptyFlow, TheProgressWindowsCaptionIsInTheInterfaceLanguage) {
    // The scope has to be in place before make(), as the texts are set while the wizard is built.
    // SetUp has already made one in the former language, which make() replaces.
    wctest::LanguageScope scope(2);
    make(); // translated when made
    wizard->show();
    QString caption;
    wctest::whenModalShown([&](QWidget* w) {
        auto* progress = qobject_cast<TFormProgress*>(w);
        if (!progress) return false;
        // Read while the window is open; the window goes away when the reading is done, so nothing
        // has to be clicked here.
        caption = progress->windowTitle();
        return true;
    });
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    ASSERT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageImagesIndex));
    EXPECT_EQ(caption, QStringLiteral("Wird geladen..."));
}

// The template is usually read before any photo is added: leaving the
// photos page plans the show again, so the music page compares the music
// with the length of the show those photos make.
TEST_F(WizardEmptyFlow, TheMusicPageShowsTheLengthForThePhotosAdded) {
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    ASSERT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageImagesIndex));
    // The plan made with an empty photo list is kept as the value to compare with: the plan after
    // six pictures has to be longer in slides and in time.
    const int slidesWithoutPhotos = wizard->CountSlides;
    const double withoutPhotos = wizard->TotalSlideShowDuration;
    addPictures({"m0", "m1", "m2", "m3", "m4", "m5"});
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    ASSERT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageMusicIndex));
    EXPECT_GT(wizard->CountSlides, slidesWithoutPhotos);
    EXPECT_GT(wizard->TotalSlideShowDuration, withoutPhotos);
    // Compared exactly, since the music page has to hold the very number the wizard planned and
    // not one worked out anew.
    EXPECT_EQ(wizard->MusicBox->TotalSlideShowDuration, wizard->TotalSlideShowDuration);
}

// The first Next shows a hint and stays on the page, the second one goes on. On the last page Next
// is greyed and wears the "done" caption.
TEST_F(WizardEmptyFlow, TheTitlesPageAsksOnceToWatchThePreview) {
    wizard->SetActivePage(TFormWizardEmpty::PageTitlesAndPreviewIndex);
    wizard->show();
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageTitlesAndPreviewIndex));
    EXPECT_TRUE(wizard->PanelHint->isVisible());
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageFinishIndex));
    EXPECT_FALSE(wizard->ButtonNext->isEnabled());
    EXPECT_EQ(wizard->ButtonNext->text(), CAPTION_FINISH_DONE);
    // Once the preview was watched the first click moves on.
    QTest::mouseClick(wizard->ButtonBack, Qt::LeftButton);
    ASSERT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageTitlesAndPreviewIndex));
    // The hint is put away and the flag set by hand, because no preview is played here. With the
    // hint hidden, the single click that follows can succeed through PreviewSeen alone.
    wizard->PanelHint->hide();
    wizard->PreviewSeen = true;
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageFinishIndex));
}

// The music box and the wizard share this state: deleting the last track in the box must clear the
// wizard's flag for template music and mark the wizard as changed.
TEST_F(WizardEmptyFlow, DeletingTheTemplatesLastTrackEndsTheTemplateMusic) {
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    ASSERT_TRUE(wizard->FoundBaseTracksInTemplate);
    // The rest of the test needs the template to bring exactly one track, so that a single
    // deletion empties the list.
    ASSERT_EQ(wizard->TempTrackList->Count(), 1);
    wizard->SetActivePage(TFormWizardEmpty::PageMusicIndex);
    wizard->show();
    TWizardMusicList& box = *wizard->MusicBox;
    const TMusicTrack* t = wizard->TempTrackList->GetTrack(0);
    // The box counts the part that is played, from the cut's beginning to its end, and not the
    // length of the file.
    EXPECT_EQ(box.MusicMs(), t->CutEnd - t->CutBegin);
    wizard->ModifiedWizard = false;
    // DeleteMusic works on the current row, so the row is chosen first.
    box.ListBoxMusic->setCurrentRow(0);
    box.DeleteMusic();
    EXPECT_FALSE(wizard->FoundBaseTracksInTemplate);
    EXPECT_TRUE(wizard->ModifiedWizard);
    // Without tracks the box offers the music library in place of the list.
    EXPECT_TRUE(box.ButtonMusicLibrary->isVisible());
    EXPECT_FALSE(box.ListBoxMusic->isVisible());
}

// Leaving the parameters page generates only after a change; a generation
// that fails (here: a controller without a host window) keeps the page.
TEST_F(WizardEmptyFlow, TheParametersPageGeneratesOnlyAfterAChange) {
    // The host is empty, so a generation that is started fails. Reaching the next page with this
    // controller therefore shows that none was started.
    TActionsShowEmptyTemplates actions{TShowTemplatesHost{}};
    wizard->SetActions(&actions);
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    addPictures({"a"});
    wizard->SetActivePage(TFormWizardEmpty::PageParamsIndex);
    // Cleared after the photo was added, since adding one counts as a change and would start the
    // generation.
    wizard->ModifiedWizard = false;
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageTitlesAndPreviewIndex));
    QTest::mouseClick(wizard->ButtonBack, Qt::LeftButton);
    wizard->RadioFillBlur->click();
    EXPECT_TRUE(wizard->ModifiedWizard);
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageParamsIndex));
    // The flag stays set after the failure, so that the next try generates again instead of
    // passing the page with an old show.
    EXPECT_TRUE(wizard->ModifiedWizard);
}

// Going on editing redraws the slide previews and retimes the storyboard;
// saving as a video only redraws the previews (the save comes next).
TEST_F(WizardEmptyFlow, TheFinishButtonsRefreshTheHostBeforeClosing) {
    struct Case {
        QPushButton* Button;
        int Result;
        QStringList Calls;
    };
    // The cases hold buttons of the present wizard, so the wizard must not be made anew inside the
    // loop.
    const Case cases[] = {
        {wizard->ButtonContinueEdit, 1, {"Stop", "UpdatePreviewSlides", "UpdateTime"}},
        {wizard->ButtonSaveVideo, 10, {"Stop", "UpdatePreviewSlides"}},
    };
    for (const Case& c : cases) {
        // A fresh list for each button. The links refer to it, so they are replaced in each pass
        // and taken away after the loop, when the list no longer exists.
        QStringList calls;
        TWizardPreviewLinks links;
        links.Stop = [&calls] { calls << QStringLiteral("Stop"); };
        links.UpdatePreviewSlides = [&calls] { calls << QStringLiteral("UpdatePreviewSlides"); };
        links.UpdateTime = [&calls] { calls << QStringLiteral("UpdateTime"); };
        WizardPreview() = links;
        wizard->SetActivePage(TFormWizardEmpty::PageFinishIndex);
        // Shown again in each pass, because the button of the pass before has closed it.
        wizard->show();
        c.Button->click();
        EXPECT_EQ(wizard->result(), c.Result);
        EXPECT_FALSE(wizard->isVisible());
        // The whole list is compared, so the order counts too: the preview stops before the slides
        // are redrawn.
        EXPECT_EQ(calls, c.Calls) << c.Result;
    }
    WizardPreview() = TWizardPreviewLinks();
}

// A playing preview stops on Next on the titles page, on Back and on
// closing the wizard; one that does not play is left as it is.
TEST_F(WizardEmptyFlow, APlayingPreviewStopsOnNextBackAndClosing) {
    wizardtest::TWizardPreviewRecorder preview;
    WizardPreview() = preview.Links();
    // Runs even if an assertion ends the test early. It is declared after the recorder and so runs
    // before the recorder is destroyed, which keeps the global links from pointing at an object
    // that is gone.
    const auto restore = qScopeGuard([] { WizardPreview() = TWizardPreviewLinks(); });
    wizard->SetActivePage(TFormWizardEmpty::PageTitlesAndPreviewIndex);
    wizard->show();
    struct Case {
        const char* Name;
        QPushButton* Button;
        bool Playing;
    };
    // Cancel comes last because it closes the wizard; the cases before it need the window on
    // screen to be clicked.
    const Case cases[] = {
        {"Next on the titles page", wizard->ButtonNext, true},
        {"Back", wizard->ButtonBack, true},
        {"Back, not playing", wizard->ButtonBack, false},
        {"Cancel", wizard->ButtonCancel, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from the titles page again, as the one before may have moved away from
        // it.
        wizard->SetActivePage(TFormWizardEmpty::PageTitlesAndPreviewIndex);
        wizard->UpdateComponents(true);
        preview.Playing = c.Playing;
        preview.Calls.clear();
        QTest::mouseClick(c.Button, Qt::LeftButton);
        // A stop is recorded exactly when something was playing, so "Back, not playing" expects no
        // call.
        EXPECT_EQ(preview.Calls.contains(QStringLiteral("Stop")), c.Playing);
        EXPECT_FALSE(preview.Playing);
    }
    EXPECT_FALSE(wizard->isVisible());
    // 2 is the result of cancelling, distinct from the 1 and 10 of the finish buttons above.
    EXPECT_EQ(wizard->result(), 2);
}

// "Посмотреть видеоурок" shows while a site address is set and opens the
// site's page about this wizard.
TEST_F(WizardEmptyFlow, TheLessonLinkOpensTheWizardsPage) {
    EXPECT_TRUE(wizard->ButtonVideoLesson->isHidden()) << "no site address";
    // Both settings belong to the whole program, so they are saved here and put back by the guard
    // however the test ends.
    const auto links = CurrentWebLinks();
    const auto shellOpen = WizardShellOpen();
    const auto restore = qScopeGuard([&] {
        SetWebLinks(*links);
        WizardShellOpen() = shellOpen;
    });
    QStringList opened;
    // Takes the place of the system's opening of links: the address is noted, success is reported
    // and no browser starts.
    WizardShellOpen() = [&opened](const QString& Url) {
        opened << Url;
        return true;
    };
    // Set before make(), because the wizard built in SetUp had no address and hid its link.
    SetWebLinks(DefaultWebLinks(QStringLiteral("http://127.0.0.1/")));
    make();
    wizard->show();
    ASSERT_TRUE(wizard->ButtonVideoLesson->isVisible());
    QTest::mouseClick(wizard->ButtonVideoLesson, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(QStringLiteral("http://127.0.0.1/"))) << opened[0].toStdString();
    EXPECT_TRUE(opened[0].contains(QStringLiteral("construct-slideshow"))) << opened[0].toStdString();
}

// The colour dialog's custom colours of one wizard are there in the next:
// saved when it goes, loaded when it is made.
TEST_F(WizardEmptyFlow, CustomColoursLastFromOneWizardToTheNext) {
    const QColor kept(0x12, 0x80, 0xC4);
    QColorDialog::setCustomColor(3, kept);
    // The colours are saved as the wizard is destroyed, so it must be gone before the next is
    // made. Calling make() alone would build the new wizard first and load the colours too early.
    wizard.reset();
    // The colour dialog keeps its custom colours for the whole program. Writing white over the
    // slot makes sure that the blue found below was loaded and had not simply stayed there.
    QColorDialog::setCustomColor(3, Qt::white);
    make();
    EXPECT_EQ(QColorDialog::customColor(3), kept);
}

// Minimising the wizard takes the program's other shown windows down with it.
TEST_F(WizardEmptyFlow, MinimisingTheWizardMinimisesTheProgram) {
    QWidget host, other;
    host.resize(300, 200);
    other.resize(200, 100);
    host.show();
    other.show();
    // Exists but is never shown, so it must be passed over when the program's windows are
    // minimised.
    QWidget hidden;
    wizard->show();
    ASSERT_FALSE(host.isMinimized());
    // The flag is added to the present state, so that a maximised wizard would keep that state
    // too.
    wizard->setWindowState(wizard->windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(wizard->isMinimized());
    EXPECT_TRUE(host.isMinimized());
    EXPECT_TRUE(other.isMinimized());
    // A window that was not shown stays as it was.
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_FALSE(hidden.isMinimized());
}

// The generation on leaving the parameters page, through the empty-template
// controller into the host's show: the shipped template with five pictures
// makes the show the templates page planned, holding every picture, and
// page 4 gets a still of the second slide.
class WizardEmptyGeneration : public WizardEmptyFlow {
protected:
    // Registered once for the whole suite, before its first test, so that the layers a template
    // names can be created.
    static void SetUpTestSuite() { RegisterVeyLayerClasses(); }
    void SetUp() override {
        // A skip in SetUp still runs TearDown, which then meets no wizard and no controller;
        // resetting the empty pointers does no harm.
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        WizardEmptyFlow::SetUp();
        // The show is a program-wide object made by the first test that needs it. It is not
        // destroyed here, so the host is reset for each test.
        if (!SlideContainer) SlideContainer = std::make_unique<TSlideContainer>();
        templatestest::ResetTemplatesHome(host);
        const TShowTemplatesHost links = showgentest::LinksTo(&host, &messages);
        actions = std::make_unique<TActionsShowEmptyTemplates>(links);
        wizard->SetActions(actions.get());
        TWizardPreviewLinks preview;
        // Stands in for the renderer: it notes which slide was asked for and returns a plain
        // picture whose colour the test can recognise.
        preview.FrameOfSlide = [this](int Index) {
            stills.push_back(Index);
            QImage still(64, 36, QImage::Format_RGB32);
            still.fill(Qt::darkMagenta);
            return still;
        };
        preview.Stop = [this] { ++stops; };
        WizardPreview() = preview;
    }
    void TearDown() override {
        // The links refer to this fixture, so they are removed first. The wizard goes next, in the
        // base's TearDown, and the controller last, because the wizard was given a plain pointer
        // to it.
        WizardPreview() = TWizardPreviewLinks();
        WizardEmptyFlow::TearDown();
        actions.reset();
    }
    // The picture files of the show's image layers.
    static QStringList showPictures(const TSlideContainer& Show) {
        // Walks the layers of each slide and keeps those that are image layers. A picture used on
        // several slides appears several times, so look for names in the list and do not count it.
        QStringList files;
        for (int i = 0; i < Show.Count(); ++i)
            for (TLayer* layer : Show.Get(i)->Layers())
                if (auto* image = dynamic_cast<TVeyLayerImage*>(layer))
                    files << QFileInfo(image->EffectsAndCropData->FileName).fileName();
        return files;
    }

    templatestest::TTemplateHost host;
    std::unique_ptr<TActionsShowEmptyTemplates> actions;
    QStringList messages;
    std::vector<int> stills;
    int stops = 0;
};

TEST_F(WizardEmptyGeneration, LeavingTheParametersPageMakesThePlannedShow) {
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
    QStringList photos;
    for (int i = 0; i < 5; ++i) {
        QImage im(640, 480, QImage::Format_RGB32);
        im.fill(colours[i]);
        photos << dir.filePath(QStringLiteral("gen%1.jpg").arg(i));
        ASSERT_TRUE(im.save(photos.last()));
        ASSERT_TRUE(wizard->AddPhoto(-1, false, photos.last()));
    }
    // The template is read with the pictures there: the plan counts them.
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    ASSERT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageImagesIndex));
    // The plan is kept before the generation runs; the show made later is measured against these
    // two numbers.
    const int planned = wizard->CountSlides;
    const double plannedSeconds = wizard->TotalSlideShowDuration;
    ASSERT_GE(planned, 5);
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    // Two clicks: from the photos to the music page and on to the parameters. Leaving the photos
    // page plans the show again, for the same pictures.
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    ASSERT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageParamsIndex));
    // The generation runs only when something has changed; without the flag the next click would
    // pass the page and make no show.
    ASSERT_TRUE(wizard->ModifiedWizard);
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    ASSERT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageTitlesAndPreviewIndex))
        << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(wizard->ModifiedWizard);
    TSlideContainer& show = *SlideContainer;
    EXPECT_EQ(show.Count(), planned);
    // The slides' times are brought up to date before the total is read. The total is in
    // milliseconds and the plan in seconds, and they may differ by 0.05 s.
    show.updateSlideTime();
    EXPECT_NEAR(show.GetTimeInMs() / 1000.0, plannedSeconds, 0.05);
    const QStringList placed = showPictures(show);
    for (const QString& photo : photos)
        EXPECT_TRUE(placed.contains(QFileInfo(photo).fileName())) << photo.toStdString();
    EXPECT_EQ(show.ActiveTemplateShowId, QStringLiteral("WCE10001"));
    // The still is the second slide's, and the preview waits stopped.
    EXPECT_EQ(stills, std::vector<int>{1});
    EXPECT_EQ(wizard->PreviewStill.pixelColor(4, 4), QColor(Qt::darkMagenta));
    EXPECT_GE(stops, 1);
    // Back and Next without a change keeps the show as it is; another fill
    // mode makes it again.
    QTest::mouseClick(wizard->ButtonBack, Qt::LeftButton);
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    // Each generation asks for one still, so the number of stills counts the generations: still
    // one after passing the page unchanged, two after the fill mode was changed.
    EXPECT_EQ(stills.size(), 1u);
    QTest::mouseClick(wizard->ButtonBack, Qt::LeftButton);
    wizard->RadioFillBlur->click();
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageTitlesAndPreviewIndex));
    EXPECT_EQ(stills.size(), 2u);
    EXPECT_EQ(show.Count(), planned);
}

// Every page at the window's minimum and default size.
TEST_F(WizardEmptyFlow, Screenshots) {
    // With a site address the bottom row shows the lesson link.
    const auto links = CurrentWebLinks();
    // The address is shared by the whole program, so the guard puts the former one back even when
    // an assertion ends the test early.
    const auto restore = qScopeGuard([&] { SetWebLinks(*links); });
    SetWebLinks(DefaultWebLinks(QStringLiteral("http://127.0.0.1/")));
    for (const int language : {0, 2}) {
        // The wizard as a user of that language sees it (translated when made).
        wctest::LanguageScope scope(language);
        const QString code = GetLangCode().toLower();
        SCOPED_TRACE(code.toStdString());
        make();
        // Looks for letters of the Cyrillic block in the link's text: in neither of the two
        // languages may the untranslated caption remain.
        ASSERT_FALSE(wizard->ButtonVideoLesson->text().contains(
            QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]"))))
            << wizard->ButtonVideoLesson->text().toStdString();
        wizard->show();
        QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
        // The pictures are 160 x 100, 160 x 120 and 160 x 140, so the photos page shows thumbnails
        // of different shapes.
        for (const char* n : {"a", "b", "c"})
            wizard->AddPhoto(
                -1, false, picture(QLatin1String(n) + QStringLiteral(".png"), 160, 100 + 20 * (n[0] - 'a')));
        // On to the music page as a user goes, which plans the show for the photos.
        QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
        wizard->BrowserPhotos->SetSelectedIndex(1);
        // A texture background, so that the params page shows the size bar and its caption.
        wizard->BackgroundData.BackgroundType = btTexture;
        wizard->BackgroundData.TextureFile = picture(QStringLiteral("texture.png"), 64, 64);
        // The background was set in the data directly, so the controls have to be told before the
        // parameters page is drawn.
        wizard->BackgroundToComponents();
        static const char* const pages[] = {"templates", "photos", "music", "params", "preview", "finish"};
        for (const QSize size : {wizard->minimumSize(), QSize(1000, 690)}) {
            wizard->resize(size);
            for (int page = 0; page < 6; ++page) {
                wizard->SetActivePage(page);
                wizard->UpdateComponents(true);
                // The screen shows the page once it matches the window's own
                // drawing nearly everywhere (a few probes alone matched the
                // previous page's stale picture where the pages look alike). The
                // player panel shows what the renderer handed it, not its own drawing.
                const QRect player = wizard->PanelPlayer->isVisible()
                                         ? QRect(wizard->PanelPlayer->mapTo(wizard.get(), QPoint(0, 0)),
                                                 wizard->PanelPlayer->size())
                                         : QRect();
                // Waits for the page and the width first and then compares the screen with a fresh
                // drawing of the window in each attempt, as the window may still be changing.
                const QImage shot = wctest::grabWhen(*wizard, [&](const QImage& Screen) {
                    if (wizard->PageControl->currentIndex() != page || wizard->width() != size.width())
                        return false;
                    return wizardEmptyScreenMatches(wizard->grab().toImage(), Screen, player);
                });
                // Checked once more on the picture that is saved, so a page that did not come to
                // match fails here with its name and width.
                EXPECT_TRUE(wizardEmptyScreenMatches(wizard->grab().toImage(), shot, player))
                    << pages[page] << " " << size.width();
                EXPECT_TRUE(wizard->ButtonVideoLesson->isVisible());
                // The name is made of the language code, the page and the width, so the pictures
                // of one run do not overwrite each other as long as the two widths differ.
                EXPECT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("FormWizardEmpty-%1-%2-%3")
                                                             .arg(code, QLatin1String(pages[page]))
                                                             .arg(size.width())));
            }
        }
        // The wizard goes while its language is still in force; the scope ends with the pass of
        // the loop.
        wizard.reset();
    }
}

} // namespace
