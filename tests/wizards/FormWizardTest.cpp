// The template wizard's photos page on a strip laid out as a template plans
// it (a title slide of one place, repeated slides of three, a final slide of
// one): thumbnails, replacing by a double click, sorting (64-bit sizes,
// dates, the direction items), turning a crop, the move buttons, the
// recommendation line, the check before Next and the content type; and the
// page flow's guard against leaving page 0 without a template.
#include "FormWizard.h"

#include "DlgCropPhoto.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "MessageAnswer.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "SlideTemplates.h"
#include "TimeLineModel.h"
#include "VeyMessageDialog.h"
#include "VeySlidesImageViewer.h"
#include "Waiting.h"
#include "WizardMusicList.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using wctest::templateSlide;

class FormWizardPhotos : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        WizardShowsFolderOverride() = dir.filePath(QStringLiteral("Shows"));
        make();
    }
    // A new wizard on the photos page of the fixture's template.
    void make() {
        wizard.reset();
        wizard = std::make_unique<TFormWizard>();
        TSlidesImageViewer& strip = *wizard->BrowserPhotos2;
        strip.SetFirstSlideImagesInfo(templateSlide(1, 1));
        strip.SetSlideShowImagesInfo({templateSlide(0, 3)});
        strip.SetLastSlideImagesInfo(templateSlide(2, 1));
        wizard->SetActivePage(TFormWizard::PageImagesIndex);
    }
    void TearDown() override {
        wizard.reset();
        WizardShowsFolderOverride().clear();
    }
    // A picture file of that size (PNG, no capture date).
    QString picture(const QString& Name, int W, int H, QColor Colour = Qt::darkCyan) {
        QImage im(W, H, QImage::Format_RGB32);
        im.fill(Colour);
        const QString file = dir.filePath(Name);
        EXPECT_TRUE(im.save(file));
        return file;
    }
    TSlidesImageViewer& strip() { return *wizard->BrowserPhotos2; }
    QString fileAt(int Index) {
        const TSlidesImageView* slot = strip().GetImages(Index);
        return slot ? QFileInfo(slot->FileName).fileName() : QString();
    }
    QStringList filled() {
        QStringList names;
        for (int i = 0; i < strip().ImageCount(); ++i)
            if (strip().GetImages(i)) names << fileAt(i);
        return names;
    }
    // Answers the next message box with Button; its text goes to Asked.
    void answerMessage(TMsgDlgBtn Button, QString* Asked) { wctest::answerMessage(Button, Asked); }

    QTemporaryDir dir;
    std::unique_ptr<TFormWizard> wizard;
};

