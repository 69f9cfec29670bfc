// The living-photo editor's entries and the living-photo layer frame with the
// real slide editor and scene: the add command behind "Фото с оживлением",
// the frame's replace and edit, the effect entry's layer walk, and the layer
// transfer both ways. The modal editor is run by a script (its window shown,
// a path drawn with the mouse pipeline, Apply) instead of a modal loop.
#include "EditorTestSupport.h"
#include "ImageButton.h"

#include "ActionsHistorySlide.h"
#include "ActionsTitles.h"
#include "AnimPhotoMouse.h"
#include "AnimPhotoTestSupport.h"
#include "DlgAnimPhotoEditor.h"
#include "EditorLauncher.h"
#include "EffectsAndCropData.h"
#include "FrameAnimPhotoLayers.h"
#include "InterfaceTextsList.h"
#include "KeyFrames.h"
#include "LanguageScope.h"
#include "LayerClasses.h"
#include "LayerFactories.h"
#include "ScreenGrab.h"
#include "TImage32.h"
#include "TextFit.h"
#include "VeyMessageDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using namespace editortest;

// Shared ground for the tests below. A test first calls script() to say what the living-photo
// editor will do, then triggers an entry: the menu item, a frame button or a direct call. The
// entry reaches the runner installed here, which counts the run, so a test can tell an editor that
// was cancelled from one that never opened.
class AnimPhotoEntries : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before more work is done.
        if (IsSkipped()) return;
        animphoto_test::ensureTempFolder();
        // A fatal failure in SetUp keeps the test body from running, so no test starts without the
        // curve library.
        ASSERT_TRUE(animphoto_test::loadCurveLibrary());
    }
    void TearDown() override {
        // The runner is global and its lambda holds this fixture's pointer, so it is emptied
        // before the fixture goes away.
        AnimPhotoEditorRunner() = nullptr;
        EditorFixture::TearDown();
    }
    // Writes a 160 by 120 picture of one colour into the fixture's folder and returns its path.
    // The extension in Name picks the file format, and a repeated Name overwrites the earlier
    // picture.
    QString photo(const QString& Name, QColor Colour) {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(Colour);
        const QString file = dir.file(Name);
        image.save(file);
        return file;
    }
    // The editor's run: shown (the layer loads), then Script decides.
    void script(std::function<int(TFormAnimPhotoEditor&)> Script) {
        // Script is copied into the runner and runs only when an entry opens the editor. Whatever
        // it captures by reference must therefore live until then. A later script() replaces this
        // one, while runs goes on counting.
        AnimPhotoEditorRunner() = [this, Script](TFormAnimPhotoEditor& Form) {
            ++runs;
            Form.OfferTutorial = nullptr;
            // Each question is answered Yes and its text kept, so no message box blocks the test
            // and the wording can be compared afterwards.
            Form.MessageBox = [this](const QString& Text, int) {
                editorAsked << Text;
                return IDYES;
            };
            Form.show();
            // The image control must have its real size before FormResize and the script, since
            // paths are drawn with mouse positions on it.
            waitFor([&] { return Form.Image32Editor->width() > 100; });
            Form.FormResize();
            const int result = Script(Form);
            Form.hide();
            // The script's number takes the place of the modal result: Accepted for Apply,
            // IDIGNORE for a cancel in these tests.
            return result;
        };
    }
    static void drawPath(TFormAnimPhotoEditor& Form) { animphoto_test::drawPathAcross(Form); }
    // A picture, a path, Apply.
    std::function<int(TFormAnimPhotoEditor&)> applyWith(const QString& Picture) {
        return [Picture](TFormAnimPhotoEditor& Form) {
            // An empty name keeps the picture the entry itself loaded, which is the case when a
            // layer or an effect photo is being edited.
            if (!Picture.isEmpty()) {
                EXPECT_TRUE(animphoto_test::choosePicture(Form, Picture));
            }
            drawPath(Form);
            // A refused save returns 2 instead of Accepted, so the entry does not go on as if
            // Apply had worked.
            return Form.ButtonSaveClick() ? int(QDialog::Accepted) : 2;
        };
    }
    // Needs an open editor, since the history belongs to it. Most tests compare with a count taken
    // earlier, because adding the layer leaves a record of its own.
    int records() const { return editor->HistoryManager->Count(); }
    // Calls the layer factory directly, past the editor's commands, so it leaves no undo record.
    TVeyLayerImage* addPhoto(TSlide* Slide, const QString& File) {
        return AddImageLayer(1, Slide, File, false, 0, nullptr, 0.4f);
    }
    static QString fileOf(TLayer* Layer) {
        // The cast gives null for another kind of layer and for a null pointer; both come back as
        // an empty name, as does an image without crop data.
        auto* image = dynamic_cast<TVeyLayerImage*>(Layer);
        return image && image->EffectsAndCropData ? image->EffectsAndCropData->FileName : QString();
    }

    // Counts over the whole test, not per script: an add followed by an edit from the frame makes
    // 2.
    int runs = 0;
    QStringList editorAsked;
};

