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
#include "DlgProgress.h"
#include "InterfaceTexts.h"
#include "LocalHttpServer.h"
#include "MessageAnswer.h"
#include "ScreenGrab.h"
#include "SourceDataUtils.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "TimeLineModel.h"
#include "VeyFFPlayer.h"
#include "VeyMessageDialog.h"
#include "VeyTemplatesUtils.h"
#include "VideoThumbnail.h"
#include "Waiting.h"
#include "WebLinks.h"
#include "WizardMusicList.h"
#include "WizardPhotoOrder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A shipped empty template copied into Folder.
bool copyShippedTemplate(const QString& Name, const QString& Folder) {
    const QDir from(wctest::programDir() + QStringLiteral("/Templates/ShowsEmpty/") + Name);
    if (!from.exists() || !QDir().mkpath(Folder)) return false;
    for (const QString& file : from.entryList(QDir::Files))
        if (!QFile::copy(from.filePath(file), QDir(Folder).filePath(file))) return false;
    return true;
}

using wctest::answerMessage;

class WizardEmptyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        WizardEmptyShowsFolderOverride() = dir.filePath(QStringLiteral("ShowsEmpty"));
        ASSERT_TRUE(QDir().mkpath(WizardEmptyShowsFolderOverride()));
    }
    void TearDown() override {
        wizard.reset();
        WizardEmptyShowsFolderOverride().clear();
    }
    void make(const QString& Language = QStringLiteral("English")) {
        InitVideoThumbnailDecoders();
        wizard = std::make_unique<TFormWizardEmpty>(nullptr, [Language] { return Language; });
    }
    QString picture(const QString& Name, int W, int H) {
        QImage im(W, H, QImage::Format_RGB32);
        im.fill(Qt::darkCyan);
        const QString file = dir.filePath(Name);
        EXPECT_TRUE(im.save(file));
        return file;
    }
    QString clip(const QString& Name, const QString& Size) {
        const QString file = dir.filePath(Name);
        EXPECT_TRUE(
            wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("testsrc=s=%1:d=2:r=25").arg(Size),
                                    QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                   file));
        return file;
    }
    QStringList names() const {
        QStringList list;
        for (const TWizardEmptyItem& item : wizard->Items)
            list << QFileInfo(item.FileName()).completeBaseName();
        return list;
    }
    void addPictures(const QStringList& Names) {
        for (const QString& n : Names)
            ASSERT_TRUE(wizard->AddPhoto(-1, false, picture(n + QStringLiteral(".png"), 40, 30)));
    }
    void select(std::initializer_list<int> Indexes) {
        wizard->BrowserPhotos->ClearSelection();
        for (int i : Indexes)
            wizard->BrowserPhotos->AddToSelection(i);
    }

    QTemporaryDir dir;
    std::unique_ptr<TFormWizardEmpty> wizard;
};

// ---- photos and videos page ------------------------------------------------------------

TEST_F(WizardEmptyTest, NamesSortNaturallyWithoutCaseAndUnderscores) {
    EXPECT_EQ(WizardCompareFileNames(QStringLiteral("/x/a_b.jpg"), QStringLiteral("/y/a b.jpg")), 0);
    EXPECT_EQ(WizardCompareFileNames(QStringLiteral("/x/IMG1.jpg"), QStringLiteral("/y/img1.jpg")), 0);
    make();
    addPictures({QStringLiteral("img10"), QStringLiteral("img2"), QStringLiteral("img1")});
    wizard->ItemSortClick(wizard->ItemSort2);
    EXPECT_EQ(names(), (QStringList{"img1", "img2", "img10"}));
    EXPECT_EQ(wizard->LabelSort2->text(), CAPTION_WIZARD_SORT_2);
    // The ticked order clicked again turns the direction round.
    wizard->ItemSortClick(wizard->ItemSort2);
    EXPECT_TRUE(wizard->ItemSortAB2->isChecked());
    EXPECT_EQ(names(), (QStringList{"img10", "img2", "img1"}));
    // Files added later join in that order.
    wizard->SelectPhotoFiles = [this](bool) {
        return QStringList{picture(QStringLiteral("img3.png"), 40, 30),
                           picture(QStringLiteral("img20.png"), 40, 30)};
    };
    wizard->AddPhotos(false);
    EXPECT_EQ(names(), (QStringList{"img20", "img10", "img3", "img2", "img1"}));
}

// Sizes of 2 GiB and more are no longer taken for negative numbers, and a
// date that does not read sorts first.
TEST_F(WizardEmptyTest, SizesSortAs64BitNumbersAndUnreadableDatesFirst) {
    make();
    addPictures({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    wizard->Items[0].Size = QStringLiteral("3000000000");
    wizard->Items[1].Size = QStringLiteral("5");
    wizard->Items[2].Size = QStringLiteral("2147483648");
    wizard->ItemSortClick(wizard->ItemSort4);
    EXPECT_EQ(names(), (QStringList{"b", "c", "a"}));
    wizard->Items[1].Date = QStringLiteral("not a date");
    wizard->ItemSortClick(wizard->ItemSort3);
    EXPECT_EQ(names().first(), QStringLiteral("c"));
    // The grid's captions moved with the lists.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QFileInfo(wizard->BrowserPhotos->Item(i).FileName).completeBaseName(), names()[i]);
}

TEST_F(WizardEmptyTest, MovingASelectionLeavesBlocksAtTheEndsWhereTheyAre) {
    make();
    addPictures({"p0", "p1", "p2", "p3", "p4"});
    select({0, 1, 3});
    wizard->UpdateComponents(true);
    EXPECT_TRUE(wizard->ButtonMoveImage1->isEnabled());
    wizard->MoveImagesBack();
    EXPECT_EQ(names(), (QStringList{"p0", "p1", "p3", "p2", "p4"}));
    EXPECT_EQ(wizard->SelectedItems(), (std::vector<int>{0, 1, 2}));
    select({3, 4});
    wizard->UpdateComponents(true);
    EXPECT_FALSE(wizard->ButtonMoveImage2->isEnabled());
    EXPECT_TRUE(wizard->ButtonMoveImage1->isEnabled());
    wizard->MoveImagesForward();
    EXPECT_EQ(names(), (QStringList{"p0", "p1", "p3", "p2", "p4"}));
    select({0, 1, 2, 3, 4});
    wizard->UpdateComponents(true);
    EXPECT_FALSE(wizard->ButtonMoveImage1->isEnabled());
    EXPECT_FALSE(wizard->ButtonMoveImage2->isEnabled());
}

TEST_F(WizardEmptyTest, TurningAPhotoTurnsItsCropProportionAndThumbnail) {
    make();
    ASSERT_TRUE(wizard->AddPhoto(-1, false, picture(QStringLiteral("wide.png"), 160, 90)));
    TCropInfo crop;
    crop.Rect = TFloatRect{0.1f, 0.2f, 0.5f, 0.6f};
    crop.ProportionIndex = 4;
    wizard->Items[0].CropInfo = CropInfoToString(crop);
    const QSize thumb = wizard->BrowserPhotos->Item(0).Picture.size();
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
    TWizardEmptyItem& styled = wizard->Items[1];
    styled.Effects1 = QStringLiteral("sepia");
    styled.Effects2 = QStringLiteral("bright");
    styled.PresetName = QStringLiteral("old");
    styled.Opacity = QStringLiteral("90");
    styled.CropInfo = QStringLiteral("0.1||0.1||0.9||0.9||0||-1||0||-1||-1");
    const QString other = picture(QStringLiteral("new.png"), 50, 50);
    wizard->SelectPhotoFiles = [&](bool Multi) {
        EXPECT_FALSE(Multi);
        return QStringList{other};
    };
    wizard->BrowserPhotos->SetSelectedIndex(1);
    wizard->AddPhotos(true);
    ASSERT_EQ(wizard->Items.size(), 2u);
    const TWizardEmptyItem& item = wizard->Items[1];
    EXPECT_EQ(item.Entry, QStringLiteral("photo=") + other);
    for (const QString& s : {item.Effects1, item.Effects2, item.PresetName, item.CropInfo})
        EXPECT_TRUE(s.isEmpty()) << s.toStdString();
    EXPECT_EQ(item.Opacity, QStringLiteral("255"));
    EXPECT_EQ(wizard->BrowserPhotos->Item(1).Picture.size(), QSize(50, 50));
}

TEST_F(WizardEmptyTest, VideosAddWithAFrameAndTheirThumbnailIsCutAndTurned) {
    make();
    const QString video = clip(QStringLiteral("clip.mp4"), QStringLiteral("320x180"));
    EXPECT_FALSE(
        wizard->AddVideo(-1, picture(QStringLiteral("still.png"), 30, 30) + QStringLiteral(".missing")));
    ASSERT_TRUE(wizard->AddVideo(-1, video));
    EXPECT_EQ(wizard->Items[0].Entry, QStringLiteral("video=") + video);
    EXPECT_EQ(wizard->BrowserPhotos->Item(0).Picture.size(), QSize(128, 72));
    EXPECT_EQ(wizard->GetFirstVideoIndex(), 0);
    EXPECT_EQ(wizard->GetFirstPhotoIndex(), -1);
    const std::unique_ptr<TBitmap32> preview = wizard->GetFirstVideoPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Width(), 1024);
    TCropInfo crop;
    crop.Rect = TFloatRect{0, 0, 0.5f, 1};
    crop.Rotation = 90;
    const QImage cut = WizardEmptyVideoThumbnail(video, CropInfoToString(crop));
    EXPECT_EQ(cut.size(), QSize(72, 64));
}

TEST_F(WizardEmptyTest, ContentTypeAndTheGenerationsLists) {
    make();
    struct Case {
        int wide, tall;
        const char* value;
    };
    for (const Case c : {Case{0, 6, ""}, Case{0, 7, "Vert90"}, Case{5, 2, "Horiz70"}}) {
        wizard->Items.clear();
        wizard->BrowserPhotos->Clear();
        for (int i = 0; i < c.wide; ++i)
            wizard->AddPhoto(-1, false, picture(QStringLiteral("w%1.png").arg(i), 109, 100));
        for (int i = 0; i < c.tall; ++i)
            wizard->AddPhoto(-1, false, picture(QStringLiteral("t%1.png").arg(i), 108, 100));
        EXPECT_EQ(wizard->GetTrackingContentTypeValue(), QLatin1String(c.value)) << c.wide << "/" << c.tall;
    }
    wizard->Items[0].Effects1 = QStringLiteral("own");
    wizard->Items[0].Opacity = QStringLiteral("100");
    wizard->EffectsDataDef1 = QStringLiteral("default");
    QStringList files, crops, e1, e2, opacity;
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
    EXPECT_EQ(e1.size(), 7);
    EXPECT_TRUE(e1[0].isEmpty() && e2[0].isEmpty() && opacity[0].isEmpty());
}

TEST_F(WizardEmptyTest, ClearingAsksFirstAndDeletingTakesTheSelection) {
    make();
    addPictures({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    select({0, 2});
    wizard->DeletePhotos();
    EXPECT_EQ(names(), QStringList{QStringLiteral("b")});
    QString asked;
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
    void writeTemplate(const QString& Folder, const QByteArray& Info) {
        const QString path = WizardEmptyShowsFolderOverride() + QLatin1Char('/') + Folder;
        ASSERT_TRUE(QDir().mkpath(path));
        QImage(320, 180, QImage::Format_RGB32).save(path + QStringLiteral("/Preview.jpg"));
        ASSERT_TRUE(wctest::writeFileBytes(path + QStringLiteral("/Info.txt"), Info));
    }
};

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
    EXPECT_EQ(wizard->TemplatesVersionList[1], EditionTierWord(0));
    EXPECT_EQ(wizard->TemplatesList[0], QStringLiteral("A\\"));
    EXPECT_EQ(wizard->TemplatesPreviewList[0].size(), QSize(120, 68));
    // The first template is selected once the list is built.
    EXPECT_EQ(wizard->SelectedTemplate(), 0);
}

TEST_F(WizardEmptyTemplates, TheTemplatesMusicLosesRepeatsAndEndsSixSecondsEarly) {
    writeTemplate(QStringLiteral("A"), "[English]\nID=E1\nName=Alpha\n");
    make();
    TTrackList& tracks = *wizard->TempTrackList;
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
    wizard->RemoveDoubleTracksAndCuts();
    ASSERT_EQ(tracks.Count(), 3);
    EXPECT_EQ(tracks.GetTrack(0)->CutEnd, 194000);
    EXPECT_EQ(tracks.GetTrack(1)->CutEnd, 196000);
    EXPECT_EQ(tracks.GetTrack(2)->FileName, QStringLiteral("/m/One.mp3"));
    wizard->CheckTrackNames(QString());
    const QString base = QStringLiteral("Alpha - ") + CAPTION_TRACK_NAMES_FROM_TEMPLATE;
    EXPECT_EQ(tracks.GetTrack(2)->Title, base + QStringLiteral(" 3"));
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
    pal.setColor(QPalette::Base, Qt::white);
    wizard->ListBoxTemplates->setPalette(pal);
    wizard->show();
    ASSERT_TRUE(wctest::waitFor([&] { return wizard->ListBoxTemplates->isVisible(); }));
    const QRect row = wizard->ListBoxTemplates->visualItemRect(wizard->ListBoxTemplates->item(0));
    const QImage shot = wizard->ListBoxTemplates->viewport()->grab().toImage();
    const QColor top = shot.pixelColor(row.right() - 4, row.top());
    const QColor bottom = shot.pixelColor(row.right() - 4, row.bottom());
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
    void SetUp() override {
        WizardEmptyTemplates::SetUp();
        TMyFFPlayer::SetOpenErrorSink([](const QString&) {});
    }
    void TearDown() override {
        WizardEmptyTemplates::TearDown();
        SetWebLinks(DefaultWebLinks(QString()));
        TMyFFPlayer::SetOpenErrorSink(nullptr);
    }
    wctest::FileSite site;
    wctest::LocalHttpServer server{[this](const wctest::HttpRequest& R) { return site.answer(R); }};
};

TEST_F(WizardEmptyPreviewVideo, FirstPlayDownloadsThenPlaysAndPauses) {
    writeTemplate(QStringLiteral("A"), "[English]\nID=E1\nVersion=BRONZE\nName=Alpha\n");
    const QString video = clip(QStringLiteral("preview.avi"), QStringLiteral("320x240"));
    QFile f(video);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    site.set("/data/vistaloom/templates/video-preview/" +
                 ShowTemplatePackageName(QStringLiteral("E1"), QStringLiteral("BRONZE")).toLatin1() + ".avi",
             f.readAll());
    SetWebLinks(DefaultWebLinks(server.url(QStringLiteral("/"))));
    make();
    wizard->show();
    wizard->OpenPlayerFileTemplate(true);
    EXPECT_TRUE(QFileInfo(wizard->SelectedTemplateFolder() + QStringLiteral("PreviewVideo.avi")).isFile());
    ASSERT_TRUE(wizard->FFmpegPlayer->Opening());
    EXPECT_TRUE(wizard->PanelPreviewVideo->isVisible());
    EXPECT_FALSE(wizard->Image32TemplatePreview->isVisible());
    // The panel takes the clip's proportions inside the preview.
    const QRect r = wizard->PanelPreviewVideo->geometry();
    EXPECT_NEAR(double(r.width() + 1) / (r.height() + 2), 4.0 / 3.0, 0.05);
    ASSERT_TRUE(wctest::waitFor([&] { return wizard->FFmpegPlayer->Playing(); }));
    wizard->OpenPlayerFileTemplate(true);
    EXPECT_FALSE(wizard->FFmpegPlayer->Playing());
    wizard->OpenPlayerFileTemplate(true);
    EXPECT_TRUE(wctest::waitFor([&] { return wizard->FFmpegPlayer->Playing(); }));
    wizard->ClosePlayerFileTemplate();
    EXPECT_FALSE(wizard->PanelPreviewVideo->isVisible());
}

TEST_F(WizardEmptyPreviewVideo, NoIdentityOrNoServerAsksNothing) {
    writeTemplate(QStringLiteral("A"), "[English]\nID=E1\nName=Alpha\n");
    make();
    wizard->TemplatesVersionList[0].clear();
    SetWebLinks(DefaultWebLinks(server.url(QStringLiteral("/"))));
    for (int pass = 0; pass < 2; ++pass) {
        QString asked;
        answerMessage(mbOK, &asked);
        wizard->OpenPlayerFileTemplate(true);
        EXPECT_EQ(asked, MSG_ERR_NOT_DOWNLOAD_PREVIEW_TEMPLATE) << pass;
        EXPECT_FALSE(wizard->FFmpegPlayer->Opening());
        // The second pass: a tier but no server address.
        wizard->TemplatesVersionList[0] = QStringLiteral("BRONZE");
        SetWebLinks(DefaultWebLinks(QString()));
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(WizardEmptyPreviewVideo, AFailedDownloadSaysSoAndLeavesTheStill) {
    writeTemplate(QStringLiteral("A"), "[English]\nID=E1\nVersion=BRONZE\nName=Alpha\n");
    SetWebLinks(DefaultWebLinks(server.url(QStringLiteral("/"))));
    make();
    QString asked;
    answerMessage(mbOK, &asked);
    wizard->OpenPlayerFileTemplate(true);
    EXPECT_EQ(asked, MSG_ERR_NOT_DWNLD_TEMPLATE);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(QFileInfo(wizard->SelectedTemplateFolder() + QStringLiteral("PreviewVideo.avi")).exists());
    EXPECT_FALSE(wizard->FFmpegPlayer->Opening());
    EXPECT_FALSE(wizard->PanelPreviewVideo->isVisibleTo(wizard.get()));
}

// ---- page flow and music ------------------------------------------------------------------

class WizardEmptyFlow : public WizardEmptyTest {
protected:
    void SetUp() override {
        WizardEmptyTest::SetUp();
        for (const char* name : {"Classic", "Pure colour"})
            ASSERT_TRUE(copyShippedTemplate(QLatin1String(name), WizardEmptyShowsFolderOverride() +
                                                                     QLatin1Char('/') + QLatin1String(name)));
        make();
    }
};

TEST_F(WizardEmptyFlow, LeavingTheTemplatesPageLoadsOnlyANewChoice) {
    ASSERT_EQ(wizard->TemplatesNamesList, (QStringList{"Classic", "Pure colour"}));
    int runs = 0;
    wctest::whenModalShown([&](QWidget* w) {
        if (!qobject_cast<TFormProgress*>(w)) return false;
        // A second click while the first one's progress runs is dropped.
        ++runs;
        wizard->ButtonNextClick();
        return true;
    });
    wizard->ButtonNextClick();
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageImagesIndex));
    EXPECT_EQ(wizard->ActiveTemplate, WizardEmptyFolder + QStringLiteral("\\Classic"));
    EXPECT_EQ(wizard->ActiveTemplateId, QStringLiteral("WCE10001"));
    EXPECT_TRUE(wizard->FoundBaseTracksInTemplate);
    EXPECT_FALSE(wizard->ModifiedSelectTemplate);
    // Back and Next again without a new choice: nothing is read again.
    wizard->ActiveTemplateId = QStringLiteral("kept");
    wizard->ButtonBackClick();
    wizard->ButtonNextClick();
    EXPECT_EQ(wizard->ActiveTemplateId, QStringLiteral("kept"));
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageImagesIndex));
    // Another template is read when leaving the page, and the show planned
    // for the items there are.
    addPictures({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    wizard->CountSlides = 0;
    wizard->TotalSlideShowDuration = 0;
    wizard->ButtonBackClick();
    wizard->ListBoxTemplates->setCurrentRow(1);
    wizard->ListBoxTemplatesClick();
    wizard->ButtonNextClick();
    EXPECT_EQ(wizard->ActiveTemplateUserName, QStringLiteral("Pure colour"));
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageImagesIndex));
    EXPECT_GE(wizard->CountSlides, 3);
    EXPECT_GT(wizard->TotalSlideShowDuration, 0);
    // Page 1 lets go only with an item.
    wizard->BrowserPhotos->ClearSelection();
    for (int i = 0; i < 3; ++i)
        wizard->BrowserPhotos->AddToSelection(i);
    wizard->DeletePhotos();
    EXPECT_FALSE(wizard->ButtonNext->isEnabled());
    wizard->ButtonNextClick();
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageImagesIndex));
}

