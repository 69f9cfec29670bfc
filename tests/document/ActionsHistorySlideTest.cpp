// The slide editor's history: the manager's rules (index, redo tail, lock,
// records made around a dialog), what a paste does to the editor window
// (camera mode, selection, refreshes, position and page), and the lookups.
#include "ActionsHistorySlide.h"

#include "DocumentTestSupport.h"
#include "HistoryFakes.h"
#include "Layer.h"
#include "LayerCamera.h"
#include "LayerImage.h"
#include "LayerOrder.h"
#include "MaskData.h"
#include "ProjectWriter.h"
#include "SimploXML.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TextData.h"
#include "TextureContainerGroup.h"
#include "TimeLineModel.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QImage>
#include <QRegularExpression>

#include <functional>
#include <set>

#include <gtest/gtest.h>

using historytest::SameText;
using historytest::TFakeEditor;

namespace {

// The slide as the snapshot writes it.
QString SlideText(TSlide* slide) {
    // The project file lives only for this call, and the text is returned by value, so a caller
    // can keep it after the slide has changed or been replaced.
    TProjectFile pf;
    SaveSlideToXML(1, slide, &pf, pf.AddElementXML(QStringLiteral("Slide")), false, false, nullptr, nullptr,
                   false, false, false, false);
    return pf.SimploXML()->AsString();
}

// One slide with a fake editor window and a history bound to both. The tests edit the slide
// directly, as the editor would, and step the history.
class SlideHistory : public ::testing::Test {
protected:
    void SetUp() override {
        // The window and the history must name the same slide, because the paste changes the slide
        // and then refreshes the window that shows it.
        slide = SlideContainer->GetItems(0);
        editor.Slide = slide;
        history.SetSlide(slide);
        history.SetOwnerForm(&editor);
    }
    // A small picture file of the test's own.
    QString picture(const QString& name, Qt::GlobalColor color, int w = 8, int h = 6) const {
        // The pictures have to be real files, since a layer brought back by an undo loads its
        // picture again from the stored name.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        const QString path = media.file(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // A photo layer as the editor leaves it: texture and mesh made.
    TVeyLayerImage* addImage(const QString& file = QString()) {
        auto layer = std::make_unique<TVeyLayerImage>();
        TVeyLayerImage* raw = layer.get();
        slide->Add(std::move(layer));
        // The file name is set before the texture is made, because the texture is loaded from it.
        // Calls without a name all use photo.png, which is written anew each time.
        raw->EffectsAndCropData->FileName =
            file.isEmpty() ? picture(QStringLiteral("photo.png"), Qt::red) : file;
        raw->UpdateTexture(SlideContainer.get(), true, false);
        return raw;
    }

    // The scene is built first and destroyed last, so the slide that the window and the history
    // point to outlives them. The folder also stays until the end, which keeps the pictures there
    // for every undo and redo.
    historytest::TTestScene testScene;
    wctest::TempDir media;
    TSlide* slide = nullptr;
    TFakeEditor editor;
    THistoryManager history{1};
};

TEST_F(SlideHistory, LadderOfEditsUndoesToTheStartAndRedoesToTheEnd) {
    // Kept by every step: the same object throughout.
    auto rectangle = std::make_unique<TVeyLayerRectangle>();
    // This layer is not touched by any edit below. Its address is kept to tell a layer that stays
    // in place from one that is made again.
    TVeyLayerRectangle* frame = rectangle.get();
    slide->Add(std::move(rectangle));
    frame->UpdateTexture(SlideContainer.get(), false);
    frame->createGeometry(true);
    auto flat = std::make_unique<TVeyLayerText>();
    TVeyLayerText* text = flat.get();
    slide->Add(std::move(flat));
    text->TextData->SetText(QStringLiteral("Hello"));
    text->UpdateTexture(SlideContainer.get(), false);

    TVeyLayerImage* photo = nullptr;
    // Each edit runs once, in this order, right after a record is added. The later ones use the
    // photo made by the first. An undo can destroy the photo and the text and a redo can make new
    // objects, so the edits must not be run again after stepping through the history.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"add a picture", [&] { photo = addImage(); }},
        {"move it", [&] { photo->mKeyFrames[0]->KeyFrameValue[KeyFrameValueTranslateX] = 1.5; }},
        {"change its key frames",
         [&] {
             // A second key frame with another scale changes how the layer moves but not its
             // picture, so stepping over this edit needs no texture.
             auto second = std::make_unique<TKeyFrame>();
             second->time = 0.6;
             second->KeyFrameValue[KeyFrameValueScaleX] = 2;
             photo->mKeyFrames.Add(std::move(second));
         }},
        {"change the text",
         [&] {
             text->TextData->SetText(QStringLiteral("World"));
             text->UpdateTexture(SlideContainer.get(), true);
         }},
        {"replace the picture",
         [&] {
             // The new picture differs in name, colour and size, so the undo has to load the old
             // file again.
             photo->EffectsAndCropData->FileName = picture(QStringLiteral("other.png"), Qt::blue, 10, 4);
             photo->UpdateTexture(SlideContainer.get(), true, true);
         }},
        {"add a mask holding the picture",
         [&] {
             auto mask = std::make_unique<TVeyLayerMask>();
             TVeyLayerMask* raw = mask.get();
             raw->MaskData->FileName = picture(QStringLiteral("mask.png"), Qt::white, 8, 8);
             // The mask refers to the photo by its unique id, so the id must match again when the
             // layers are read back, or the mask would hold nothing.
             raw->addLayer(photo->mUniqueId);
             slide->Add(std::move(mask));
             raw->UpdateTexture(SlideContainer.get(), true, false);
         }},
        {"delete the text", [&] { slide->DeleteLayer(text); }},
        {"change the tracks",
         [&] {
             // The editor's tracks are part of the slide's snapshot too, so this edit can be
             // undone although no layer changes.
             auto track = std::make_unique<TMusicTrack>(&editor.Tracks);
             track->FileName = media.file(QStringLiteral("song.mp3"));
             track->CutEnd = 4000;
             editor.Tracks.AddTrack(std::move(track), true);
         }},
    };
    // The steps after which only key frames differ from the step before:
    // going either way between them loads no texture.
    const std::set<size_t> keyFrameSteps{2, 3};