// The trigger runs the whole chain before it returns: the menu command, the scripted editor, the
// new layer, its selection and the undo record. That is why the script is set first and the
// results are checked straight after.
TEST_F(AnimPhotoEntries, TheAddMenuItemMakesASelectedLivingPhotoUndoneInOneStep) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    ASSERT_TRUE(e.AddArea.ItemAddAnimImage->isVisible());
    const int before = int(slide->Layers().size());
    const int recordsBefore = records();
    script(applyWith(photo(QStringLiteral("a.png"), Qt::darkCyan)));
    e.AddArea.ItemAddAnimImage->trigger();
    ASSERT_EQ(runs, 1);
    ASSERT_EQ(int(slide->Layers().size()), before + 1);
    auto* living = dynamic_cast<TVeyLayerAnimatedImage*>(slide->GetCurrentLayer());
    ASSERT_NE(living, nullptr);
    EXPECT_FALSE(living->mIndicesArray.empty());
    EXPECT_TRUE(QFileInfo(living->AnimDataFile).isFile());
    // Making the layer and selecting it must count as one record, or the single Undo below would
    // not bring the slide back.
    EXPECT_EQ(records(), recordsBefore + 1);
    EXPECT_TRUE(e.IsModified);
    // The frame shows on the layer page.
    ASSERT_TRUE(waitFor([] { return FormLayerAnimPhoto != nullptr; }));
    EXPECT_EQ(FormLayerAnimPhoto->ButtonEditAnimation->text(), QStringLiteral("Редактор анимации"));
    e.HistoryManager->Undo();
    // The slide is fetched from the container again, so the check does not rely on Undo keeping
    // the same slide object.
    EXPECT_EQ(int(SlideContainer->GetItems(0)->Layers().size()), before);
}

TEST_F(AnimPhotoEntries, TheAddedLivingPhotoFlowsInTheEditorsPlayback) {
    slideWithBackground(3.0);
    TFormEditor& e = open();
    // Stripes three pixels wide: x from 0 to 2 is blue, 3 to 5 yellow, and so on. In a picture of
    // one colour, movement inside the layer would leave each pixel as it was.
    QImage stripes(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x / 3) % 2 ? qRgb(240, 240, 40) : qRgb(20, 40, 200));
    const QString file = dir.file(QStringLiteral("stripes.png"));
    ASSERT_TRUE(stripes.save(file));
    script([this, file](TFormAnimPhotoEditor& Form) {
        EXPECT_TRUE(animphoto_test::choosePicture(Form, file));
        drawPath(Form);
        // Three times the 100 percent a new living photo has, so the flow shows within the short
        // time watched.
        Form.ShowRestoredSpeed(300);
        return Form.ButtonSaveClick() ? int(QDialog::Accepted) : 2;
    });
    e.AddArea.ItemAddAnimImage->trigger();
    ASSERT_NE(dynamic_cast<TVeyLayerAnimatedImage*>(e.GetCurrentSlide()->GetCurrentLayer()), nullptr);
    e.ButtonPlayClick(e.ButtonPlay);
    ASSERT_TRUE(e.IsPlaying());
    // A playing frame (no selection marks, the key frames still), then over
    // the next second of the editor's clock some frame moves inside the layer.
    ASSERT_TRUE(waitFor([&] { return clockTime() > 0.1; }));
    ASSERT_TRUE(nextFrame());
    const QImage first = e.PanelPlayer->Frame();
    ASSERT_FALSE(first.isNull());
    int moved = 0;
    ASSERT_TRUE(waitFor([&] {
        // Every second pixel in both directions is compared with the first frame. The largest
        // difference is kept across frames, so movement that later returns to its start still
        // counts.
        const QImage frame = e.PanelPlayer->Frame();
        if (frame.size() == first.size())
            for (int y = 0; y < frame.height(); y += 2)
                for (int x = 0; x < frame.width(); x += 2)
                    moved = std::max(moved, colourDistance(frame.pixelColor(x, y), first.pixelColor(x, y)));
        // The wait ends on movement or once the clock passes 1.2 seconds. A photo that stands
        // still thus gets past the ASSERT and fails at the check below, with its message.
        return moved > 24 || clockTime() > 1.2;
    }));
    EXPECT_GT(moved, 24) << "the living photo stood still";
}