TEST_F(WizardEmptyFlow, TheTitlesPageAsksOnceToWatchThePreview) {
    wizard->SetActivePage(TFormWizardEmpty::PageTitlesAndPreviewIndex);
    wizard->show();
    wizard->ButtonNextClick();
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageTitlesAndPreviewIndex));
    EXPECT_TRUE(wizard->PanelHint->isVisible());
    wizard->ButtonNextClick();
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageFinishIndex));
    EXPECT_FALSE(wizard->ButtonNext->isEnabled());
    EXPECT_EQ(wizard->ButtonNext->text(), CAPTION_FINISH_DONE);
    // Once the preview was watched the first click moves on.
    wizard->SetActivePage(TFormWizardEmpty::PageTitlesAndPreviewIndex);
    wizard->PanelHint->hide();
    wizard->PreviewSeen = true;
    wizard->ButtonNextClick();
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageFinishIndex));
}

TEST_F(WizardEmptyFlow, DeletingTheTemplatesLastTrackEndsTheTemplateMusic) {
    wizard->ButtonNextClick();
    ASSERT_TRUE(wizard->FoundBaseTracksInTemplate);
    ASSERT_EQ(wizard->TempTrackList->Count(), 1);
    wizard->SetActivePage(TFormWizardEmpty::PageMusicIndex);
    wizard->show();
    TWizardMusicList& box = *wizard->MusicBox;
    const TMusicTrack* t = wizard->TempTrackList->GetTrack(0);
    EXPECT_EQ(box.MusicMs(), t->CutEnd - t->CutBegin);
    wizard->ModifiedWizard = false;
    box.ListBoxMusic->setCurrentRow(0);
    box.DeleteMusic();
    EXPECT_FALSE(wizard->FoundBaseTracksInTemplate);
    EXPECT_TRUE(wizard->ModifiedWizard);
    EXPECT_TRUE(box.ButtonMusicLibrary->isVisible());
    EXPECT_FALSE(box.ListBoxMusic->isVisible());
}