    // The snapshot of the present state; a track made again gets a new id of
    // its list, so track ids are left out.
    const auto state = [&] {
        // This record is filled for its text and is not given to the history, so looking at the
        // state does not disturb the index or the redo records.
        THistoryRecord now;
        now.FillFromSlide(1, slide, &editor);
        // The expression keeps the track's opening tag and drops the id right behind it:
        // "<Track0><ID>3</ID>" becomes "<Track0>".
        return now.XMLData.replace(QRegularExpression(QStringLiteral("(<Track\\d+>)<ID>\\d+</ID>")),
                                   QStringLiteral("\\1"));
    };
    const auto layers = [&] { return slide->Layers(); };
    std::vector<QString> states{state()};
    for (const auto& [what, edit] : edits) {
        // The record comes first and so holds the state before the edit. Record i therefore
        // matches states[i], which is what the two loops below rely on.
        history.AddRecord();
        edit();
        states.push_back(state());
    }
    // Any texture registration names its source in the cache.
    const QString untouched = QStringLiteral("untouched");
    const auto watch = [&] {
        // A marker is put in place of the source in every group. A texture that is loaded
        // overwrites it, so a marker still in place after the step means that nothing was loaded.
        for (auto& group : testScene.groups)
            group.mPath = untouched;
    };
    const auto loadedNothing = [&] {
        return testScene.groups[0].mPath == untouched && testScene.groups[1].mPath == untouched;
    };