TEST_F(AnimPhotoEntries, TheLayerFrameAsAScreenshot) {
    slideWithBackground();
    TFormEditor& e = open();
    // The size is set before the rectangles below are worked out; a later resize would leave them
    // pointing at the wrong places.
    e.resize(1000, 740);
    script(applyWith(photo(QStringLiteral("a.png"), Qt::darkCyan)));
    e.AddArea.ItemAddAnimImage->trigger();
    ASSERT_TRUE(waitFor([] { return FormLayerAnimPhoto != nullptr && FormLayerAnimPhoto->isVisible(); }));
    // The screenshot is of the whole editor, so the frame's corner is mapped from its own
    // coordinates to the editor's.
    const QRect frame(FormLayerAnimPhoto->mapTo(&e, QPoint(0, 0)), FormLayerAnimPhoto->size());
    // The preview shows the living photo (teal) while paused, too.
    const QRect player(e.PanelPlayer->mapTo(&e, QPoint(0, 0)), e.PanelPlayer->size());
    // Counts near-teal samples on a grid of every fourth pixel both ways, so 21 samples stand for
    // about 336 pixels. Points outside the shot are passed over by valid().
    auto tealIn = [](const QImage& Shot, const QRect& Area) {
        int n = 0;
        for (int y = Area.top(); y <= Area.bottom(); y += 4)
            for (int x = Area.left(); x <= Area.right(); x += 4)
                n += Shot.valid(x, y) && colourDistance(Shot.pixelColor(x, y), QColor(Qt::darkCyan)) < 30;
        return n;
    };
    const QImage shot = wctest::grabWhen(e, [&](const QImage& s) {
        const bool shown = tealIn(s, player) > 20;
        // A paused preview draws only the frames asked for: one drawn before
        // the living photo's pictures were loaded is drawn again.
        if (!shown && e.RenderThread->isStopped()) e.RenderThread->renderOneFrameAndStop();
        return !FormLayerAnimPhoto->Image32Texture->Bitmap().Empty() && distinctColours(s, frame) > 20 &&
               shown;
    });
    ASSERT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("anim-photo-layer-frame")));
    // The conditions of the grab are checked again one by one, so that a failure says which part
    // is absent.
    EXPECT_FALSE(FormLayerAnimPhoto->Image32Texture->Bitmap().Empty()) << "no thumbnail";
    EXPECT_GT(distinctColours(shot, frame), 20);
    EXPECT_GT(tealIn(shot, player), 20) << "the living photo is not in the preview";
    EXPECT_TRUE(FormLayerAnimPhoto->ButtonEditAnimation->isVisible());
}

TEST_F(AnimPhotoEntries, AddingAndCancellingAddsNoLayerAndNoRecord) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open(false);
    const int before = int(slide->Layers().size());
    // The editor opens and is left without Apply, so the entry must return null and leave slide,
    // history and the modified mark alone.
    script([](TFormAnimPhotoEditor&) { return int(IDIGNORE); });
    EXPECT_EQ(AddAnimPhotoLayerFromEditor(&e), nullptr);
    EXPECT_EQ(int(slide->Layers().size()), before);
    EXPECT_EQ(records(), 0);
    EXPECT_FALSE(e.IsModified);
}

TEST_F(AnimPhotoEntries, OkWithAPictureTheFactoryRefusesReturnsOneWithNoLayer) {
    TSlide* slide = slideWithBackground();
    open();
    const int before = int(slide->Layers().size());
    const QString file = photo(QStringLiteral("gone.png"), Qt::red);
    // Apply succeeds while the picture exists, then the file is deleted before control returns to
    // the entry. The editor has accepted, but the factory finds no file to make a layer from.
    script([&](TFormAnimPhotoEditor& Form) {
        const int result = applyWith(file)(Form);
        QFile::remove(file);
        return result;
    });
    TLayer* layer = nullptr;
    // The result 1 tells only that the editor was accepted; a caller must look at the layer as
    // well, which stays null here.
    EXPECT_EQ(ShowAnimPhotoEditor(nullptr, slide, nullptr, layer), 1);
    EXPECT_EQ(layer, nullptr);
    EXPECT_EQ(int(slide->Layers().size()), before);
    // The global form pointer must be cleared on this path too, not only when a layer was made.
    EXPECT_EQ(FormAnimPhotoEditor, nullptr);
}

// One living photo goes through all the steps, so the record count adds up: base after the add,
// then one more for each real replacement and none for the same file or a cancelled edit.
TEST_F(AnimPhotoEntries, TheFrameReplacesOnlyAnotherPictureAndItsEditorCancelTouchesNothing) {
    TSlide* slide = slideWithBackground();
    const QString a = photo(QStringLiteral("a.png"), Qt::darkCyan);
    TFormEditor& e = open();
    script(applyWith(a));
    e.AddArea.ItemAddAnimImage->trigger();
    auto* living = dynamic_cast<TVeyLayerAnimatedImage*>(slide->GetCurrentLayer());
    ASSERT_NE(living, nullptr);
    ASSERT_TRUE(waitFor([] { return FormLayerAnimPhoto != nullptr; }));
    const int base = records();

    // The same picture, written in other letter case: nothing.
    e.AddArea.OpenFilesDialog = [&](const QString&, const QString&, bool Multi) {
        // The frame must ask for a single file, since it has one picture to replace.
        EXPECT_FALSE(Multi);
        return QStringList{living->GetImageFileName().toUpper()};
    };
    FormLayerAnimPhoto->ButtonReplace->click();
    EXPECT_EQ(records(), base);
    // Another picture: one record, the paths stay.
    const auto mesh = living->mIndicesArray;
    const QString b = photo(QStringLiteral("b.png"), Qt::yellow);
    e.AddArea.OpenFilesDialog = [&](const QString&, const QString&, bool) { return QStringList{b}; };
    FormLayerAnimPhoto->ButtonReplace->click();
    EXPECT_EQ(records(), base + 1);
    EXPECT_EQ(living->GetImageFileName(), b);
    EXPECT_EQ(living->mIndicesArray, mesh);
    // A double click on the picture replaces it as the button does.
    const QString c = photo(QStringLiteral("c.png"), Qt::cyan);
    e.AddArea.OpenFilesDialog = [&](const QString&, const QString&, bool) { return QStringList{c}; };
    QTest::mouseDClick(FormLayerAnimPhoto->Image32Texture, Qt::LeftButton);
    EXPECT_EQ(records(), base + 2);
    EXPECT_EQ(living->GetImageFileName(), c);

    // The editor from the frame, cancelled.
    script([](TFormAnimPhotoEditor& Form) {
        EXPECT_FALSE(Form.AnimationLayer->IsEmpty()); // the layer's paths came in
        // A path is drawn before the cancel, so there is a change to throw away; without it the
        // unchanged mesh below would prove little.
        drawPath(Form);
        return int(IDIGNORE);
    });
    const int layers = int(slide->Layers().size());
    FormLayerAnimPhoto->ButtonEditAnimation->click();
    // The first run was the one that added the layer.
    EXPECT_EQ(runs, 2);
    // Still the two replacements, by button and by double click: the cancelled editor adds no
    // record.
    EXPECT_EQ(records(), base + 2);
    EXPECT_EQ(int(slide->Layers().size()), layers);
    EXPECT_EQ(living->mIndicesArray, mesh);
}

TEST_F(AnimPhotoEntries, TheFrameButtonsDoNothingWithoutALivingPhotoSelected) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    // The frame is brought up by hand, because no living photo is added here that would make it
    // appear.
    ShowLayerAnimPhotoFrame(&e);
    ASSERT_NE(FormLayerAnimPhoto, nullptr);
    TVeyLayerImage* photoLayer = addPhoto(slide, photo(QStringLiteral("p.png"), Qt::green));
    const std::vector<TLayer*> layers = slide->Layers();
    // Selection goes by position in the layer list, so the plain photo's index is looked up first.
    slide->setSelected(int32_t(std::find(layers.begin(), layers.end(), photoLayer) - layers.begin()));
    int dialogs = 0;
    e.AddArea.OpenFilesDialog = [&](const QString&, const QString&, bool) {
        ++dialogs;
        return QStringList{};
    };
    // This script would accept if it were run, so the checks below hold only when the buttons stop
    // before the dialog and the editor.
    script([](TFormAnimPhotoEditor&) { return int(QDialog::Accepted); });
    FormLayerAnimPhoto->ButtonReplace->click();
    FormLayerAnimPhoto->ButtonEditAnimation->click();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(slide->Layers().size(), layers.size());
}

// Three photos start out, two of picture a and one of b. The effect turns the first a into the
// living photo, keeps the second and removes b.
TEST_F(AnimPhotoEntries, TheEffectKeepsCopiesOfTheSamePictureAndRemovesOtherUserPhotos) {
    TSlide* slide = slideWithBackground();
    open();
    const QString a = photo(QStringLiteral("a.png"), Qt::darkCyan);
    TVeyLayerImage* main = addPhoto(slide, a);
    TVeyLayerImage* blurred = addPhoto(slide, a);
    TVeyLayerImage* other = addPhoto(slide, photo(QStringLiteral("b.png"), Qt::yellow));
    ASSERT_TRUE(main && blurred && other);
    for (TVeyLayerImage* l : {main, blurred}) {
        // The render thread works on the same scene, so key frames are added only while the scene
        // lock is held.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        auto second = std::make_unique<TKeyFrame>();
        second->time = 0.8;
        l->mKeyFrames.Add(std::move(second));
    }
    // Read before the effect runs, since the main photo gives way to the living one and its
    // pointer must not be used afterwards.
    const int keyFrames = main->mKeyFrames.Count();
    ASSERT_EQ(keyFrames, 2);
    // No picture is chosen in the script: the effect hands the editor the file named in its last
    // argument.
    script(applyWith(QString()));
    EXPECT_EQ(ApplyAnimPhotoEffect(nullptr, slide, nullptr, a), int(QDialog::Accepted));
    const std::vector<TLayer*> layers = slide->Layers();
    TVeyLayerAnimatedImage* living = nullptr;
    QStringList photos;
    for (TLayer* l : layers) {
        if (auto* al = dynamic_cast<TVeyLayerAnimatedImage*>(l)) living = al;
        // The living photo is made from a as well, yet the list below must hold a just once. This
        // cast is therefore meant to pick up plain photos only.
        if (dynamic_cast<TVeyLayerImage*>(l)) photos << fileOf(l);
    }
    ASSERT_NE(living, nullptr);
    EXPECT_EQ(living->GroupID, 1);
    // The key frames move over to the living photo: the one it began with and the one added at
    // 0.8, so 2.
    EXPECT_EQ(living->mKeyFrames.Count(), keyFrames);
    // The main photo became the living one; its copy stays, the other photo goes.
    EXPECT_EQ(photos, QStringList{a});
    EXPECT_TRUE(slide->mIsEffectApply);
}

TEST_F(AnimPhotoEntries, TheEffectEditsAnExistingLivingPhotoInPlaceAndCancelChangesNothing) {
    TSlide* slide = slideWithBackground();
    open();
    const QString a = photo(QStringLiteral("a.png"), Qt::darkCyan);
    script(applyWith(a));
    TLayer* made = nullptr;
    // A null layer asks for a new one; the pointer is filled in for the caller. The same call with
    // a layer edits it, as the damaged file test does.
    ASSERT_EQ(ShowAnimPhotoEditor(nullptr, slide, nullptr, made), 1);
    auto* living = dynamic_cast<TVeyLayerAnimatedImage*>(made);
    ASSERT_NE(living, nullptr);
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        auto second = std::make_unique<TKeyFrame>();
        second->time = 0.8;
        // The second key frame shows later whether the edit kept the layer's own timing or built
        // it anew.
        living->mKeyFrames.Add(std::move(second));
    }
    const int keyFrames = living->mKeyFrames.Count();
    const size_t layers = slide->Layers().size();

    script([](TFormAnimPhotoEditor&) { return int(IDIGNORE); });
    EXPECT_EQ(ApplyAnimPhotoEffect(nullptr, slide, nullptr, a), int(IDIGNORE));
    EXPECT_FALSE(slide->mIsEffectApply);
    // A layer made by the editor alone has group 0. A cancelled effect must leave it there; an
    // applied one sets it to 1.
    EXPECT_EQ(living->GroupID, 0);

    script([](TFormAnimPhotoEditor& Form) {
        // The one path drawn when the layer was made has to come back from the layer, along with
        // its speed.
        EXPECT_EQ(Form.AnimationLayer->VectorPointsArrayIds.size(), 1u);
        EXPECT_EQ(Form.EditorSpeedPercent(), 100);
        Form.ShowRestoredSpeed(200);
        return Form.ButtonSaveClick() ? int(QDialog::Accepted) : 2;
    });
    EXPECT_EQ(ApplyAnimPhotoEffect(nullptr, slide, nullptr, a), int(QDialog::Accepted));
    EXPECT_EQ(slide->Layers().size(), layers);
    const std::vector<TLayer*> after = slide->Layers();
    // The same pointer must still be in the list once. An equal layer count alone would also fit a
    // layer removed and replaced by a new one.
    EXPECT_EQ(std::count(after.begin(), after.end(), living), 1);
    EXPECT_EQ(living->GroupID, 1);
    EXPECT_EQ(living->mKeyFrames.Count(), keyFrames);
    // The 200 percent set in the script is stored in the layer as a speed of 0.08.
    EXPECT_FLOAT_EQ(living->mAnimationSpeed, 0.08f);
}