TEST_F(FormWizardPhotos, ThumbnailsFitIn256AndUnreadableFilesAddNothing) {
    struct Case {
        int w, h, thumbW, thumbH;
    };
    for (const Case c : {Case{4000, 3000, 256, 192}, Case{100, 50, 100, 50}, Case{300, 600, 128, 256}}) {
        const QString file = picture(QStringLiteral("p%1x%2.png").arg(c.w).arg(c.h), c.w, c.h);
        const TSlidesImageView* slot = wizard->AddPhoto(-1, false, file);
        ASSERT_NE(slot, nullptr) << c.w;
        EXPECT_EQ(slot->Bitmap32().Width(), c.thumbW) << c.w;
        EXPECT_EQ(slot->Bitmap32().Height(), c.thumbH) << c.w;
        EXPECT_EQ(slot->DataStr1, QString::number(QFileInfo(file).size()));
        EXPECT_EQ(slot->Title, QFileInfo(file).fileName());
    }
    QFile junk(dir.filePath(QStringLiteral("junk.jpg")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_EQ(wizard->AddPhoto(-1, false, junk.fileName()), nullptr);
    EXPECT_EQ(wizard->AddPhoto(-1, false, dir.filePath(QStringLiteral("missing.png"))), nullptr);
}

// A double click on a filled slot: the first chosen file replaces its photo,
// the others go to the next empty slots.
TEST_F(FormWizardPhotos, DoubleClickOnAFilledSlotReplacesItAndFillsTheNextEmptyOnes) {
    wizard->show();
    wizard->AddPhoto(0, false, picture(QStringLiteral("a.png"), 40, 30));
    wizard->AddPhoto(1, false, picture(QStringLiteral("b.png"), 40, 30));
    wizard->AddPhoto(3, false, picture(QStringLiteral("c.png"), 40, 30));
    const QStringList chosen{picture(QStringLiteral("x.png"), 40, 30),
                             picture(QStringLiteral("y.png"), 40, 30),
                             picture(QStringLiteral("z.png"), 40, 30)};
    int asked = 0;
    wizard->SelectPhotoFiles = [&] {
        ++asked;
        return chosen;
    };
    const QRect slot1 = strip().GetImageRect(1);
    ASSERT_FALSE(slot1.isEmpty());
    QTest::mouseDClick(&strip(), Qt::LeftButton, {}, slot1.center());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(fileAt(0), QStringLiteral("a.png"));
    EXPECT_EQ(fileAt(1), QStringLiteral("x.png"));
    EXPECT_EQ(fileAt(2), QStringLiteral("y.png"));
    EXPECT_EQ(fileAt(3), QStringLiteral("c.png"));
    EXPECT_EQ(fileAt(4), QStringLiteral("z.png"));
    EXPECT_TRUE(wizard->ModifiedWizard);
}

// Face recognition is on for a user who never chose (the search starts
// with the first photo and the strip marks it); switching it off is kept
// for the next wizard.
TEST_F(FormWizardPhotos, FaceRecognitionIsOnUntilTheUserSwitchesItOff) {
    const QString value = QStringLiteral("FormWizardFindFaces");
    // The fixture's wizard stores its choice when it goes: close it before
    // the value is removed, so the home's earlier runs decide nothing.
    wizard.reset();
    {
        TRegistry registry;
        ASSERT_TRUE(OpenSharedSettingsKey(&registry));
        registry.DeleteValue(value);
    }
    make();
    wizard->show();
    EXPECT_TRUE(wizard->CheckBoxFindFaces->isChecked());
    wizard->SelectPhotoFiles = [this] { return QStringList{picture(QStringLiteral("face.png"), 40, 30)}; };
    QTest::mouseClick(wizard->ButtonAddPhotos1, Qt::LeftButton);
    ASSERT_EQ(filled(), QStringList{QStringLiteral("face.png")});
    EXPECT_TRUE(strip().ShowFindFacesIcon) << "the search runs";
    QTest::mouseClick(wizard->CheckBoxFindFaces, Qt::LeftButton);
    EXPECT_FALSE(wizard->CheckBoxFindFaces->isChecked());
    EXPECT_FALSE(strip().ShowFindFacesIcon);
    make();
    EXPECT_FALSE(wizard->CheckBoxFindFaces->isChecked()) << "the user's choice is kept";
    QTest::mouseClick(wizard->CheckBoxFindFaces, Qt::LeftButton);
    make();
    EXPECT_TRUE(wizard->CheckBoxFindFaces->isChecked());
}

// Sizes are 64-bit: a (sparse) file of 3 GB sorts as the largest, not as the
// smallest as a 32-bit reading made it.
TEST_F(FormWizardPhotos, SortingBySizeTakesSizesOf2GiBAndMore) {
    const QString big = picture(QStringLiteral("big.png"), 60, 40);
    wizard->AddPhoto(-1, false, picture(QStringLiteral("small.png"), 20, 10));
    wizard->AddPhoto(-1, false, big);
    wizard->AddPhoto(-1, false, picture(QStringLiteral("middle.png"), 400, 300, Qt::red));
    // The size is read when the photo is added: grow the file first.
    QFile file(big);
    ASSERT_TRUE(file.resize(qint64(3) * 1000 * 1000 * 1000));
    strip().Clear();
    // Added again as a user adds them, which also offers the sort menu's items.
    wizard->SelectPhotoFiles = [&] {
        return QStringList{dir.filePath(QStringLiteral("small.png")), big,
                           dir.filePath(QStringLiteral("middle.png"))};
    };
    QTest::mouseClick(wizard->ButtonAddPhotos1, Qt::LeftButton);
    ASSERT_EQ(filled().size(), 3);
    wizard->ItemSort4->trigger();
    EXPECT_EQ(filled(), (QStringList{"small.png", "middle.png", "big.png"}));
    EXPECT_EQ(wizard->ItemSort1->property("tag").toInt(), 3);
}

// The direction items re-sort by the remembered kind; before any kind was
// chosen they only move the check.
TEST_F(FormWizardPhotos, DirectionItemsResortByTheChosenKind) {
    const QDateTime base(QDate(2024, 5, 1), QTime(12, 0));
    const char* names[] = {"b_mid.png", "a_old.png", "c_new.png"};
    const int days[] = {10, 0, 20};
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        const QString f = picture(QLatin1String(names[i]), 30, 20);
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(base.addDays(days[i]), QFileDevice::FileModificationTime));
        file.close();
        files << f;
    }
    wizard->SelectPhotoFiles = [&] { return files; };
    QTest::mouseClick(wizard->ButtonAddPhotos1, Qt::LeftButton);
    const QStringList added = filled();
    wizard->ItemSortAB2->trigger();
    EXPECT_EQ(filled(), added) << "no kind chosen yet: nothing sorted";
    EXPECT_TRUE(wizard->ItemSortAB2->isChecked());
    EXPECT_FALSE(wizard->ItemSortAB1->isChecked());
    wizard->ItemSortAB1->trigger();
    wizard->ItemSort3->trigger();
    EXPECT_EQ(filled(), (QStringList{"a_old.png", "b_mid.png", "c_new.png"}));
    wizard->ItemSortAB2->trigger();
    EXPECT_EQ(filled(), (QStringList{"c_new.png", "b_mid.png", "a_old.png"}));
    wizard->ItemSort2->trigger();
    EXPECT_EQ(filled(), (QStringList{"c_new.png", "b_mid.png", "a_old.png"})) << "by name, still descending";
}

TEST_F(FormWizardPhotos, TurningTurnsTheCropAndTheProportionEntry) {
    const TFloatRect turned = TurnWizardCropRect(TFloatRect{0.1f, 0.2f, 0.6f, 0.9f});
    EXPECT_NEAR(turned.Left, 0.2, 1e-6);
    EXPECT_NEAR(turned.Top, 0.4, 1e-6);
    EXPECT_NEAR(turned.Right, 0.9, 1e-6);
    EXPECT_NEAR(turned.Bottom, 0.9, 1e-6);
    TSlidesImageView* slot = wizard->AddPhoto(-1, false, picture(QStringLiteral("t.png"), 80, 40));
    ASSERT_NE(slot, nullptr);
    slot->CropRect = TFloatRect{0.1f, 0.2f, 0.6f, 0.9f};
    slot->ImageCropSaveProportions = 4; // 16:9
    wizard->RotatePhoto(strip().IndexOf(slot));
    EXPECT_EQ(slot->Rotate(), 90);
    EXPECT_NEAR(slot->CropRect.Left, 0.2, 1e-6);
    EXPECT_NEAR(slot->CropRect.Top, 0.4, 1e-6);
    EXPECT_EQ(slot->ImageCropSaveProportions, 6); // 9:16
    EXPECT_EQ(slot->Bitmap32().Width(), 40);
    const std::pair<int, int> entries[] = {{3, 5}, {5, 3}, {4, 6}, {6, 4}, {0, 0}, {1, 1}, {2, 2}};
    for (const auto& [from, to] : entries)
        EXPECT_EQ(TurnWizardCropProportions(from), to);
    // No crop stays no crop.
    const TFloatRect none{-1, -1, -1, -1};
    EXPECT_EQ(TurnWizardCropRect(none), none);
}

TEST_F(FormWizardPhotos, MoveButtonsFollowTheSelection) {
    for (int i = 0; i < 5; ++i)
        wizard->AddPhoto(i, false, picture(QStringLiteral("m%1.png").arg(i), 30, 20));
    struct Case {
        std::vector<int> selected;
        bool back, forward;
    };
    const Case cases[] = {{{0}, false, true}, {{2}, true, true}, {{0, 1}, false, true}, {{0, 2}, true, true}};
    for (const Case& c : cases) {
        strip().SetSelectedImage(c.selected.front());
        for (size_t k = 1; k < c.selected.size(); ++k)
            strip().ClickSelect(c.selected[k], false, true);
        wizard->UpdateMoveButtons();
        EXPECT_EQ(wizard->ButtonMoveImage1->isEnabled(), c.back)
            << c.selected.size() << ":" << c.selected.back();
        EXPECT_EQ(wizard->ButtonMoveImage2->isEnabled(), c.forward)
            << c.selected.size() << ":" << c.selected.back();
    }
    // Moving slot 2 back and then forward again.
    strip().SetSelectedImage(2);
    wizard->MoveImagesBack();
    EXPECT_EQ(fileAt(1), QStringLiteral("m2.png"));
    EXPECT_EQ(fileAt(2), QStringLiteral("m1.png"));
    wizard->MoveImagesForward();
    EXPECT_EQ(fileAt(1), QStringLiteral("m1.png"));
    EXPECT_EQ(fileAt(2), QStringLiteral("m2.png"));
}

TEST_F(FormWizardPhotos, RecommendationLine) {
    struct Case {
        int recommended, filledCount;
        QString text;
    };
    const QString more2 =
        QString(CAPTION_WIZARD_RECOMMENDED_2_PL).replace(QStringLiteral("%d"), QStringLiteral("2"));
    EXPECT_EQ(more2, QStringLiteral("Рекомендуем добавить еще 2 фото"));
    const Case cases[] = {
        {12, 10, more2},
        {12, 11, QString(CAPTION_WIZARD_RECOMMENDED_2).replace(QStringLiteral("%d"), QStringLiteral("1"))},
        {12, 0, QString(CAPTION_WIZARD_RECOMMENDED_1_PL).replace(QStringLiteral("%d"), QStringLiteral("12"))},
        {1, 0, QString(CAPTION_WIZARD_RECOMMENDED_1).replace(QStringLiteral("%d"), QStringLiteral("1"))},
        {3, 3, CAPTION_WIZARD_ADD_PHOTOS_FINISH},
    };
    const QString file = picture(QStringLiteral("r.png"), 30, 20);
    for (const Case& c : cases) {
        strip().Clear();
        for (int i = 0; i < c.filledCount; ++i)
            wizard->AddPhoto(-1, false, file);
        wizard->RecommendedCount = c.recommended;
        wizard->UpdateComponents();
        EXPECT_EQ(wizard->LabelRecommended->text(), c.text) << c.recommended << "/" << c.filledCount;
    }
}

// The slot's small buttons and the page's buttons as a user presses them, in
// English and German: a click selects a slot, Rotate turns its crop with it,
// the small Delete empties only that slot, Clear asks and empties the strip;
// the recommendation line counts along in the user's language.
TEST_F(FormWizardPhotos, SlotButtonsAndTheRecommendationLineByMouse) {
    struct Case {
        int language;
        QString twoMore, twelve;
    };
    const Case cases[] = {
        {0, QStringLiteral("We recommend adding 10 more photos"),
         QStringLiteral("We recommend adding 12 photos")},
        {2, QStringLiteral("Wir empfehlen noch 10 Fotos"), QStringLiteral("Wir empfehlen 12 Fotos")}};
    const QStringList files{picture(QStringLiteral("a.png"), 40, 30),
                            picture(QStringLiteral("b.png"), 40, 30),
                            picture(QStringLiteral("c.png"), 40, 30)};
    for (const Case& c : cases) {
        wizard.reset();
        wctest::LanguageScope language(c.language);
        make();
        wizard->RecommendedCount = 12;
        wizard->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get(), wctest::waitBoundMs()));
        wizard->SelectPhotoFiles = [&] { return files; };
        QTest::mouseClick(wizard->ButtonAddPhotos1, Qt::LeftButton);
        ASSERT_EQ(filled(), (QStringList{"a.png", "b.png", "c.png"})) << c.language;

        const QRect slot1 = strip().GetImageRect(1);
        ASSERT_FALSE(slot1.isEmpty());
        QTest::mouseClick(&strip(), Qt::LeftButton, {}, slot1.center());
        ASSERT_EQ(strip().SelectedImage(), 1);
        // The buttons follow the selection once the click has been handled.
        ASSERT_TRUE(wctest::waitFor([&] {
            return wizard->ButtonRotate->isVisible() && wizard->ButtonRotate->property("tag").toInt() == 1;
        })) << c.language;
        TSlidesImageView* photo = strip().GetImages(1);
        ASSERT_NE(photo, nullptr);
        photo->CropRect = TFloatRect{0.1f, 0.2f, 0.6f, 0.9f};
        wizard->ModifiedWizard = false;
        QTest::mouseClick(wizard->ButtonRotate, Qt::LeftButton);
        EXPECT_EQ(photo->Rotate(), 90);
        EXPECT_NEAR(photo->CropRect.Left, 0.2, 1e-6);
        EXPECT_NEAR(photo->CropRect.Top, 0.4, 1e-6);
        EXPECT_NEAR(photo->CropRect.Right, 0.9, 1e-6);
        EXPECT_NEAR(photo->CropRect.Bottom, 0.9, 1e-6);
        EXPECT_TRUE(wizard->ModifiedWizard);

        ASSERT_TRUE(wizard->ButtonDelSmall->isVisible());
        QTest::mouseClick(wizard->ButtonDelSmall, Qt::LeftButton);
        EXPECT_EQ(filled(), (QStringList{"a.png", "c.png"})) << c.language;
        EXPECT_EQ(wizard->LabelRecommended->text(), c.twoMore);
        if (c.language == 0) {
            for (const QChar ch : wizard->LabelRecommended->text())
                EXPECT_NE(ch.script(), QChar::Script_Cyrillic);
        }

        QString asked;
        answerMessage(mbYes, &asked);
        QTest::mouseClick(wizard->ButtonClearPhotos, Qt::LeftButton);
        EXPECT_EQ(asked, MSG_QUE_CLEAR_WIZARD_PHOTOS);
        EXPECT_TRUE(filled().isEmpty());
        EXPECT_EQ(wizard->LabelRecommended->text(), c.twelve);
        EXPECT_FALSE(wizard->ButtonClearPhotos->isEnabled());
        wizard.reset();
    }
    make();
}

TEST_F(FormWizardPhotos, ContentTypeByTheShapesOfThePhotos) {
    const QString wide = picture(QStringLiteral("wide.png"), 300, 200);
    const QString tall = picture(QStringLiteral("tall.png"), 200, 300);
    EXPECT_EQ(wizard->GetTrackingContentTypeValue(), QString()) << "fewer than 7 slots";
    for (int i = 0; i < 7; ++i)
        wizard->AddPhoto(-1, false, wide);
    wizard->AddPhoto(-1, false, tall);
    ASSERT_EQ(strip().FoundNotEmptyImages(), 8);
    EXPECT_EQ(wizard->GetTrackingContentTypeValue(), QStringLiteral("Horiz70"));
    wizard->AddPhoto(strip().IndexOf(strip().GetImages(7)), false, wide);
    EXPECT_EQ(wizard->GetTrackingContentTypeValue(), QStringLiteral("Horiz90"));
    EXPECT_EQ(WizardContentTypeIndex(QStringLiteral("Horiz90")), 1);
}

// Next on the photos page: no photo at all only informs; an empty place
// among those the template needs asks, and No stays.
TEST_F(FormWizardPhotos, CheckFillPhotosBeforeNext) {
    QString asked;
    answerMessage(mbOK, &asked);
    EXPECT_FALSE(wizard->CheckFillPhotos());
    EXPECT_EQ(asked, MSG_INF_WIZARD_EMPTY);

    const QString file = picture(QStringLiteral("f.png"), 30, 20);
    wizard->AddPhoto(0, false, file);
    wizard->AddPhoto(2, false, file);
    asked.clear();
    answerMessage(mbNo, &asked);
    EXPECT_FALSE(wizard->CheckFillPhotos());
    EXPECT_EQ(asked, MSG_QUE_WIZARD_FILL_EMPTY);
    answerMessage(mbYes, nullptr);
    EXPECT_TRUE(wizard->CheckFillPhotos());

    wizard->AddPhoto(1, false, file);
    wizard->AddPhoto(3, false, file);
    EXPECT_TRUE(wizard->CheckFillPhotos()) << "every needed place filled: no question";
}