    // Goes from the last state down to the first. Undoing step i leaves state i - 1, and the first
    // undo also records the final state, which the last redo needs.
    for (size_t i = states.size() - 1; i > 0; --i) {
        SCOPED_TRACE(std::string("undo of: ") + edits[i - 1].first);
        ASSERT_TRUE(history.UndoActive());
        watch();
        history.Undo();
        EXPECT_TRUE(SameText(state(), states[i - 1]));
        EXPECT_NE(std::find(layers().begin(), layers().end(), frame), layers().end());
        if (keyFrameSteps.count(i)) {
            EXPECT_TRUE(loadedNothing());
        }
    }
    EXPECT_FALSE(history.UndoActive());
    // The way forward passes the same states in the other direction: redoing step i must give
    // states[i] again, with layers made anew where the undo had removed them.
    for (size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE(std::string("redo of: ") + edits[i - 1].first);
        ASSERT_TRUE(history.RedoActive());
        watch();
        history.Redo();
        EXPECT_TRUE(SameText(state(), states[i]));
        EXPECT_NE(std::find(layers().begin(), layers().end(), frame), layers().end());
        if (keyFrameSteps.count(i)) {
            EXPECT_TRUE(loadedNothing());
        }
    }
    EXPECT_FALSE(history.RedoActive());
}

TEST_F(SlideHistory, LayerWithTheSameIdAndAnotherClassIsReplaced) {
    TLayer* photo = addImage();
    // The id is copied now because the photo is destroyed below.
    const int32_t id = photo->ID;
    history.AddRecord();
    slide->DeleteLayer(photo);
    auto ellipse = std::make_unique<TVeyLayerEllipse>();
    TLayer* other = ellipse.get();
    slide->Add(std::move(ellipse));
    // With the id forced to be the same, a search by id alone would take the ellipse for the photo
    // and try to read picture data into it. The class has to be compared as well.
    other->ID = id;
    history.Undo();
    ASSERT_EQ(slide->Count(), 1);
    TLayer* back = slide->GetItems(0);
    EXPECT_NE(dynamic_cast<TVeyLayerImage*>(back), nullptr);
    EXPECT_EQ(back->ID, id);
    // The same holds on the way forward: the picture with this id must give way to the ellipse.
    history.Redo();
    ASSERT_EQ(slide->Count(), 1);
    EXPECT_NE(dynamic_cast<TVeyLayerEllipse*>(slide->GetItems(0)), nullptr);
}

TEST_F(SlideHistory, UndoKeepsTheSlidesTransition) {
    slide->mAnimation = saAlphaNew;
    slide->mGradientNum = -1;
    history.AddRecord();
    // The transition and the length both change after the record. The undo takes back the length,
    // from 9 to 5, and leaves the transition as it is now, because the slide's own history does
    // not restore transitions.
    slide->mAnimation = saGradientMask;
    slide->mGradientNum = 3;
    slide->mBrushNum = 2;
    slide->mTimeLength = 9;
    history.Undo();
    EXPECT_EQ(slide->mTimeLength, 5);
    EXPECT_EQ(slide->mAnimation, saGradientMask);
    EXPECT_EQ(slide->mGradientNum, 3);
    EXPECT_EQ(slide->mBrushNum, 2);
}

TEST_F(SlideHistory, FreshHistoryHasNothingAndOneRecordAllowsUndo) {
    EXPECT_FALSE(history.UndoActive());
    EXPECT_FALSE(history.RedoActive());
    EXPECT_EQ(history.HistoryIndex(), -1);
    history.AddRecord();
    EXPECT_TRUE(history.UndoActive());
    EXPECT_FALSE(history.RedoActive());
    // The index stands one behind the last record while the present state is not recorded yet.
    // With one record it is 1, and an undo goes to record 0.
    EXPECT_EQ(history.HistoryIndex(), 1);
    EXPECT_FALSE(history.Record(0)->XMLData.isEmpty());
}

TEST_F(SlideHistory, AddingALayerUndoesAndRedoesWithItsId) {
    const QString empty = SlideText(slide);
    history.AddRecord();
    TLayer* layer = addImage();
    const int32_t id = layer->ID;
    // A value set by hand in the key frame makes the text comparison after the redo cover more
    // than a freshly made layer.
    layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueTranslateX] = 2.5;
    const QString added = SlideText(slide);

    history.Undo();
    // The first undo recorded the present state behind the one it shows.
    EXPECT_EQ(history.Count(), 2);
    EXPECT_EQ(history.HistoryIndex(), 0);
    EXPECT_EQ(slide->Count(), 0);
    EXPECT_TRUE(SameText(SlideText(slide), empty));
    EXPECT_FALSE(history.UndoActive());
    EXPECT_TRUE(history.RedoActive());

    history.Redo();
    ASSERT_EQ(slide->Count(), 1);
    // The layer is a new object after the redo, so it is compared by the id saved before the undo.
    // The old pointer is no longer valid.
    EXPECT_EQ(slide->GetItems(0)->ID, id);
    EXPECT_TRUE(SameText(SlideText(slide), added));
    EXPECT_FALSE(history.RedoActive());
}