TEST_F(AnimPhotoEntries, WhenThePictureCannotBecomeALivingPhotoNoPhotoIsTakenAway) {
    TSlide* slide = slideWithBackground();
    open();
    const QString a = photo(QStringLiteral("a.png"), Qt::darkCyan);
    ASSERT_NE(addPhoto(slide, a), nullptr);
    ASSERT_NE(addPhoto(slide, photo(QStringLiteral("b.png"), Qt::yellow)), nullptr);
    const size_t layers = slide->Layers().size();
    // The picture disappears between Apply and the making of the layer. Photos may be removed only
    // once the living one exists, otherwise the user would lose both.
    script([&](TFormAnimPhotoEditor& Form) {
        const int result = applyWith(QString())(Form);
        QFile::remove(a); // gone before the layer is made
        return result;
    });
    // The effect still returns the editor's Accepted, so the layer count and the mark on the slide
    // are what tell that nothing was applied.
    EXPECT_EQ(ApplyAnimPhotoEffect(nullptr, slide, nullptr, a), int(QDialog::Accepted));
    EXPECT_EQ(slide->Layers().size(), layers);
    EXPECT_FALSE(slide->mIsEffectApply);
}

TEST_F(AnimPhotoEntries, NoUsablePictureOpensNothing) {
    TSlide* slide = slideWithBackground();
    open();
    script([](TFormAnimPhotoEditor&) { return int(QDialog::Accepted); });
    // With no file name given and only the background on the slide, there is no photo to work
    // with, and 2 comes back without opening the editor.
    EXPECT_EQ(ApplyAnimPhotoEffect(nullptr, slide, nullptr, QString()), 2);
    TVeyLayerImage* p = addPhoto(slide, photo(QStringLiteral("p.png"), Qt::green));
    ASSERT_NE(p, nullptr);
    // Now a photo is there, but its file is not on disk, which must be refused in the same way.
    p->EffectsAndCropData->FileName = dir.file(QStringLiteral("missing.png"));
    EXPECT_EQ(ApplyAnimPhotoEffect(nullptr, slide, nullptr, QString()), 2);
    EXPECT_EQ(runs, 0);
}