// Leaving the parameters page generates only after a change; a generation
// that fails (here: a controller without a host window) keeps the page.
TEST_F(WizardEmptyFlow, TheParametersPageGeneratesOnlyAfterAChange) {
    TActionsShowEmptyTemplates actions{TShowTemplatesHost{}};
    wizard->SetActions(&actions);
    wizard->ButtonNextClick();
    ASSERT_TRUE(wizard->AddPhoto(-1, false, picture(QStringLiteral("a.png"), 40, 30)));
    wizard->SetActivePage(TFormWizardEmpty::PageParamsIndex);
    wizard->ModifiedWizard = false;
    wizard->ButtonNextClick();
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageTitlesAndPreviewIndex));
    wizard->ButtonBackClick();
    wizard->RadioFillBlur->click();
    EXPECT_TRUE(wizard->ModifiedWizard);
    wizard->ButtonNextClick();
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageParamsIndex));
    EXPECT_TRUE(wizard->ModifiedWizard);
}

// Every page at the window's minimum and default size.
TEST_F(WizardEmptyFlow, Screenshots) {
    wizard->show();
    wizard->ButtonNextClick();
    for (const char* n : {"a", "b", "c"})
        wizard->AddPhoto(-1, false,
                         picture(QLatin1String(n) + QStringLiteral(".png"), 160, 100 + 20 * (n[0] - 'a')));
    wizard->BrowserPhotos->SetSelectedIndex(1);
    static const char* const pages[] = {"templates", "photos", "music", "params", "preview", "finish"};
    for (const QSize size : {wizard->minimumSize(), QSize(1000, 690)}) {
        wizard->resize(size);
        for (int page = 0; page < 6; ++page) {
            wizard->SetActivePage(page);
            wizard->UpdateComponents(true);
            // The screen shows the page once it matches the window's own drawing.
            const QImage shot = wctest::grabWhen(*wizard, [&](const QImage& Screen) {
                if (wizard->PageControl->currentIndex() != page || wizard->width() != size.width())
                    return false;
                const QImage own = wizard->grab().toImage().convertToFormat(Screen.format());
                if (own.size() != Screen.size()) return false;
                for (const QPoint at :
                     {QPoint(own.width() / 2, 25), QPoint(own.width() / 3, own.height() / 2),
                      QPoint(own.width() - 60, own.height() - 25)})
                    if (own.pixel(at) != Screen.pixel(at)) return false;
                return true;
            });
            EXPECT_TRUE(wctest::saveScreenshot(
                shot,
                QStringLiteral("FormWizardEmpty-%1-%2").arg(QLatin1String(pages[page])).arg(size.width())));
        }
    }
}

} // namespace