TEST_F(SlideHistory, BoundByLookupItRecordsTheSlideShownAfterTheShowWasReplaced) {
    // As the editor binds it: the scene's current slide, looked up each time.
    history.SetSlideLookup([] { return SlideContainer->getCurrentSlide(); });
    history.AddRecord();
    // A new project while the editor is open frees the slide the history
    // started on; the next record and the undo take the one shown now.
    ClearSlideShow(nullptr, SlideContainer.get());
    TSlide* shown = SlideContainer->getCurrentSlide();
    ASSERT_TRUE(shown);
    // The fixture's pointer has to follow, because addImage puts its layer on that slide and the
    // old one is gone.
    slide = shown;
    editor.Slide = shown;
    history.AddRecord();
    addImage();
    ASSERT_EQ(shown->Count(), 1);
    history.Undo();
    EXPECT_EQ(shown->Count(), 0);
}

TEST_F(SlideHistory, AChangeAfterAnUndoDropsTheRedoRecords) {
    history.AddRecord();
    addImage();
    history.AddRecord();
    addImage();
    history.Undo();
    // The two undos end at record 0, with the one-picture and two-picture states behind it. That
    // makes three records, as the first undo added the present state.
    history.Undo();
    ASSERT_TRUE(history.RedoActive());
    ASSERT_EQ(history.Count(), 3);

    history.AddRecord(); // the change shown now gets a fresh record
    // The record at the index describes the state shown now, so it is replaced together with those
    // behind it. Three records become one, and the index again stands behind it.
    EXPECT_FALSE(history.RedoActive());
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.HistoryIndex(), 1);
}

TEST_F(SlideHistory, LockedHistoryRecordsNothingButUndoStillStepsBack) {
    history.AddRecord();
    addImage();
    // Locks are counted. Two are set here, so the history would stay locked after a single unlock.
    history.Lock();
    history.Lock();
    history.AddRecord();
    EXPECT_EQ(history.CreateRecord(), nullptr);
    // A record made elsewhere is refused as well, so a lock cannot be bypassed by handing one in.
    history.AddRecord(std::make_unique<THistoryRecord>());
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.HistoryIndex(), 1);

    // No snapshot of the present state: the index steps back over nothing.
    history.Undo();
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.HistoryIndex(), 0);
    EXPECT_TRUE(history.LastRedoFound());
    // The picture is still there: the undo moved the index but pasted nothing, as the present
    // state could not be recorded.
    EXPECT_EQ(slide->Count(), 1);

    history.Unlock();
    history.Unlock();
    history.Unlock(); // one too many is ignored
    EXPECT_EQ(history.LockCounter(), 0);
    // The surplus unlock left no debt behind. If the counter had gone to -1, this lock would bring
    // it to 0 and would not lock.
    history.Lock();
    EXPECT_EQ(history.LockCounter(), 1);
}

TEST_F(SlideHistory, RecordMadeBeforeADialogIsAddedOnlyWhenConfirmed) {
    const QString before = SlideText(slide);
    {
        // The record belongs to the caller until it is handed over. A cancelled dialog simply lets
        // it go at the end of the scope, and the history stays as it was.
        std::unique_ptr<THistoryRecord> cancelled = history.CreateRecord();
        ASSERT_NE(cancelled, nullptr);
    }
    EXPECT_EQ(history.Count(), 0);

    std::unique_ptr<THistoryRecord> record = history.CreateRecord();
    addImage(); // the dialog's change, confirmed
    EXPECT_EQ(history.Count(), 0);
    // The record is handed over after the change but holds the state from before it, so the undo
    // removes the picture that the dialog added.
    history.AddRecord(std::move(record));
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.HistoryIndex(), 1);
    history.Undo();
    EXPECT_TRUE(SameText(SlideText(slide), before));
    history.Redo();
    EXPECT_EQ(slide->Count(), 1);
}