TEST_F(AnimPhotoEntries, AnUnreadableDataFileIsNamedAndEditingGoesOn) {
    TSlide* slide = slideWithBackground();
    open();
    script(applyWith(photo(QStringLiteral("a.png"), Qt::darkCyan)));
    TLayer* made = nullptr;
    ASSERT_EQ(ShowAnimPhotoEditor(nullptr, slide, nullptr, made), 1);
    auto* living = dynamic_cast<TVeyLayerAnimatedImage*>(made);
    ASSERT_NE(living, nullptr);
    // Stream 1 that promises more anchors than it holds.
    const QString damaged = dir.file(QStringLiteral("damaged.dat"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The data ends right after the count of 1000000, so a reader that trusted the count would run
    // past the end of the file.
    f.write(animphoto_test::Bytes().text("QXANIMLAYER1DATA").text("1001").i32(3).i32(1000000).b);
    f.close();
    living->BinaryDataFile = damaged;
    // Questions asked while the layer was made are dropped, so the list below must hold exactly
    // the one message about the damaged file.
    editorAsked.clear();
    script([](TFormAnimPhotoEditor& Form) {
        EXPECT_FALSE(Form.Image32Editor->Bitmap().Empty());
        EXPECT_FALSE(Form.AnimationLayer->TriIndices.empty()); // stream 2 still read
        drawPath(Form);
        return Form.ButtonSaveClick() ? int(QDialog::Accepted) : 2;
    });
    EXPECT_EQ(ShowAnimPhotoEditor(nullptr, slide, nullptr, made), 1);
    EXPECT_EQ(editorAsked, QStringList{MSG_INF_NOT_LOAD_BIN_ANIMDATA});
    // The layer went in filled, so it is edited in place and the same pointer comes back.
    EXPECT_EQ(made, living);
}

TEST_F(AnimPhotoEntries, TheEffectRunnerIsRegisteredWithTheEditor) {
    RegisterSlideEditor(nullptr, &host);
    // Registering the slide editor is what fills the effect runner; unregistering must empty it
    // again, so that no call goes to an editor that is gone.
    ASSERT_TRUE(bool(AnimPhotoEffectRunner()));
    TSlide* slide = slideWithBackground();
    // An empty name and no photo give 2, the same refusal as from ApplyAnimPhotoEffect, so the
    // call needs no script.
    EXPECT_EQ(AnimPhotoEffectRunner()(nullptr, slide, nullptr, QString()), 2);
    UnregisterSlideEditor();
    EXPECT_FALSE(bool(AnimPhotoEffectRunner()));
}

// ---- a second reading of the frame, through its controls ----------------------------------

// The frame's picture buttons clicked with a living photo selected act on it
// as the editor's own do (zoom in 1.08 times, a quarter turn clockwise,
// delete after the question), each one undo step; the thumbnail's hint names
// the file shown, and choosing another layer empties thumbnail and hint.
TEST_F(AnimPhotoEntries, SecondReadingTheFramesButtonsActOnTheLivingPhoto) {
    TSlide* slide = slideWithBackground();
    TLayer* shape = nullptr;
    {
        // The rectangle is added before the editor opens, giving the layer list a second row to
        // choose later.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        shape = AddRectangleLayer(slide, nullptr);
    }
    const QString a = photo(QStringLiteral("a.png"), Qt::darkCyan);
    TFormEditor& e = open();
    e.resize(1100, 760);
    script(applyWith(a));
    e.AddArea.ItemAddAnimImage->trigger();
    auto* living = dynamic_cast<TVeyLayerAnimatedImage*>(slide->GetCurrentLayer());
    ASSERT_NE(living, nullptr);
    ASSERT_TRUE(waitFor([] { return FormLayerAnimPhoto != nullptr && FormLayerAnimPhoto->isVisible(); }));
    TFormLayerAnimPhoto& f = *FormLayerAnimPhoto;
    ASSERT_TRUE(waitFor([&] {
        // The editor's timer handler is called by hand on each pass, so the thumbnail does not
        // have to wait for the timer itself.
        e.TimerOpenGLTimer();
        return !f.Image32Texture->Bitmap().Empty();
    }));
    EXPECT_EQ(QFileInfo(f.Image32Texture->toolTip()).fileName(), QStringLiteral("a.png"))
        << "the hint names the picture shown";

    TKeyFrame* k = living->mKeyFrames.GetCurrent();
    ASSERT_NE(k, nullptr);
    // The new layer's fit to the picture is the render thread's to apply.
    ASSERT_TRUE(waitFor([&] {
        // The scale is read only when both flags are down. While the fit is pending, the render
        // thread could still change the scale between the reading and the click.
        e.TimerOpenGLTimer();
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return !k->IsFoundNewPosition && !k->IsFoundNewScale;
    }));
    const double scale = k->KeyFrameValue[KeyFrameValueScaleX];
    const int base = records();
    QTest::mouseClick(f.ButtonZoomIn, Qt::LeftButton);
    EXPECT_NEAR(k->KeyFrameValue[KeyFrameValueScaleX], scale * 1.08, 1e-9);
    QTest::mouseClick(f.ButtonZoomOut, Qt::LeftButton);
    // Zooming out must divide by the same 1.08. A step of 0.92 instead would leave 1.08 * 0.92 =
    // 0.9936 of the scale and fail.
    EXPECT_NEAR(k->KeyFrameValue[KeyFrameValueScaleX], scale, 1e-9);
    const double angle = k->KeyFrameValue[KeyFrameValueAngleOXY];
    QTest::mouseClick(f.ButtonRotate2, Qt::LeftButton);
    // Only the size of the turn is checked here; the next click has to bring the angle back, which
    // shows that the two buttons turn opposite ways.
    EXPECT_NEAR(std::abs(k->KeyFrameValue[KeyFrameValueAngleOXY] - angle), 90, 1e-9);
    QTest::mouseClick(f.ButtonRotate1, Qt::LeftButton);
    EXPECT_NEAR(k->KeyFrameValue[KeyFrameValueAngleOXY], angle, 1e-9);
    EXPECT_EQ(records(), base + 4) << "one step a click";

    // Another layer chosen: the frame forgets the picture.
    ASSERT_TRUE(clickLayerRow(shape));
    ASSERT_TRUE(waitFor([&] {
        e.TimerOpenGLTimer();
        return f.Image32Texture->Bitmap().Empty() && f.Image32Texture->toolTip().isEmpty();
    }));
    // Delete acts on the selected layer, so the living photo is chosen again first.
    ASSERT_TRUE(clickLayerRow(living));
    ASSERT_TRUE(waitFor([&] { return slide->GetCurrentLayer() == living; }));

    // Delete asks; No keeps the layer, Yes takes it away as one step.
    const int layers = int(slide->Layers().size());
    // The answers are used in order: the first click on Delete gets No, the second Yes.
    answers << IDNO << IDYES;
    QTest::mouseClick(f.ButtonDelete, Qt::LeftButton);
    EXPECT_EQ(int(slide->Layers().size()), layers);
    QTest::mouseClick(f.ButtonDelete, Qt::LeftButton);
    EXPECT_EQ(int(slide->Layers().size()), layers - 1);
    // Four zooms and turns plus one delete. Choosing layers and the delete answered No add
    // nothing.
    EXPECT_EQ(records(), base + 5);
}

// "Заменить" with its dialog cancelled changes nothing; "Редактор
// анимации" applied is one undo step and marks the slide changed.
TEST_F(AnimPhotoEntries, SecondReadingReplaceCancelledAndTheEditorApplied) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    script(applyWith(photo(QStringLiteral("a.png"), Qt::darkCyan)));
    e.AddArea.ItemAddAnimImage->trigger();
    auto* living = dynamic_cast<TVeyLayerAnimatedImage*>(slide->GetCurrentLayer());
    ASSERT_NE(living, nullptr);
    ASSERT_TRUE(waitFor([] { return FormLayerAnimPhoto != nullptr && FormLayerAnimPhoto->isVisible(); }));
    const QString file = living->GetImageFileName();
    const int base = records();
    // Adding the layer has already marked the slide changed. The mark is cleared so the checks
    // below show what each button does to it.
    e.IsModified = false;
    int dialogs = 0;
    e.AddArea.OpenFilesDialog = [&](const QString&, const QString&, bool) {
        ++dialogs;
        return QStringList{};
    };
    QTest::mouseClick(FormLayerAnimPhoto->ButtonReplace, Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(living->GetImageFileName(), file);
    EXPECT_EQ(records(), base);
    EXPECT_FALSE(e.IsModified);

    // The empty name keeps the layer's own picture, and a newly drawn path is the change that gets
    // applied.
    script(applyWith(QString()));
    QTest::mouseClick(FormLayerAnimPhoto->ButtonEditAnimation, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(records(), base + 1);
    EXPECT_TRUE(e.IsModified);
}

// The frame as a picture in English and German, at the editor's minimum and
// its default size: captions fit, nothing Cyrillic under English.
TEST_F(AnimPhotoEntries, SecondReadingTheFrameInEnglishAndGermanAtBothSizes) {
    slideWithBackground();
    for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        SCOPED_TRACE(code);
        // The language is switched before open(), so the editor and its frame are built with that
        // language's captions.
        wctest::LanguageScope scope(language);
        for (const bool minimum : {true, false}) {
            TFormEditor& e = open();
            if (minimum) e.resize(e.minimumSize());
            script(applyWith(photo(QStringLiteral("a.png"), Qt::darkCyan)));
            e.AddArea.ItemAddAnimImage->trigger();
            ASSERT_TRUE(waitFor([] { return FormLayerAnimPhoto && FormLayerAnimPhoto->isVisible(); }));
            TFormLayerAnimPhoto& f = *FormLayerAnimPhoto;
            const QRect frame(f.mapTo(&e, QPoint(0, 0)), f.size());
            const QImage shot = wctest::grabWhen(e, [&](const QImage& s) {
                e.TimerOpenGLTimer();
                return !f.Image32Texture->Bitmap().Empty() && distinctColours(s, frame) > 20;
            });
            wctest::saveScreenshot(
                shot.copy(frame),
                QStringLiteral("anim-photo-layer-frame-%1-%2")
                    .arg(QLatin1String(code), minimum ? QStringLiteral("min") : QStringLiteral("default")));
            for (QAbstractButton* b : f.findChildren<QAbstractButton*>()) {
                // Hidden buttons and those with only an icon have no caption that could be
                // clipped.
                if (!b->isVisible() || b->text().isEmpty()) continue;
                EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width())
                    << b->objectName().toStdString() << " clips " << b->text().toStdString();
            }
            // Checked for English alone; the German round covers only whether the captions fit.
            if (language == 0) {
                EXPECT_EQ(wctest::cyrillicTexts(&f), QStringList()) << "Cyrillic under English";
            }
            // Closes this round's editor so the next open() starts at the default size again. The
            // references e and f must not be used after this.
            editor.reset();
        }
    }
}

} // namespace