// A photo without a crop opens the crop dialog with the largest frame of its
// place's proportions, centred on the focus point as far as the picture allows.
TEST_F(FormWizardPhotos, CropFrameCentresOnTheFocusPoint) {
    const QString wide = picture(QStringLiteral("wide.png"), 800, 200);
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get(), wctest::waitBoundMs()));
    const struct {
        float FocusX;
        const char* Where;
    } cases[] = {
        {0.5f, "centre"}, {0.9f, "pushed back from the right"}, {0.05f, "pushed back from the left"}};
    for (const auto& c : cases) {
        ASSERT_NE(wizard->AddPhoto(0, true, wide), nullptr);
        TSlidesImageView* slot = strip().GetImages(0);
        ASSERT_NE(slot, nullptr);
        slot->SetBestPoint(TFloatPoint{c.FocusX, 0.5f});
        ASSERT_TRUE(wctest::waitFor([&] { return strip().GetImageRect(0).height() > 0; }));
        const QRect place = strip().GetImageRect(0);
        const double proportion = double(place.width()) / place.height();
        TFloatRect opened{-2, -2, -2, -2};
        wctest::whenModalShown([&opened](QWidget* w) {
            auto* dialog = qobject_cast<TFormCropPhoto*>(w);
            if (!dialog) return false;
            opened = dialog->ALayerLocation;
            dialog->ButtonCancel->click();
            return true;
        });
        wizard->CropPhoto(0);
        const double width = proportion * 200.0 / 800.0; // the frame is as high as the picture
        ASSERT_GT(opened.Right, opened.Left) << c.Where;
        EXPECT_NEAR(opened.Right - opened.Left, width, 0.01) << c.Where;
        EXPECT_NEAR(opened.Top, 0, 0.01) << c.Where;
        EXPECT_NEAR(opened.Bottom, 1, 0.01) << c.Where;
        const double left = std::clamp(c.FocusX - width / 2, 0.0, 1.0 - width);
        EXPECT_NEAR(opened.Left, left, 0.01) << c.Where;
        EXPECT_LT(slot->CropRect.Left, 0) << "cancelled: no crop kept";
    }
}

TEST_F(FormWizardPhotos, ScreenshotOfAFilledSlot) {
    wizard->AddPhoto(0, false, picture(QStringLiteral("red.png"), 400, 300, QColor(220, 30, 30)));
    wizard->RecommendedCount = 5;
    wizard->UpdateComponents();
    strip().SetSelectedImage(0);
    wizard->show();
    const QRect slot = strip().GetImageRect(0);
    ASSERT_FALSE(slot.isEmpty());
    const QPoint inside = strip().mapTo(wizard.get(), slot.topLeft() + QPoint(6, 6));
    auto redSlot = [&](const QImage& im) {
        if (im.isNull() || !im.rect().contains(inside)) return false;
        const QColor c = im.pixelColor(inside);
        return c.red() > 180 && c.green() < 80 && c.blue() < 80;
    };
    const QImage shot = wctest::grabWhen(*wizard, redSlot);
    EXPECT_TRUE(redSlot(shot));
    EXPECT_TRUE(wizard->ButtonCrop->isVisible());
    EXPECT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("FormWizard-photos")));
}

} // namespace

namespace {

// The music page lists the template's music in the wizards' music box, with
// the planned show length; a change there marks the wizard modified.
TEST_F(FormWizardPhotos, TheMusicPageListsTheTemplatesMusic) {
    for (int i = 0; i < 2; ++i) {
        auto track = std::make_unique<TMusicTrack>(wizard->TempTrackList.get());
        track->FileName = QStringLiteral("/music/tune%1.mp3").arg(i);
        track->CutEnd = track->Duration = 90000;
        wizard->TempTrackList->AddTrack(std::move(track), true);
    }
    wizard->TotalSlideShowDuration = 75;
    wizard->MusicBox->CheckTrackNames(QStringLiteral("Trip"));
    wizard->SetActivePage(TFormWizard::PageMusicIndex);
    TWizardMusicList& box = *wizard->MusicBox;
    EXPECT_EQ(box.ListBoxMusic->count(), 2);
    EXPECT_EQ(wizard->TempTrackList->GetTrack(1)->Title, QStringLiteral("Trip - Музыка 2"));
    EXPECT_TRUE(box.LabelMusicTime1->text().endsWith(QStringLiteral("0:03:00")));
    EXPECT_TRUE(box.LabelMusicTime2->text().endsWith(QStringLiteral("0:01:15")));
    wizard->ModifiedWizard = false;
    box.ListBoxMusic->setCurrentRow(1);
    box.MoveMusic(-1);
    EXPECT_TRUE(wizard->ModifiedWizard);
    EXPECT_EQ(wizard->TempTrackList->GetTrack(0)->FileName, QStringLiteral("/music/tune1.mp3"));
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get(), wctest::waitBoundMs()));
    const QImage shot =
        wctest::grabWhen(*wizard, [&](const QImage&) { return box.ListBoxMusic->isVisible(); });
    wctest::saveScreenshot(shot, QStringLiteral("FormWizard-music"));
}

} // namespace
