// The whole show's history: the element comparison, the limit of ten records,
// track-only records after a slide change, slides that come back or go, slides
// that are not re-read, and what a paste sets in the main window (timeline,
// position bar, scroll bar) and refreshes, also after a damaged snapshot.
#include "ActionsHistorySlideShow.h"

#include "ActionsHistorySlide.h"
#include "DocumentFormat.h"
#include "HistoryFakes.h"
#include "LayerClasses.h"
#include "LayerImage.h"
#include "MyTimer.h"
#include "ProjectWriter.h"
#include "SimploXML.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "TBitmap32.h"
#include "TestSupport.h"
#include "TextureContainerGroup.h"
#include "TimeLineModel.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QBuffer>
#include <QImage>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using historytest::SameText;
using historytest::TFakeHost;

namespace {

// ---- XmlElementsEqual ----------------------------------------------------------------

// An element tree from a compact text: "Name=text(child child)".
struct TTree {
    QString name, text;
    // A vector may hold the type it is a member of while that type is still incomplete, so the
    // tree nests by value and the case table can spell it with braces.
    std::vector<TTree> children;
};

// Adds t under parent and then its children depth first, in the order of the vector. That order
// matters because the comparison counts child order: a tree of a and b differs from one of b and
// a.
TElementDocXML* Build(TElementDocXML* parent, const TTree& t) {
    TElementDocXML* e = parent->AddElement(t.name);
    e->SetText(t.text);
    for (const TTree& c : t.children)
        Build(e, c);
    return e;
}

// One row of the comparison table. An empty optional stands for a missing element and reaches the
// comparison as a null pointer. The text in what also becomes the test's name, so it must stay
// unique and use plain letters, digits and spaces.
struct EqualCase {
    const char* what;
    std::optional<TTree> a, b;
    bool equal;
};

class XmlEqual : public ::testing::TestWithParam<EqualCase> {};

// Both trees are built under one root of the same document and compared in both directions, so
// each row also checks that the result does not depend on the order of the arguments.
TEST_P(XmlEqual, ComparesNamesTextsAndChildrenInOrder) {
    const EqualCase& c = GetParam();
    TSimploXML doc;
    TElementDocXML* root = doc.CreateRoot(QStringLiteral("r"));
    TElementDocXML* a = c.a ? Build(root, *c.a) : nullptr;
    TElementDocXML* b = c.b ? Build(root, *c.b) : nullptr;
    EXPECT_EQ(XmlElementsEqual(a, b), c.equal);
    EXPECT_EQ(XmlElementsEqual(b, a), c.equal);
}

// These trees are initialised in order of definition, so they stand above the table that copies
// them. An element whose single child is BeginPos counts as a payload: kPreview1 and kPreview2
// differ in text and in BeginPos and still compare equal, and kPreview1 even equals a missing
// element. With a second child beside BeginPos the normal comparison applies.
const TTree kLeaf{"x", "1", {}};
const TTree kPreview1{"Preview", "120", {{"BeginPos", "16", {}}}};
const TTree kPreview2{"Preview", "999", {{"BeginPos", "-1", {}}}};

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlEqual,
    ::testing::Values(
        EqualCase{"none against none", std::nullopt, std::nullopt, true},
        EqualCase{"none against one", kLeaf, std::nullopt, false}, EqualCase{"same leaf", kLeaf, kLeaf, true},
        EqualCase{"other text", kLeaf, TTree{"x", "2", {}}, false},
        EqualCase{"text case counts", TTree{"x", "a", {}}, TTree{"x", "A", {}}, false},
        EqualCase{"other name", kLeaf, TTree{"y", "1", {}}, false},
        EqualCase{"payloads of other sizes", kPreview1, kPreview2, true},
        EqualCase{"payload against anything", kPreview1, kLeaf, true},
        EqualCase{"payload against none", kPreview1, std::nullopt, true},
        EqualCase{"BeginPos beside another child", TTree{"p", "", {{"BeginPos", "1", {}}, {"q", "", {}}}},
                  TTree{"p", "", {{"BeginPos", "2", {}}, {"q", "", {}}}}, false},
        EqualCase{"child order", TTree{"s", "", {{"a", "", {}}, {"b", "", {}}}},
                  TTree{"s", "", {{"b", "", {}}, {"a", "", {}}}}, false},
        EqualCase{"one child more", TTree{"s", "", {kLeaf}}, TTree{"s", "", {kLeaf, kLeaf}}, false},
        EqualCase{"deep difference", TTree{"s", "", {{"t", "", {kLeaf}}}},
                  TTree{"s", "", {{"t", "", {TTree{"x", "9", {}}}}}}, false},
        EqualCase{"deep preview only", TTree{"s", "", {kLeaf, kPreview1}}, TTree{"s", "", {kLeaf, kPreview2}},
                  true}),
    [](const ::testing::TestParamInfo<EqualCase>& info) {
        // GoogleTest accepts only ASCII letters, digits and underscores in a parameter's name, so
        // "same leaf" becomes "same_leaf".
        QString name = QString::fromLatin1(info.param.what);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

// ---- the history --------------------------------------------------------------------

// The show written as the whole-show snapshot writes it, without previews.
QString ShowText(TTrackList& tracks, TTrackList& records, TSlideShowSettings& settings) {
    // The tests compare states of the show through this text, which takes in tracks, records and
    // settings as well as slides. A difference in any of these parts that is written out makes the
    // comparison fail.
    TProjectFile pf;
    SaveSlideShowToXML(0, &pf, &tracks, &records, &settings, false, false, nullptr, nullptr, false, false,
                       false, false);
    return pf.SimploXML()->AsString();
}

// One scene with a fake main window and the history bound to both. Each test changes the scene or
// the window's fields directly, steps the history and then looks at the same fields.
class ShowHistory : public ::testing::Test {
protected:
    void SetUp() override {
        // The timer's clock stands still at 0, so the time read back is just the one set, and a
        // test can expect exactly 5.0 after an undo.
        ContextTimers[0] = std::make_unique<TMyTimer>([] { return int64_t(0); }, 1.0);
        scene = SlideContainer.get();
        // The test scene already holds one slide. It gets a layer, so that a slide read again has
        // content to restore.
        addLayer(scene->GetItems(0));
        host.Scene = scene;
        // The scene has to be set first, because the fake window builds its timeline frames from
        // it.
        host.UpdateAttachSlides(true);
        history.SetSlideShow(scene);
        history.SetOwnerForm(&host);
    }
    // The timer is global and would otherwise outlive the test with this fixture's clock in it.
    void TearDown() override { ContextTimers[0].reset(); }
    // A filled rectangle as the editor leaves it: texture and mesh made.
    static TLayer* addLayer(TSlide* slide) {
        // The plain pointer is taken before the move, since the slide owns the layer afterwards.
        // The pointer stays usable only as long as the slide keeps that layer.
        auto layer = std::make_unique<TVeyLayerRectangle>();
        TVeyLayerRectangle* raw = layer.get();
        slide->Add(std::move(layer));
        raw->UpdateTexture(SlideContainer.get(), false);
        raw->createGeometry(true);
        return raw;
    }
    TSlide* addSlide() {
        auto* slide = new TSlide();
        // The slide joins the show before its layer is made, and the show's times are worked out
        // last, when the new slide is counted.
        scene->Add(slide, true);
        addLayer(slide);
        scene->updateSlideTime();
        return slide;
    }
    // Goes by the window's own tracks, records and settings, the same objects that the history
    // restores into.
    QString show() { return ShowText(host.Tracks, host.Records, host.Settings); }
    // Nothing creates the named file: the tests go by the name in the track list. A nonzero CutEnd
    // gives the track a length.
    void addTrack(const QString& file) {
        auto track = std::make_unique<TMusicTrack>(&host.Tracks);
        track->FileName = file;
        track->CutEnd = 3000;
        host.Tracks.AddTrack(std::move(track), true);
    }
    QStringList trackFiles() const {
        QStringList files;
        for (int i = 0; i < host.Tracks.Count(); ++i)
            files << host.Tracks.GetTrack(i)->FileName;
        return files;
    }
    // Ids in show order, so that comparing two lists checks both which slides are there and how
    // they are ordered.
    std::vector<int32_t> slideIds() const {
        std::vector<int32_t> ids;
        for (TSlide* s : *scene)
            ids.push_back(s->ID);
        return ids;
    }

    // Members are built in this order and destroyed in reverse, so the scene exists before the
    // window and the history that point into it and outlives them both.
    historytest::TTestScene testScene;
    TSlideContainer* scene = nullptr;
    TFakeHost host;
    THistorySlideShowManager history;
};

TEST_F(ShowHistory, ElevenChangesKeepTenRecordsAndAllowNineUndos) {
    EXPECT_FALSE(history.UndoActive());
    // Each record is taken before its change. The passes record the lengths 5, 5, 6 and so on up
    // to 14, and the last change leaves 15. The eleventh record pushes out the first, so ten
    // remain, holding 5 to 14.
    for (int i = 0; i < 11; ++i) {
        history.AddRecord();
        scene->GetItems(0)->mTimeLength = 5 + i;
    }
    EXPECT_EQ(history.Count(), THistorySlideShowManager::kMaxRecords);
    EXPECT_EQ(history.HistoryIndex(), 10);
    int undos = 0;
    // The first undo also records the present state, 15, which pushes out the oldest record. The
    // ten left hold 6 to 15, and stepping from 15 down to 6 takes nine undos.
    while (history.UndoActive()) {
        history.Undo();
        ++undos;
    }
    EXPECT_EQ(undos, 9);
    // The oldest state kept is the one before the third change.
    EXPECT_EQ(scene->GetItems(0)->mTimeLength, 5 + 1);
    // The present state recorded by the first undo is the last record, so nine redos lead from 6
    // back to 15.
    int redos = 0;
    while (history.RedoActive()) {
        history.Redo();
        ++redos;
    }
    EXPECT_EQ(redos, 9);
    EXPECT_EQ(scene->GetItems(0)->mTimeLength, 5 + 10);
}

// The window's undo and redo commands follow the listener, not a timer:
// every step calls it once the new state is in place.
TEST_F(ShowHistory, EveryStepTellsItsListenerWithTheNewStateInPlace) {
    // Reads both flags at the moment of the call. The listener stores what it sees then, and the
    // step compares that with the flags after the step has ended.
    const auto state = [&] { return std::pair{history.UndoActive(), history.RedoActive()}; };
    std::vector<std::pair<bool, bool>> told;
    history.OnChange = [&] { told.push_back(state()); };
    const auto step = [&](const char* what, const std::function<void()>& Step) {
        // Clearing first makes sure that a call left from the step before cannot pass for this
        // one. The last call is the one compared, so a step may tell its listener more than once,
        // provided the final call comes after the state has settled.
        told.clear();
        Step();
        ASSERT_FALSE(told.empty()) << what;
        EXPECT_EQ(told.back(), state()) << what;
    };
    step("add", [&] { history.AddRecord(); });
    scene->GetItems(0)->mTimeLength = 7;
    step("add again", [&] { history.AddRecord(); });
    scene->GetItems(0)->mTimeLength = 9;
    step("undo", [&] { history.Undo(); });
    EXPECT_TRUE(history.RedoActive());
    step("redo", [&] { history.Redo(); });
    // Clearing counts as a step too: without a call here the window's commands would stay enabled
    // over an empty history.
    step("clear", [&] { history.Clear(); });
    EXPECT_EQ(state(), (std::pair{false, false}));
}

TEST_F(ShowHistory, MusicChangesAfterASlideChangeUndoTracksAndKeepSlides) {
    addTrack(QStringLiteral("/music/a.mp3"));
    history.AddRecord(thssrtStandard);
    scene->GetItems(0)->mTimeLength = 9; // the slide change
    // Taken while the list holds just a.mp3 and the slide already lasts 9 s, which is the state
    // that the second undo must reach.
    const QString slidesChanged = show();

    // The record before this one is a standard one, so this one stores the slides as well.
    // Otherwise going back to it would leave nothing to tell which slides belonged to it.
    history.AddRecord(thssrtOnlyTracks);
    ASSERT_NE(history.Record(1)->XMLDataSlides, nullptr); // first of its kind: both snapshots
    EXPECT_GT(history.Record(1)->XMLDataSlides->size(), 0);
    EXPECT_GT(history.Record(1)->XMLDataTracks->size(), 0);
    addTrack(QStringLiteral("/music/b.mp3"));
    history.AddRecord(thssrtOnlyTracks);
    EXPECT_EQ(history.Record(2)->XMLDataSlides, nullptr); // only the tracks
    addTrack(QStringLiteral("/music/c.mp3"));

    // The records now hold the lists a, then a, then a b, and this undo adds the present a b c
    // behind them. It shows a b; the next one shows a and keeps the slide's 9 s, because the slide
    // change came before that record.
    history.Undo();
    EXPECT_EQ(trackFiles(), (QStringList{"/music/a.mp3", "/music/b.mp3"}));
    history.Undo();
    EXPECT_EQ(trackFiles(), QStringList{"/music/a.mp3"});
    EXPECT_EQ(scene->GetItems(0)->mTimeLength, 9);
    EXPECT_TRUE(SameText(show(), slidesChanged));
    history.Redo();
    history.Redo();
    EXPECT_EQ(trackFiles(), (QStringList{"/music/a.mp3", "/music/b.mp3", "/music/c.mp3"}));
}

TEST_F(ShowHistory, DeletedSlideReturnsWithItsIdAndAnAddedOneGoes) {
    TSlide* second = addSlide();
    addSlide();
    host.UpdateAttachSlides(true);
    const std::vector<int32_t> ids = slideIds();
    const QString before = show();
    history.AddRecord();
    // The slide is destroyed here, so second must not be used below. Deleting one and adding one
    // leaves three slides in both states; the count could not tell them apart, but the ids can.
    scene->DeleteSlide(scene->IndexOf(second));
    addSlide();
    const QString after = show();

    history.Undo();
    EXPECT_EQ(slideIds(), ids);
    EXPECT_TRUE(SameText(show(), before));
    // The timeline has to follow the slides: three frames for the three slides that are back.
    EXPECT_EQ(host.TimeLineFrameCount(), 3);
    history.Redo();
    EXPECT_TRUE(SameText(show(), after));
}

TEST_F(ShowHistory, OnlyChangedSlidesAreReadAgain) {
    TSlide* second = addSlide();
    // The preview is 4 wide when the record is made and 6 wide at the undo. If the second slide
    // were read again, its changed flag would show it.
    second->PreviewBitmap32 = std::make_unique<TBitmap32>();
    second->PreviewBitmap32->SetSize(4, 4);
    history.AddRecord();
    scene->GetItems(0)->mTimeLength = 8;
    second->PreviewBitmap32->SetSize(6, 6); // differs only in its preview
    // A slide that is read again is sorted, which marks it changed for the renderer.
    for (TSlide* s : *scene)
        s->mWasChange = 0;
    history.Undo();
    EXPECT_EQ(scene->GetItems(0)->mTimeLength, 5);
    EXPECT_EQ(scene->GetItems(0)->mWasChange.load(), 1);
    EXPECT_EQ(second->mWasChange.load(), 0);
    EXPECT_EQ(second->PreviewBitmap32->Width(), 6);
}

TEST_F(ShowHistory, TransitionAndItsMaskComeBackWithTheSlide) {
    wctest::TempDir folder;
    // Writes a small grey picture and returns its path. It checks with EXPECT because the ASSERT
    // macros return without a value and so do not compile in a function that returns one.
    const auto mask = [&](const QString& name) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::gray);
        const QString path = folder.file(name);
        EXPECT_TRUE(image.save(path));
        return path;
    };
    const QString first = mask(QStringLiteral("first.png")), second = mask(QStringLiteral("second.png"));
    TSlide* slide = scene->GetItems(0);
    slide->mAnimation = saGradientMask;
    scene->loadGradientMaskEx(slide, first);
    const QString before = show();
    // Makes sure that the mask's name is in the text at all. Without it the comparison at the end
    // could pass with the wrong mask.
    ASSERT_TRUE(before.contains(QStringLiteral("first.png")));
    history.AddRecord();
    // Both the kind of transition and its mask change, so the undo has to bring back both.
    slide->mAnimation = saAlphaNew;
    scene->loadGradientMaskEx(slide, second);
    history.Undo();
    EXPECT_EQ(slide->mAnimation, saGradientMask);
    EXPECT_TRUE(SameText(show(), before));
}

TEST_F(ShowHistory, AnAspectChangeReadsEverySlideAgain) {
    addSlide();
    const int32_t aspect = scene->GetAspectType();
    history.AddRecord();
    // Picks a value that differs from the present one whatever that is: 1 becomes 2, and any other
    // becomes 1.
    scene->SetAspect(aspect == 1 ? 2 : 1);
    for (TSlide* s : *scene)
        s->mWasChange = 0;
    // No slide was edited, so the changed flags set by this undo come from the aspect alone.
    history.Undo();
    EXPECT_EQ(scene->GetAspectType(), aspect);
    for (TSlide* s : *scene)
        EXPECT_EQ(s->mWasChange.load(), 1);
}

TEST_F(ShowHistory, PasteRestoresTheTimelineAndRefreshesTheWindow) {
    addSlide();
    addSlide();
    host.UpdateAttachSlides(true);
    // The flags are the frames' selection. They are set after the frames were built for three
    // slides, since building them anew could replace them.
    host.Frames = {false, true, true};
    host.FrameIndex = 2;
    addTrack(QStringLiteral("/music/a.mp3"));
    host.TrackIndex = 0;
    host.RatioX = 16;
    host.RatioY = 9;
    host.ScrollPos = 30;
    host.ScrollMax = 100;
    host.FirstEmpty = true;
    ContextTimers[0]->SetTime(5.0);
    history.AddRecord();
    // Everything recorded above is now moved to another value, so a field that the paste forgets
    // cannot pass by chance.
    host.Frames = {true, false, false};
    host.FrameIndex = 0;
    host.TrackIndex = -1;
    host.RatioX = host.RatioY = 1;
    host.ScrollMax = 200; // the timeline grew
    host.FirstEmpty = false;
    ContextTimers[0]->SetTime(1.0);
    // The calls made while setting up are dropped here, because the list below is compared whole
    // and in order.
    host.Calls.clear();

    history.Undo();
    EXPECT_EQ(host.Frames, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(host.FrameIndex, 2u);
    EXPECT_EQ(host.TrackIndex, 0);
    EXPECT_EQ(host.RatioX, 16u);
    EXPECT_EQ(host.RatioY, 9u);
    // The position is scaled and not copied: 30 of 100 is 0.3 of the range, and 0.3 of 200 is 60.
    EXPECT_EQ(host.ScrollPos, 60); // the same share of the new maximum
    EXPECT_TRUE(host.FirstEmpty);
    EXPECT_DOUBLE_EQ(ContextTimers[0]->Get(), 5.0);
    EXPECT_EQ(host.TimeMs, 5000);
    // Three slides of 5 s with 2 s transitions: 11 s.
    EXPECT_EQ(host.BarPos, 5000 * 1000 / 11000);
    // The render thread's pair given back before the read and taken after it.
    EXPECT_EQ(host.Calls, (QStringList{"ReleaseShownPair", "TakeShownPair", "UpdateAttachSlides",
                                       "SetUpdateSlides", "UpdateBrowserAddedImage", "Invalidate",
                                       "UpdateBrowserButtons", "MainFormOnResize", "UpdateProportions",
                                       "UpdateRatio", "UpdateMusicListBoxs", "UpdateMusicComponents 0"}));
}

TEST_F(ShowHistory, EmptyTimelineSelectsNothingAndShowsTheEmptyPreview) {
    history.AddRecord();
    // Only the window loses its scene. The history still has the one given in SetUp, so the undo
    // pastes as usual and then meets a timeline without frames.
    host.Scene = nullptr; // the frames stay empty
    host.Frames.clear();
    host.Calls.clear();
    history.Undo();
    EXPECT_TRUE(host.Calls.contains(QStringLiteral("DeselectAll -1")));
    EXPECT_TRUE(host.Calls.contains(QStringLiteral("ShowClearPreview")));
}

TEST_F(ShowHistory, ScrollAndPositionBarsWithoutAProportionKeepTheirPlace) {
    THistorySlideShowRecord record;
    // The record is filled and pasted directly, without the manager, so that single fields can be
    // changed in between.
    record.FillFromSlideShow(scene, &host, false);
    // A recorded maximum of 0 gives no share to scale by, so the scroll bar stays at 25 rather
    // than being moved by a division by zero.
    record.TimeLineScrollMax = 0;
    record.TimeLineScrollPos = 0;
    record.TimePosition = 3.0;
    host.ScrollPos = 25;
    host.ScrollMax = 80;
    host.BarMin = 10;
    // With no length the recorded 3 s cannot be turned into a share either, and the position bar
    // goes to its minimum, here 10 and not 0.
    scene->mAllTime = 0; // a show of no length
    record.XMLDataSlides.reset();
    record.PasteToSlideShow(scene, &host);
    EXPECT_EQ(host.ScrollPos, 25);
    EXPECT_EQ(host.BarPos, 10);
}

TEST_F(ShowHistory, DamagedSnapshotRestoresWhatItCanAndStillRefreshes) {
    addTrack(QStringLiteral("/music/a.mp3"));
    history.AddRecord();
    const QString before = show();
    THistorySlideShowRecord& record = *history.Record(0);
    QByteArray bytes = record.XMLDataSlides->data();
    // Cutting the end of the data leaves a snapshot that can be opened but not read as a complete
    // file.
    bytes.chop(3); // the trailer is cut
    // QBuffer refuses new data while it is open, so it is closed, filled and opened again. Without
    // the close the damage would not reach the record.
    record.XMLDataSlides->close();
    record.XMLDataSlides->setData(bytes);
    record.XMLDataSlides->open(QIODevice::ReadWrite);
    host.Tracks.Clear(false, false);
    host.Calls.clear();
    history.Undo();
    // This is the last call of a normal refresh, so finding it shows that the refresh ran to its
    // end in spite of the damage.
    EXPECT_TRUE(host.Calls.contains(QStringLiteral("UpdateMusicComponents 0")));
    EXPECT_EQ(host.Tracks.Count(), 0);
    EXPECT_EQ(scene->Count(), 1);

    // A snapshot without settings leaves the slides as they are.
    QBuffer noSettings;
    noSettings.open(QIODevice::ReadWrite);
    TProjectFile pf;
    pf.AttachStream(&noSettings, false);
    SaveTrackListToXML(&pf, pf.AddElementXML(QStringLiteral("Tracks"), pf.AddElementXML(QStringLiteral("R"))),
                       &host.Tracks, false, nullptr, nullptr);
    // The XML must be written out and the file closed before the buffer is read below.
    pf.FlushXML();
    pf.CloseFile();
    ReadSlideShowFromStream(&noSettings, scene, &host.Tracks, &host.Settings, &host.Records);
    EXPECT_EQ(scene->Count(), 1);
    EXPECT_EQ(scene->GetItems(0)->Count(), 1);
}

TEST_F(ShowHistory, TrackListsAreRestoredInPlaceByTrackId) {
    addTrack(QStringLiteral("/music/a.mp3"));
    addTrack(QStringLiteral("/music/b.mp3"));
    TMusicTrack* b = host.Tracks.GetTrack(1);
    // This point goes into the stored list. It is replaced by another before the restore, which
    // tells a restored volume map from an untouched one.
    b->VolumeMapControl.AddPoint(TVolumePoint{500, 40}, false);
    TProjectFile pf;
    TElementDocXML* stored = pf.AddElementXML(QStringLiteral("Tracks"));
    SaveTrackListToXML(&pf, stored, &host.Tracks, false, nullptr, nullptr);

    // After the move b stands first and the track with id 1 second, so its index is looked up
    // again for the deletion. With c added the list is b, c, and the restore must reorder, remove
    // and create tracks.
    host.Tracks.MoveTrack(1, 0);
    host.Tracks.DelTrack(host.Tracks.IndexOf(FindTrackById(1, &host.Tracks)));
    addTrack(QStringLiteral("/music/c.mp3"));
    b->VolumeMapControl.Clear();
    b->VolumeMapControl.AddPoint(TVolumePoint{100, 90}, false);
    host.Tracks.Volume = 50;

    RestoreTrackListFromXML(&pf, stored, &host.Tracks);
    EXPECT_EQ(trackFiles(), (QStringList{"/music/a.mp3", "/music/b.mp3"}));
    // The same object has to survive, since other code may hold a pointer to it; its id stays with
    // it.
    EXPECT_EQ(host.Tracks.GetTrack(1), b); // kept, not made again
    EXPECT_EQ(b->ID(), 2);
    ASSERT_EQ(b->VolumeMapControl.Count(), 1);
    EXPECT_EQ(b->VolumeMapControl.GetPoint(0).Time, 500);
    EXPECT_EQ(host.Tracks.Volume, 100);
    // The deleted track comes back under a new id of the list.
    EXPECT_NE(host.Tracks.GetTrack(0)->ID(), 1);

    // A snapshot naming one id twice gives two tracks, never one track twice.
    for (const char* name : {"Track0", "Track1"})
        NthChildCI(NthChildCI(stored, QString::fromLatin1(name), 0), QStringLiteral("ID"), 0)
            ->SetText(QStringLiteral("2"));
    // The first restore has used the same stored element, now changed to name id 2 for both
    // entries. One entry can take the existing track, and the other has to get a track of its own.
    RestoreTrackListFromXML(&pf, stored, &host.Tracks);
    ASSERT_EQ(host.Tracks.Count(), 2);
    EXPECT_NE(host.Tracks.GetTrack(0), host.Tracks.GetTrack(1));
}

TEST_F(ShowHistory, SlidesAreFoundByIdAndSelectionFlagsFollowTheFrames) {
    TSlide* second = addSlide();
    EXPECT_EQ(FindSlideById(second->ID, scene), second);
    EXPECT_EQ(FindSlideById(second->ID + 50, scene), nullptr);
    EXPECT_EQ(FindSlideById(second->ID, nullptr), nullptr);
    host.Frames = {true, false, true};
    // The vector starts with one entry to show that the old content is replaced and not added to.
    // Without a window it ends up empty.
    std::vector<bool> flags{false};
    GetSelectedSlidesFlags(&host, flags);
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
    GetSelectedSlidesFlags(nullptr, flags);
    EXPECT_TRUE(flags.empty());
}

} // namespace