TEST_F(SlideHistory, CameraSnapshotPastedInLayerModeReturnsToTheCamera) {
    addImage();
    // The same click enters and leaves camera mode, so the paste must look at the present mode
    // first and click only when it differs from the recorded one.
    editor.ButtonCameraModeClick(false); // enter camera mode: camera layer made and selected
    ASSERT_TRUE(slide->UseCamera.load());
    history.AddRecord();
    editor.ButtonCameraModeClick(false); // leave it
    // Clearing the selection makes the undo responsible for selecting the camera layer again.
    slide->setSelected(-1);
    editor.Calls.clear();

    history.Undo();
    EXPECT_TRUE(slide->UseCamera.load());
    ASSERT_GE(slide->FoundCameraLayer(), 0);
    EXPECT_EQ(slide->getSelected(), slide->FoundCameraLayer());
    EXPECT_TRUE(editor.Calls.contains(QStringLiteral("Camera(undo)")));

    // Back to the state in layer mode: camera mode is left, the layer selected then comes back.
    editor.Calls.clear();
    history.Redo();
    EXPECT_FALSE(slide->UseCamera.load());
    // Exactly one click is expected, since a second would switch camera mode back on.
    EXPECT_EQ(editor.Calls.count(QStringLiteral("Camera(undo)")), 1);
    EXPECT_EQ(slide->getSelected(), -1);
}

TEST_F(SlideHistory, PasteRefreshesTheEditorAndRestoresPositionAndPage) {
    addImage();
    // Selection, page and position are recorded here and then all changed, so the values found
    // after the undo must come from the record.
    slide->setSelected(0);
    editor.Page = 3;
    editor.Position = 42;
    history.AddRecord();
    slide->setSelected(-1);
    editor.Page = 1;
    editor.Position = 7;
    editor.Calls.clear();

    history.Undo();
    // The list is compared whole and in order. The refreshes come first, and the seek and the page
    // change last, when the layers they act on are in place.
    EXPECT_EQ(editor.Calls, (QStringList{"Background", "Audio", "KeyFrame", "KeyFrameBrowser", "Snow",
                                         "Particles", "Rebuild", "Tick", "Seek 42", "Page 3"}));
    EXPECT_EQ(editor.Position, 42);
    EXPECT_EQ(slide->getSelected(), 0);
}

TEST_F(SlideHistory, NothingIsRecordedOrPastedWithoutSlideOrWindow) {
    history.SetOwnerForm(nullptr);
    history.AddRecord();
    // A record is still added without a window, but its snapshot is empty.
    EXPECT_TRUE(history.Record(0)->XMLData.isEmpty());
    THistoryRecord record;
    // This record is complete and holds no layers. A paste that went through would remove the
    // picture added next, so the count of 1 below shows that neither call did anything.
    record.FillFromSlide(1, slide, &editor);
    addImage();
    record.PasteToSlide(slide, nullptr);
    record.PasteToSlide(nullptr, &editor);
    EXPECT_EQ(slide->Count(), 1);
    EXPECT_TRUE(editor.Calls.isEmpty());
}

TEST_F(SlideHistory, ClearEmptiesAndUnbinds) {
    history.AddRecord();
    history.Lock();
    history.Clear();
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.HistoryIndex(), -1);
    // Clearing also drops open locks and both bindings, so a slide and a window have to be set
    // again before the history can take a useful record.
    EXPECT_EQ(history.LockCounter(), 0);
    EXPECT_EQ(history.Slide(), nullptr);
    EXPECT_EQ(history.OwnerForm(), nullptr);
}

TEST_F(SlideHistory, LayersAreFoundByIdAndExactClassName) {
    TLayer* image = addImage();
    slide->Add(std::make_unique<TLayerCamera>());
    TLayer* camera = slide->GetItems(slide->FoundCameraLayer());
    // Both layers now share one id, which leaves the class name to decide between them.
    camera->ID = image->ID;
    const QString imageClass = StoredLayerClassName(*image);
    EXPECT_EQ(FindLayerByIdAndClass(image->ID, imageClass, slide), image);
    EXPECT_EQ(FindLayerByIdAndClass(image->ID, QStringLiteral("TLayerCamera"), slide), camera);
    // The name must match in case too, and a matching id does not make up for a name that differs.
    EXPECT_EQ(FindLayerByIdAndClass(image->ID, imageClass.toLower(), slide), nullptr);
    EXPECT_EQ(FindLayerByIdAndClass(image->ID + 100, imageClass, slide), nullptr);
    EXPECT_EQ(FindLayerByIdAndClass(image->ID, imageClass, nullptr), nullptr);
}

} // namespace
