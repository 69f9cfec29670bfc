// The slide editor's history: the manager's rules (index, redo tail, lock,
// records made around a dialog), what a paste does to the editor window
// (camera mode, selection, refreshes, position and page), and the lookups.
#include "ActionsHistorySlide.h"

#include "DocumentTestSupport.h"
#include "HistoryFakes.h"
#include "Layer.h"
#include "LayerCamera.h"
#include "LayerImage.h"
#include "ProjectWriter.h"
#include "SimploXML.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TextureContainerGroup.h"
#include "TimeLineModel.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QImage>

#include <gtest/gtest.h>

using historytest::SameText;
using historytest::TFakeEditor;

namespace {

// The slide as the snapshot writes it.
QString SlideText(TSlide* slide) {
    TProjectFile pf;
    SaveSlideToXML(1, slide, &pf, pf.AddElementXML(QStringLiteral("Slide")), false, false, nullptr, nullptr,
                   false, false, false, false);
    return pf.SimploXML()->AsString();
}

class SlideHistory : public ::testing::Test {
protected:
    void SetUp() override {
        slide = SlideContainer->GetItems(0);
        editor.Slide = slide;
        history.SetSlide(slide);
        history.SetOwnerForm(&editor);
    }
    // A small picture file of the test's own.
    QString picture(const QString& name, Qt::GlobalColor color, int w = 8, int h = 6) const {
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
        raw->EffectsAndCropData->FileName = file.isEmpty() ? picture(QStringLiteral("photo.png"), Qt::red) : file;
        raw->UpdateTexture(SlideContainer.get(), true, false);
        return raw;
    }

    historytest::TTestScene testScene;
    wctest::TempDir media;
    TSlide* slide = nullptr;
    TFakeEditor editor;
    THistoryManager history{1};
};

TEST_F(SlideHistory, FreshHistoryHasNothingAndOneRecordAllowsUndo) {
    EXPECT_FALSE(history.UndoActive());
    EXPECT_FALSE(history.RedoActive());
    EXPECT_EQ(history.HistoryIndex(), -1);
    history.AddRecord();
    EXPECT_TRUE(history.UndoActive());
    EXPECT_FALSE(history.RedoActive());
    EXPECT_EQ(history.HistoryIndex(), 1);
    EXPECT_FALSE(history.Record(0)->XMLData.isEmpty());
}

TEST_F(SlideHistory, AddingALayerUndoesAndRedoesWithItsId) {
    const QString empty = SlideText(slide);
    history.AddRecord();
    TLayer* layer = addImage();
    const int32_t id = layer->ID;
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
    EXPECT_EQ(slide->GetItems(0)->ID, id);
    EXPECT_TRUE(SameText(SlideText(slide), added));
    EXPECT_FALSE(history.RedoActive());
}

TEST_F(SlideHistory, AChangeAfterAnUndoDropsTheRedoRecords) {
    history.AddRecord();
    addImage();
    history.AddRecord();
    addImage();
    history.Undo();
    history.Undo();
    ASSERT_TRUE(history.RedoActive());
    ASSERT_EQ(history.Count(), 3);

    history.AddRecord(); // the change shown now gets a fresh record
    EXPECT_FALSE(history.RedoActive());
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.HistoryIndex(), 1);
}

TEST_F(SlideHistory, LockedHistoryRecordsNothingButUndoStillStepsBack) {
    history.AddRecord();
    addImage();
    history.Lock();
    history.Lock();
    history.AddRecord();
    EXPECT_EQ(history.CreateRecord(), nullptr);
    history.AddRecord(std::make_unique<THistoryRecord>());
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.HistoryIndex(), 1);

    // No snapshot of the present state: the index steps back over nothing.
    history.Undo();
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.HistoryIndex(), 0);
    EXPECT_TRUE(history.LastRedoFound());
    EXPECT_EQ(slide->Count(), 1);

    history.Unlock();
    history.Unlock();
    history.Unlock(); // one too many is ignored
    EXPECT_EQ(history.LockCounter(), 0);
    history.Lock();
    EXPECT_EQ(history.LockCounter(), 1);
}

TEST_F(SlideHistory, RecordMadeBeforeADialogIsAddedOnlyWhenConfirmed) {
    const QString before = SlideText(slide);
    {
        std::unique_ptr<THistoryRecord> cancelled = history.CreateRecord();
        ASSERT_NE(cancelled, nullptr);
    }
    EXPECT_EQ(history.Count(), 0);

    std::unique_ptr<THistoryRecord> record = history.CreateRecord();
    addImage(); // the dialog's change, confirmed
    EXPECT_EQ(history.Count(), 0);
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
    editor.ButtonCameraModeClick(false); // enter camera mode: camera layer made and selected
    ASSERT_TRUE(slide->UseCamera.load());
    history.AddRecord();
    editor.ButtonCameraModeClick(false); // leave it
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
    EXPECT_EQ(editor.Calls.count(QStringLiteral("Camera(undo)")), 1);
    EXPECT_EQ(slide->getSelected(), -1);
}

TEST_F(SlideHistory, PasteRefreshesTheEditorAndRestoresPositionAndPage) {
    addImage();
    slide->setSelected(0);
    editor.Page = 3;
    editor.Position = 42;
    history.AddRecord();
    slide->setSelected(-1);
    editor.Page = 1;
    editor.Position = 7;
    editor.Calls.clear();

    history.Undo();
    EXPECT_EQ(editor.Calls, (QStringList{"Background", "Audio", "KeyFrame", "KeyFrameBrowser", "Snow",
                                         "Particles", "Rebuild", "Tick", "Seek 42", "Page 3"}));
    EXPECT_EQ(editor.Position, 42);
    EXPECT_EQ(slide->getSelected(), 0);
}

TEST_F(SlideHistory, NothingIsRecordedOrPastedWithoutSlideOrWindow) {
    history.SetOwnerForm(nullptr);
    history.AddRecord();
    EXPECT_TRUE(history.Record(0)->XMLData.isEmpty());
    THistoryRecord record;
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
    EXPECT_EQ(history.LockCounter(), 0);
    EXPECT_EQ(history.Slide(), nullptr);
    EXPECT_EQ(history.OwnerForm(), nullptr);
}

TEST_F(SlideHistory, LayersAreFoundByIdAndExactClassName) {
    TLayer* image = addImage();
    slide->Add(std::make_unique<TLayerCamera>());
    TLayer* camera = slide->GetItems(slide->FoundCameraLayer());
    camera->ID = image->ID;
    const QString imageClass = StoredLayerClassName(*image);
    EXPECT_EQ(FindLayerByIdAndClass(image->ID, imageClass, slide), image);
    EXPECT_EQ(FindLayerByIdAndClass(image->ID, QStringLiteral("TLayerCamera"), slide), camera);
    EXPECT_EQ(FindLayerByIdAndClass(image->ID, imageClass.toLower(), slide), nullptr);
    EXPECT_EQ(FindLayerByIdAndClass(image->ID + 100, imageClass, slide), nullptr);
    EXPECT_EQ(FindLayerByIdAndClass(image->ID, imageClass, nullptr), nullptr);
}

} // namespace
