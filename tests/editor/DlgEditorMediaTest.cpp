// The photo and clip commands of the slide editor's layer pages with the real
// render thread on headless EGL, pictures and clips made at run time, and
// the dialogs answered by the test: replace (letter case, the slide-length
// offer), photo crop and frame, trim with its busy mark, and the start mode.
#include "EditorTestSupport.h"

#include "ActionsHistorySlide.h"
#include "CommonUtils.h"
#include "DlgCropPhoto.h"
#include "DlgEffects.h"
#include "DlgGalleryFrames.h"
#include "EffectsAndCropData.h"
#include "LayerFactories.h"
#include "SceneLock.h"
#include "ScreenGrab.h"
#include "TImage32.h"
#include "VeyEffects.h"
#include "VeyOpenGLLayers.h"
#include "VeyQtEffects.h"
#include "VeyTempManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <mutex>

namespace {

using editortest::EditorFixture;
using editortest::waitFor;

// Adds two layer makers and a counter of undo records to the media fixture. In the tests here the
// layer is put on the slide before the editor is opened and is selected afterwards, since the
// commands work on the selected layer. A command is then judged by how far records() has moved.
class EditorMedia : public editortest::MediaFixture {
protected:
    // A picture with a red left half and a blue right half.
    QString halves(const QString& Name) {
        // The left half is exactly the 32 columns painted below, so a crop from 0 to 0.5 keeps red
        // pixels and no blue ones.
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // Columns 0 to 31 are painted over the blue fill; columns 32 to 63 keep it.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        const QString file = dir.file(Name);
        image.save(file);
        return file;
    }
    void select(TLayer* Layer) { selectLayer(Layer); }
    TVeyLayerImage* photo(TSlide* Slide, const QString& File) {
        // The guard lives until the return, so the layer is made and added to the slide under the
        // scene lock.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return AddImageLayer(1, Slide, File, false, 0, nullptr, 0.5f);
    }
    TVeyLayerVideo* video(TSlide* Slide, const QString& File) {
        // Held for the whole call, as in photo(), because the scene is shared with the render
        // thread.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return AddVideoLayer(1, Slide, File, 0, nullptr, false, 0.5f);
    }
    // Tests read it before a command and compare afterwards: one more means the command recorded
    // one undo step, the same number means it was refused, cancelled or had nothing to do.
    int records() const { return editor->HistoryManager->Count(); }
};

TEST_F(EditorMedia, ReplacingAPhotoIgnoresLetterCaseAndADoubleClickRunsIt) {
    TSlide* slide = slideWithBackground();
    const QString first = picture(QStringLiteral("first.png"), Qt::red);
    const QString second = picture(QStringLiteral("second.png"), Qt::green);
    TVeyLayerImage* layer = photo(slide, first);
    ASSERT_NE(layer, nullptr);
    TFormEditor& e = open();
    select(layer);
    // The same path in capitals. A comparison that minded letter case would take it for a new
    // photo and record a replacement.
    QString answer = first.toUpper();
    int opened = 0;
    // The hook captures answer by reference, so assigning a new path before the next click changes
    // what the dialog returns. The counter shows whether a command got as far as asking for a
    // file.
    e.MediaArea.OpenFileDialog = [&](const QString&, const QString&) {
        ++opened;
        return answer;
    };
    const int before = records();
    e.MediaArea.ButtonReplaceImage->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(records(), before) << "the same photo in another case";
    EXPECT_FALSE(e.FoundChangeVideoParams);
    answer = second;
    // Cleared so that the 1 expected below can come only from the replacement made by the double
    // click.
    e.mSelectedUpdate = 0;
    QTest::mouseDClick(e.Image32Photo, Qt::LeftButton);
    EXPECT_EQ(opened, 2) << "the double click on the picture replaces it";
    EXPECT_EQ(records(), before + 1);
    // The new path goes into the layer that was already on the slide; the layer itself is not
    // exchanged for another.
    EXPECT_EQ(layer->EffectsAndCropData->FileName, second);
    EXPECT_TRUE(e.FoundChangeVideoParams);
    EXPECT_TRUE(e.IsModified);
    EXPECT_EQ(e.mSelectedUpdate, 1);
    // Cancelled: nothing.
    answer.clear();
    // The empty path stands for a cancelled dialog. The count stays at the one record that the
    // double click made.
    e.MediaArea.ButtonReplaceImageClick();
    EXPECT_EQ(records(), before + 1);
}

// The offer needs two things here: the slide was as long as the clip being replaced, and the new
// clip is not below 5 s. The three steps run on one layer, so each starts from the clip the step
// before left there.
TEST_F(EditorMedia, ReplacingAClipOffersItsLengthOnlyWhenTheSlideFollowedTheOldOne) {
    const QString ten = clip(QStringLiteral("ten.mp4"), 10);
    const QString twenty = clip(QStringLiteral("twenty.mp4"), 20);
    const QString four = clip(QStringLiteral("four.mp4"), 4);
    TSlide* slide = slideWithBackground(10.0);
    TVeyLayerVideo* layer = video(slide, ten);
    ASSERT_NE(layer, nullptr);
    // The slide and its clip both last about 10 s, which is the starting point of the first step.
    // The tolerance leaves room for an encoded length that differs a little from the one
    // requested.
    ASSERT_NEAR(layer->GetLengthWithSpeed(), 10.0, 0.3);
    TFormEditor& e = open();
    select(layer);
    int asks = 0, pauses = 0;
    bool flag = false;
    QString answer;
    e.MediaArea.OpenFileDialog = [&](const QString&, const QString& Filters) {
        // The same hook serves photos and clips, so the filter text is what shows that the command
        // asked for video files.
        EXPECT_TRUE(Filters.startsWith(QStringLiteral("Все форматы видео")));
        return answer;
    };
    // Counting the calls shows that each real replacement pauses once and that a refused one does
    // not pause.
    e.MediaArea.PauseAfterClipReplace = [&] { ++pauses; };
    // The answer 2 refuses the offer, so the slide stays at 10 s. The second step relies on that:
    // with an accepted offer the slide would be 20 s long and would again match the clip being
    // replaced.
    e.MediaArea.AfterTrimNote = [&](bool Flag) {
        ++asks;
        flag = Flag;
        return 2;
    };
    // Asks is a running total and not a count for the step, so a step without an offer repeats the
    // number of the row before it.
    struct Step {
        QString File;
        int Asks; // the offers so far
        const char* Why;
    };
    // The order matters. First 10 s gives way to 20 s in a 10-s slide and the offer is made. Then
    // the old clip is 20 s against a slide of 10 s, so there is none. Last the old clip matches
    // again, but the new one has only 4 s.
    const Step steps[] = {
        {twenty, 1, "10 s in a 10-s slide by 20 s"},
        {ten, 1, "the slide (10 s) had not followed the old clip (20 s)"},
        {four, 1, "a new clip below 5 s"},
    };
    const int before = records();
    int n = 0;
    for (const Step& s : steps) {
        answer = s.File;
        e.MediaArea.ButtonReplaceVideo->click();
        // n counts the replacements made so far. Each adds one record and one pause whether or not
        // the length was offered.
        ++n;
        EXPECT_EQ(records(), before + n) << s.Why;
        EXPECT_EQ(pauses, n) << s.Why;
        EXPECT_EQ(asks, s.Asks) << s.Why;
    }
    // The flag still holds the value from the first step, as the later steps made no further call.
    EXPECT_TRUE(flag) << "the slide was shorter than the 20-s clip";
    EXPECT_TRUE(e.DontShowAskVideoDuration) << "refused";
    EXPECT_NEAR(layer->GetLengthWithSpeed(), 4.0, 0.3);
    // The same clip in another case: nothing, not even the pause.
    answer = four.toUpper();
    e.MediaArea.ButtonReplaceVideo->click();
    EXPECT_EQ(records(), before + n);
    EXPECT_EQ(pauses, n);
}

// Runs the trim command four times on one clip: a piece of 3 s, a piece of 6 s, a cancel and a
// dialog that throws. The button's tag is the busy mark; it must be 1 while the dialog runs and 0
// after each way out.
TEST_F(EditorMedia, TrimAsksOnlyForALongerSlideAndASecondClickWhileOpenDoesNothing) {
    TSlide* slide = slideWithBackground(10.0);
    TVeyLayerVideo* layer = video(slide, clip(QStringLiteral("ten.mp4"), 10));
    ASSERT_NE(layer, nullptr);
    TFormEditor& e = open();
    select(layer);
    int opened = 0, asks = 0;
    // The length of the piece to keep, in microseconds: 3000000 is 3 s. It is captured by
    // reference and raised to 6 s for the second trim.
    int64_t cutTo = 3000000;
    // Begin and End are references and carry the result back, while the return value says whether
    // to use it: 1 accepts, 2 cancels.
    e.MediaArea.CutVideoDialog = [&](const QString& Title, const QString&, int64_t& Begin, int64_t& End,
                                     int64_t Whole, bool Mute) {
        ++opened;
        EXPECT_EQ(Title, QStringLiteral("Обрезать видео"));
        // The whole length arrives in microseconds as well, so 10 s is 10e6 and the tolerance is
        // 0.3 s.
        EXPECT_NEAR(double(Whole), 10e6, 3e5);
        EXPECT_EQ(Mute, !layer->mSound) << "a clip without sound trims muted";
        EXPECT_EQ(TFormEditor::Tag(e.MediaArea.ButtonCutVideo), 1) << "busy while open";
        // Without the busy mark this click would open the dialog again from inside itself, and so
        // on without end. The count of 1 checked after the outer click shows that it was dropped.
        e.MediaArea.ButtonCutVideo->click(); // ignored while the dialog is open
        // The piece starts at 1 s, so the first trim keeps 1 s to 4 s and the second 1 s to 7 s.
        Begin = 1000000;
        End = Begin + cutTo;
        return 1;
    };
    // The answer 1 accepts the offer, which lets the test see the slide take the new length after
    // the second trim.
    e.MediaArea.AfterTrimNote = [&](bool Flag) {
        EXPECT_FALSE(Flag);
        ++asks;
        return 1;
    };
    const int before = records();
    e.MediaArea.ButtonCutVideo->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(TFormEditor::Tag(e.MediaArea.ButtonCutVideo), 0);
    EXPECT_EQ(records(), before + 1);
    // The layer keeps seconds where the dialog gave microseconds: 1000000 becomes 1.0, and the
    // difference of 3000000 becomes a length of 3.0.
    EXPECT_NEAR(layer->mStartPosition, 1.0, 1e-4);
    EXPECT_NEAR(layer->mLength, 3.0, 1e-4);
    // The video page tells the length of the piece kept, not the file's.
    const QString trimmed = MsToTimeText(3000, true, false);
    // The label is not expected to be right at once, so the test waits for the page to be filled
    // again.
    EXPECT_TRUE(waitFor([&] { return e.PagesArea.LabelVideoDuration->text() == trimmed; }))
        << qPrintable(e.PagesArea.LabelVideoDuration->text());
    EXPECT_EQ(asks, 0) << "below 5 s";
    cutTo = 6000000;
    // The piece now lasts 6 s in a slide of 10 s. It is not below 5 s and the slide is longer, so
    // the offer comes and the accepted answer shortens the slide to 6 s.
    e.MediaArea.ButtonCutVideo->click();
    EXPECT_EQ(asks, 1);
    EXPECT_TRUE(e.FoundChangeVideoParams);
    EXPECT_NEAR(slide->mTimeLength, 6.0, 0.05) << "the slide took the clip's length";
    // Cancel writes nothing and clears the mark; so does an exception.
    const int afterTrims = records();
    e.MediaArea.CutVideoDialog = [](const QString&, const QString&, int64_t&, int64_t&, int64_t, bool) {
        return 2;
    };
    e.MediaArea.ButtonCutVideo->click();
    EXPECT_EQ(records(), afterTrims);
    e.MediaArea.CutVideoDialog = [](const QString&, const QString&, int64_t&, int64_t&, int64_t,
                                    bool) -> int { throw std::runtime_error("dialog failed"); };
    // The handler is called directly, because Qt does not support an exception that leaves a slot
    // through signal delivery. The mark must be cleared on this path too, or the button would
    // ignore later clicks.
    EXPECT_THROW(e.MediaArea.ButtonCutVideoClick(e.MediaArea.ButtonCutVideo), std::runtime_error);
    EXPECT_EQ(TFormEditor::Tag(e.MediaArea.ButtonCutVideo), 0);
}

// The same dialog changes are made twice, first with Cancel and then with OK, so a difference in
// the layer can come only from the result.
TEST_F(EditorMedia, CropWritesTheThreeFieldsAndTheCroppedPictureOnOkOnly) {
    TSlide* slide = slideWithBackground();
    TVeyLayerImage* layer = photo(slide, halves(QStringLiteral("halves.png")));
    ASSERT_NE(layer, nullptr);
    TFormEditor& e = open();
    select(layer);
    int result = 2;
    // The test receives the real dialog and sets its controls before returning the result, so the
    // command reads its values from there.
    e.MediaArea.CropPhotoDialog = [&](TFormCropPhoto& Dialog) {
        EXPECT_EQ(Dialog.ComboBoxProportions->currentIndex(), 0);
        EXPECT_FALSE(Dialog.CheckBoxAutoCrop->isChecked());
        // The left half of the picture in fractions of its size; with halves.png that is the red
        // part.
        Dialog.ALayerLocation = TFloatRect{0, 0, 0.5, 1};
        Dialog.ComboBoxProportions->setCurrentIndex(1);
        Dialog.CheckBoxAutoCrop->setChecked(true);
        return result;
    };
    const int before = records();
    e.MediaArea.ButtonImageCrop->click();
    EXPECT_EQ(records(), before) << "Cancel";
    // The layer still has the full rectangle although the dialog had been changed before it was
    // cancelled.
    EXPECT_EQ(layer->EffectsAndCropData->ImageCrop, (TFloatRect{0, 0, 1, 1}));
    EXPECT_LE(layer->EffectsAndCropData->ImageProportions, 0.0f);
    result = 1;
    e.MediaArea.ButtonImageCrop->click();
    EXPECT_EQ(records(), before + 1);
    const TEffectsAndCropData& data = *layer->EffectsAndCropData;
    EXPECT_EQ(data.ImageCrop, (TFloatRect{0, 0, 0.5, 1}));
    // The row chosen in the proportions box, 1, is stored along with the rectangle.
    EXPECT_EQ(data.ImageCropSaveProportions, 1);
    ASSERT_GT(int(layer->mHeight), 0);
    // The stored proportion must agree with the layer's own width and height. The height is
    // checked first because it is the divisor.
    EXPECT_NEAR(data.ImageProportions, double(layer->mWidth) / double(layer->mHeight), 1e-4);
    // The texture now comes from the cropped picture: only the red half.
    ASSERT_FALSE(data.CropFileName.isEmpty());
    const QImage cropped(data.CropFileName);
    ASSERT_FALSE(cropped.isNull());
    // The point lies two columns from the right edge. In the whole picture that place is blue, so
    // red there shows that the right half has gone; the distance of 60 allows for small changes of
    // colour.
    EXPECT_LT(
        editortest::colourDistance(cropped.pixelColor(cropped.width() - 2, cropped.height() / 2), Qt::red),
        60);
}

// The first run cancels and the second accepts the same settings. Afterwards the photo's file is
// damaged to see that the command stops before it shows the window.
TEST_F(EditorMedia, PhotoEffectsWriteTheStrengthAndBothStringsOnOkOnly) {
    TSlide* slide = slideWithBackground();
    TVeyLayerImage* layer = photo(slide, picture(QStringLiteral("p.png"), QColor(200, 100, 50)));
    ASSERT_NE(layer, nullptr);
    TFormEditor& e = open();
    select(layer);
    EXPECT_EQ(e.MediaArea.ButtonImageEffects->text(), QStringLiteral("Редактор фото"));
    int result = 2, shown = 0;
    e.MediaArea.EffectsDialog = [&](TFormEffects& Dialog) {
        ++shown;
        // Holds in both runs: the layer starts at full strength, and the cancelled first run must
        // not have left 40 % behind.
        EXPECT_EQ(Dialog.EffectsAlpha, 255);
        // Grey and a strength of 40 %.
        Dialog.CheckBoxGrayScale->setChecked(true);
        Dialog.TrackBarEffectsAlpha->SetPosition(40);
        // Called directly so that the controls just set are taken over at once, without waiting
        // for the timer.
        Dialog.TimerUpdatePreviewTimer();
        return result;
    };
    const int before = records();
    e.MediaArea.ButtonImageEffects->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(records(), before) << "Cancel";
    EXPECT_TRUE(layer->EffectsAndCropData->EffectsQtData.isEmpty());
    result = 1;
    e.mSelectedUpdate = 0;
    e.MediaArea.ButtonImageEffects->click();
    EXPECT_EQ(records(), before + 1);
    const TEffectsAndCropData& data = *layer->EffectsAndCropData;
    // The strength is kept on a scale of 0 to 255, and 40 % of 255 is 102.
    EXPECT_EQ(data.EffectsAlpha, 102);
    TVeyQtEffects stored;
    // Reading the string back checks that the setting survives being stored, without tying the
    // test to the text's format.
    stored.LoadFromString(data.EffectsQtData);
    EXPECT_TRUE(stored.GrayscaleMode);
    EXPECT_FALSE(data.EffectsData.isEmpty());
    EXPECT_TRUE(e.IsModified);
    EXPECT_EQ(e.mSelectedUpdate, 1);
    // The texture's picture is rendered again: greyer than the photo (40 %
    // of grey over the colour).
    ASSERT_FALSE(data.CropFileName.isEmpty());
    const QImage rendered(data.CropFileName);
    ASSERT_FALSE(rendered.isNull());
    const QColor c = rendered.pixelColor(rendered.width() / 2, rendered.height() / 2);
    // In the photo red is 200 and blue 50, a difference of 150. Full grey would bring it to 0, and
    // 40 % of grey leaves about 90, which lies between the two bounds of 20 and 130.
    EXPECT_LT(c.red() - c.blue(), 150 - 20) << c.name().toStdString();
    EXPECT_GT(c.red() - c.blue(), 20) << c.name().toStdString();
    // An unreadable photo: the window reports it and is not shown.
    ASSERT_TRUE(wctest::writeFileBytes(data.FileName, QByteArray("broken")));
    // Set up before the click, because a modal message keeps the click from returning until it is
    // closed. Returning false for another window leaves the helper waiting for the message.
    wctest::whenModalShown([](QWidget* w) {
        if (!w->inherits("TMessageForm")) return false;
        static_cast<QDialog*>(w)->reject();
        return true;
    });
    e.MediaArea.ButtonImageEffects->click();
    // The count is still that of the two earlier runs, so the effects window was not opened for
    // the damaged file.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(records(), before + 1);
}

// The photo editor keeps the photo's file and changes its colours: the
// page's thumbnail is drawn again with them. The user ticks black and white
// and saves at once, before the window's preview timer has run.
TEST_F(EditorMedia, PhotoThumbnailTakesTheColoursOfThePhotoEditor) {
    TSlide* slide = slideWithBackground();
    TVeyLayerImage* layer = photo(slide, picture(QStringLiteral("p.png"), QColor(220, 40, 40)));
    ASSERT_NE(layer, nullptr);
    TFormEditor& e = open();
    select(layer);
    TImage32* thumb = e.Image32Photo;
    // Gives the colour in the middle of the thumbnail, or an invalid colour while the bitmap is
    // empty, so the waits below can poll it before the first drawing.
    const auto centre = [thumb] {
        const TBitmap32& b = thumb->Bitmap();
        return b.Empty() ? QColor() : QColor::fromRgba(b.Pixel(b.Width() / 2, b.Height() / 2));
    };
    ASSERT_TRUE(waitFor([&] { return centre().isValid(); }));
    // The photo has red 220 and blue 40, a difference of 180; the bound of 120 leaves room for
    // scaling.
    EXPECT_GT(centre().red() - centre().blue(), 120) << "the red photo";
    const QString shownFile = thumb->toolTip();

    e.MediaArea.EffectsDialog = [&](TFormEffects& Dialog) {
        // The window is shown and exposed first because the clicks below are real mouse events on
        // its controls.
        Dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
        // Six pixels from the left edge the click lands on the tick box itself and not on the
        // empty part of a wide control.
        QTest::mouseClick(Dialog.CheckBoxGrayScale, Qt::LeftButton, {},
                          QPoint(6, Dialog.CheckBoxGrayScale->height() / 2));
        EXPECT_TRUE(Dialog.CheckBoxGrayScale->isChecked());
        QTest::mouseClick(Dialog.ButtonSave, Qt::LeftButton);
        // Returns what the Save button set as the window's result, so the editor sees the same
        // value as after a real session.
        return Dialog.result();
    };
    QTest::mouseClick(e.MediaArea.ButtonImageEffects, Qt::LeftButton);
    ASSERT_FALSE(layer->EffectsAndCropData->EffectsQtData.isEmpty());
    // Grey means nearly equal channels: red may differ from blue and from green by less than 20.
    // The wait is needed because the thumbnail is drawn again some time after the command returns.
    ASSERT_TRUE(waitFor([&] {
        const QColor c = centre();
        return c.isValid() && std::abs(c.red() - c.blue()) < 20 && std::abs(c.red() - c.green()) < 20;
    })) << centre().name().toStdString();
    EXPECT_EQ(thumb->toolTip(), shownFile) << "still the photo's own file";
}

TEST_F(EditorMedia, FramesFromTheGalleryAndClearingWithoutAFrameStillRecords) {
    TSlide* slide = slideWithBackground();
    TVeyLayerImage* layer = photo(slide, picture(QStringLiteral("p.png"), Qt::gray));
    ASSERT_NE(layer, nullptr);
    TFormEditor& e = open();
    select(layer);
    const int before = records();
    e.mSelectedUpdate = 0;
    // Called as a handler because the page enables its clear button for a photo that has a frame,
    // and this one has none.
    e.MediaArea.ButtonClearFrames1Click();
    EXPECT_EQ(records(), before + 1) << "a frame-less photo still records";
    EXPECT_EQ(e.mSelectedUpdate, 1);
    EXPECT_FALSE(e.PagesArea.LabelNoPhotoFrames->isHidden());

    // The gallery's "Другой цвет" runs the editor's colour dialog.
    int asked = 0;
    // Returning true accepts the colour; the counter shows that the gallery came to this hook and
    // did not use a dialog of its own.
    e.KeyFrameArea.ChooseColor = [&](QColor& Colour) {
        ++asked;
        Colour = QColor(10, 200, 30);
        return true;
    };
    QRgb chosen = 0;
    e.MediaArea.FramesDialog = [&](TFormGalleryFrames& Gallery) {
        // A preset is selected before the colour is changed, so the accepted gallery has a frame
        // to hand back.
        Gallery.EnsurePresetSelected();
        Gallery.ButtonOtherColor->click();
        // rgb() gives an opaque value, as qRgb() does, so the comparison below does not depend on
        // the alpha of the fill colour.
        chosen = QColor::fromRgba(Gallery.FrameCreator.CustomFillColor).rgb();
        return 1;
    };
    e.PagesArea.ButtonSelectFrames1->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(chosen, qRgb(10, 200, 30));
    EXPECT_EQ(records(), before + 2);
    EXPECT_FALSE(layer->EffectsAndCropData->FramesData.isEmpty());
    EXPECT_FALSE(layer->EffectsAndCropData->CropFileName.isEmpty())
        << "the frame is rendered into the picture";
    // This gallery changes nothing and cancels, so the record count must stay where the accepted
    // frame left it.
    e.MediaArea.FramesDialog = [](TFormGalleryFrames&) { return 2; };
    e.PagesArea.ButtonSelectFrames1->click();
    EXPECT_EQ(records(), before + 2) << "Cancel";
    e.TimerOpenGLTimer(); // the page shows the frame: its clear button is enabled
    ASSERT_TRUE(waitFor([&] { return e.PagesArea.ButtonClearFrames1->isEnabled(); }));
    e.PagesArea.ButtonClearFrames1->click();
    EXPECT_TRUE(layer->EffectsAndCropData->FramesData.isEmpty());
    // The three records are the first clearing, the accepted frame and this clearing; the
    // cancelled gallery adds none.
    EXPECT_EQ(records(), before + 3);
}

TEST_F(EditorMedia, StartModeRecordsOnlyAChangeAndAfterTheTransitionTakesThePreviousOne) {
    TSlide* slide = slideWithBackground(10.0);
    TVeyLayerVideo* layer = video(slide, clip(QStringLiteral("c.mp4"), 2));
    ASSERT_NE(layer, nullptr);
    TFormEditor& e = open();
    select(layer);
    // The wait lets the page finish filling its controls, so that the changes below count as the
    // user's and not as part of the filling.
    ASSERT_TRUE(waitFor([&] { return !e.UpdatingVideo; }));
    QComboBox* box = e.PagesArea.ComboBoxVideoStart;
    const int before = records();
    e.MediaArea.ComboBoxVideoStartChange(); // the same mode
    EXPECT_EQ(records(), before);
    // Setting the index sends the box's change signal, so here the command runs through its
    // connection, unlike the direct call above.
    box->setCurrentIndex(1);
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(layer->BeginPositionMode, 1);
    EXPECT_DOUBLE_EQ(layer->mBegin, 0.0) << "the first slide has no transition before it";
}

// Cancel first, then OK with the same values, then the clip's file is deleted while the layer
// still names it. Both clip commands must then do nothing.
TEST_F(EditorMedia, ClipCropWritesItsThreeFieldsOnApplyAndAMissingClipOpensNothing) {
    TSlide* slide = slideWithBackground(10.0);
    const QString file = clip(QStringLiteral("crop.mp4"), 2);
    TVeyLayerVideo* layer = video(slide, file);
    ASSERT_NE(layer, nullptr);
    TFormEditor& e = open();
    select(layer);
    int opened = 0, result = 2;
    // The hook fills the three results even when it cancels, which shows that the command does not
    // copy them into the layer before it has seen the return value.
    e.MediaArea.CropVideoDialog = [&](const QString& File, bool, TFloatRect& Rect, int64_t Whole,
                                      float& Proportion, int& Row) {
        ++opened;
        EXPECT_EQ(File, file);
        EXPECT_NEAR(double(Whole), 2e6, 3e5);
        EXPECT_EQ(TFormEditor::Tag(e.MediaArea.ButtonCropVideo), 1) << "busy while open";
        // The middle half of the width at full height. Together with 1.5 and row 3 these values
        // differ from the defaults, so each stored field can be recognised.
        Rect = TFloatRect{0.25, 0, 0.75, 1};
        Proportion = 1.5f;
        Row = 3;
        return result;
    };
    const int before = records();
    e.MediaArea.ButtonCropVideo->click();
    EXPECT_EQ(records(), before) << "Cancel";
    EXPECT_EQ(layer->VideoCrop, TVideoCrop{});
    result = 1;
    e.MediaArea.ButtonCropVideo->click();
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(layer->VideoCrop, (TVideoCrop{0.25f, 0, 0.75f, 1}));
    EXPECT_FLOAT_EQ(layer->VideoProportions, 1.5f);
    EXPECT_EQ(layer->VideoCropSaveProportions, 3);
    EXPECT_EQ(TFormEditor::Tag(e.MediaArea.ButtonCropVideo), 0);
    // The clip gone: trim and crop open nothing, silently.
    ASSERT_TRUE(QFile::remove(file));
    // The trim hook shares the counter with the crop hook, so one number covers both commands.
    e.MediaArea.CutVideoDialog = [&](const QString&, const QString&, int64_t&, int64_t&, int64_t, bool) {
        ++opened;
        return 1;
    };
    e.MediaArea.ButtonCropVideo->click();
    e.MediaArea.ButtonCutVideo->click();
    // Two are the cancelled and the accepted crop; neither click after the removal adds to them.
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(records(), before + 1);
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace
