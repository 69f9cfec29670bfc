// The project's slide commands: the slide clipboard, the menu states, the
// animation reset, the aspect, the slide previews, and an undo ladder
// through the whole-show history over the storyboard's and these commands.
#include "ProjectTestSupport.h"

#include "ActionsHistorySlideShow.h"
#include "BackgroundData.h"
#include "EffectsAndCropData.h"
#include "InterfaceTexts.h"
#include "KeyFrames.h"
#include "LayerFactories.h"
#include "SlideShowSettings.h"
#include "TBitmap32.h"

#include <QAction>

using projecttest::pictureOf;
using projecttest::ProjectFixture;

class ProjectSlides : public ProjectFixture {
protected:
    // Walks the container in show order and drops the folder, so an expected order can be written
    // as plain names. A copy reads the same as its source here, so a test that must tell the two
    // apart compares slide pointers instead.
    QStringList pictures() {
        QStringList list;
        for (TSlide* slide : *SlideContainer)
            list << QFileInfo(pictureOf(slide)).fileName();
        return list;
    }
};

TEST_F(ProjectSlides, PasteLandsAfterTheSelectedFrameInClipboardOrder) {
    addPictures(4);
    select({0, 1, 2});
    project().CopySlideToClipboard();
    ASSERT_EQ(project().ClipboardSlides.size(), 3u);
    // Frame 2 is the last of the three copied, so the copies land at 3 to 5 and p3.png moves from
    // index 3 to 6.
    select({2});
    project().PasteClipboardSlide();
    EXPECT_EQ(pictures(),
              (QStringList{"p0.png", "p1.png", "p2.png", "p0.png", "p1.png", "p2.png", "p3.png"}));
    expectFramesInStep();
    // The same slides paste again.
    project().PasteClipboardSlide();
    // Seven slides plus the same three again: pasting leaves the clipboard filled.
    EXPECT_EQ(SlideContainer->Count(), 10);
    expectFramesInStep();

    // With nothing selected they go to the end.
    timeLine().DeselectAll(-1);
    // The current frame index is cleared as well as the selection, so neither gives the paste a
    // position.
    timeLine().SetFrameIndex(-1);
    project().PasteClipboardSlide();
    EXPECT_EQ(pictures().mid(10), (QStringList{"p0.png", "p1.png", "p2.png"}));
    expectFramesInStep();

    // A new copy frees the old clipboard; no frame shows one of its pictures.
    std::vector<const TBitmap32*> old;
    // The addresses must be taken before the next copy replaces these slides. They are later
    // compared but not dereferenced, since the bitmaps may be gone by then.
    for (TSlide* s : project().ClipboardSlides)
        old.push_back(s->PreviewBitmap32.get());
    select({3});
    project().CopySlideToClipboard();
    // One slide, not four: a copy replaces the clipboard's content rather than adding to it.
    ASSERT_EQ(project().ClipboardSlides.size(), 1u);
    for (int i = 0; i < frames().Count(); ++i) {
        for (const TBitmap32* p : old) {
            // A slide without a preview gives null here, and a frame without one could hold null
            // too, which would count as a false match.
            if (!p) continue;
            EXPECT_NE(frames().GetFrame(i)->PreviewData, p) << i;
        }
    }
}

TEST_F(ProjectSlides, DuplicateFromATransitionCell) {
    addPictures(3);
    timeLine().DeselectAll(-1);
    // Only the transition cell of frame 1 is selected and no frame is, so the command has to take
    // its slide from that cell.
    frames().GetFrame(1)->SetSelectEffect(true);
    const std::vector<TSlide*> before = slides();
    project().DoublicateSlide();
    ASSERT_EQ(SlideContainer->Count(), 4);
    EXPECT_EQ(pictures(), (QStringList{"p0.png", "p1.png", "p1.png", "p2.png"}));
    // The two p1.png entries look alike by name, so pointers decide: index 2 holds a new slide,
    // while the slide that was at 2 has moved to 3 as the same object.
    EXPECT_NE(SlideContainer->GetItems(2), before[1]);
    EXPECT_EQ(SlideContainer->GetItems(3), before[2]);
    expectFramesInStep();
}

TEST_F(ProjectSlides, MenuStates) {
    addPictures(2);
    struct Case {
        const char* name;
        bool frame, effect, clipboard, panelShown;
        bool copy, paste, edit;
    };
    // Copy, cut and double need a selected frame or transition cell, and paste needs a filled
    // clipboard. A hidden main panel overrides both: the last row has a frame selected and a full
    // clipboard, yet all its commands are off.
    const Case cases[] = {
        {"nothing selected, clipboard full", false, false, true, true, false, true, true},
        {"frame selected, clipboard empty", true, false, false, true, true, false, true},
        {"transition cell selected", false, true, false, true, true, false, true},
        {"main panel hidden", true, false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clipboard outlives a row. Without this the second row would still see the slide
        // copied by the first.
        project().ClearClipboard();
        if (c.clipboard) {
            // Copying needs a selection of its own, which is dropped again below before the row's
            // selection is made.
            select({0});
            project().CopySlideToClipboard();
        }
        timeLine().DeselectAll(-1);
        if (c.frame) frames().GetFrame(1)->SetSelect(true);
        if (c.effect) frames().GetFrame(1)->SetSelectEffect(true);
        form->PanelMain->setHidden(!c.panelShown);
        // Called after the selection, the clipboard and the panel are all set, so the states read
        // below belong to this row.
        project().UpdateClipboardItems();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(project().ItemCopySlide[i]->isEnabled(), c.copy);
            EXPECT_EQ(project().ItemCutSlide[i]->isEnabled(), c.copy);
            EXPECT_EQ(project().ItemDoubleSlide[i]->isEnabled(), c.copy);
            EXPECT_EQ(project().ItemPasteSlide[i]->isEnabled(), c.paste);
        }
        EXPECT_EQ(project().ItemEditMenu[0]->isEnabled(), c.edit);
    }
    // The last row left the panel hidden; it is shown again before the history items are read.
    form->PanelMain->setHidden(false);
    project().UpdateHistoryItems();
    // Adding the pictures left a step to undo, and nothing has been undone yet that could be
    // redone.
    EXPECT_TRUE(project().ItemUndo1->isEnabled());
    EXPECT_FALSE(project().ItemRedo1->isEnabled());
    EXPECT_TRUE(project().ButtonTimeLineUndo[4]->isEnabled());
}

TEST_F(ProjectSlides, ResetAnimationKeepsOrRebuildsBySlidesUserPhotos) {
    addPictures(2);
    TSlide* two = SlideContainer->GetItems(0);
    TSlide* one = SlideContainer->GetItems(1);
    // One slide gets a second photo and the other a text. Both then have three layers, so the
    // layer count cannot be what separates the two outcomes.
    AddImageLayer(0, two, picture("second.png"), false, fpmFit, project().Settings.get(), 1.0f);
    AddTextLayer(one, QStringLiteral("Title"), project().Settings.get());
    for (TSlide* slide : {two, one}) {
        slide->mIsEffectApply = true;
        for (TLayer* layer : slide->Layers())
            layer->mKeyFrames.Add(std::make_unique<TKeyFrame>());
        // Cleared so that a true value after the reset can only come from later work.
        slide->Modified = false;
    }
    const int twoLayers = two->Count();
    ASSERT_EQ(twoLayers, 3);
    ASSERT_EQ(one->Count(), 3);
    // Changes the background's type, so the comparison with the default settings at the end has a
    // difference to detect.
    dynamic_cast<TVeyLayerBackground*>(one->GetItems(0))->BackgroundData->BackgroundType = btGradient;

    select({0, 1});
    answers = {IDNO};
    project().ClearAnimation();
    EXPECT_EQ(one->Count(), 3) << "declined: nothing changes";

    answers = {IDYES};
    project().ClearAnimation();
    // The last entry is read because the declined call may have left its question in the list too.
    EXPECT_EQ(asked.last(), MSG_QUE_CLEAR_ANIMATION_2);
    EXPECT_EQ(two->Count(), twoLayers) << "two photos: every layer stays";
    for (TLayer* layer : two->Layers())
        EXPECT_EQ(layer->mKeyFrames.Count(), 1);
    EXPECT_TRUE(two->Modified);
    // Three layers become two: the text is gone, and the background and the photo remain.
    ASSERT_EQ(one->Count(), 2) << "one photo: back to it on the default background";
    auto* background = dynamic_cast<TVeyLayerBackground*>(one->GetItems(0));
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->BackgroundData->EqualsData(project().Settings->DefaultBackgroundData.get()));
    EXPECT_EQ(pictureOf(one), dir.file(QStringLiteral("p1.png")));
    EXPECT_FALSE(one->mIsEffectApply);
}

TEST_F(ProjectSlides, AspectChangeRecordsOneUndoAndRemakesThePreviews) {
    addPictures(2);
    const int records = project().HistoryManager->HistoryIndex();
    int pressed = 2;
    // The prompt reads the variable by reference, so a later assignment changes the button pressed
    // without installing a new prompt.
    project().Prompts.SelectProportions = [&](int& Type) {
        Type = pressed;
        return true;
    };
    project().ShowSelectProportions();
    EXPECT_EQ(project().HistoryManager->HistoryIndex(), records) << "the same aspect records nothing";
    EXPECT_EQ(SlideContainer->GetAspectType(), 2);

    pressed = 0;
    project().ShowSelectProportions();
    EXPECT_EQ(SlideContainer->GetAspectType(), 0);
    // One record covers the whole change, although both slides get new previews.
    EXPECT_EQ(project().HistoryManager->HistoryIndex(), records + 1);
    EXPECT_EQ(timeLine().StoryBoardRatio(), QPoint(4, 3));
    EXPECT_EQ(form->ButtonProportions->property("ImageIndex").toInt(), 1);
    EXPECT_TRUE(project().IsModified);
    for (TSlide* slide : *SlideContainer) {
        // A cleared flag and a present bitmap show that the command itself made the previews,
        // without a separate update call.
        EXPECT_FALSE(slide->Modified);
        ASSERT_TRUE(slide->PreviewBitmap32);
        // At the full height of 88 a 4:3 picture is 88 * 4 / 3 = 117.3 wide, hence the bound of
        // 118.
        EXPECT_LE(slide->PreviewBitmap32->Width(), 118) << "4:3 inside 154 x 88";
    }

    // A free aspect cannot be changed through the dialog.
    SlideContainer->SetAspect(3);
    project().ShowSelectProportions();
    EXPECT_EQ(SlideContainer->GetAspectType(), 3);
}

TEST_F(ProjectSlides, PlacementChoiceStoredAndAppliedToAllWhenTicked) {
    QStringList placed;
    // The dialog's tick places every slide, not only the selected ones.
    PageRefreshes().FitSlides = [&](bool All) { placed << QStringLiteral("fit all %1").arg(All); };
    PageRefreshes().StretchSlides = [&](bool All, bool OnlyHorz) {
        // The flags are formatted as numbers, which is why the table expects "stretch all 1 0".
        placed << QStringLiteral("stretch all %1 %2").arg(All).arg(OnlyHorz);
    };
    struct Case {
        bool ok;
        TFitPhotosMode mode;
        bool all;
        TFitPhotosMode stored;
        const char* applied;
    };
    // A refused dialog changes nothing, whatever it filled in. An accepted one stores the mode,
    // and it places slides only with the tick set.
    const Case cases[] = {{false, fmpStretch, true, fpmFit, nullptr},
                          {true, fmpStretch, false, fmpStretch, nullptr},
                          {true, fmpStretchOnlyHorz, true, fmpStretchOnlyHorz, "stretch all 1 1"},
                          {true, fmpStretch, true, fmpStretch, "stretch all 1 0"},
                          {true, fpmFit, true, fpmFit, "fit all 1"}};
    for (const Case& c : cases) {
        // Back to fit before each row, so a mode stored by the row before cannot satisfy the
        // check.
        project().FitPhotosMode = fpmFit;
        placed.clear();
        project().Prompts.FitPhotosMode = [&c](TFitPhotosMode& Mode, bool& All) {
            Mode = c.mode;
            All = c.all;
            return c.ok;
        };
        project().ShowFormFitPhotosMode();
        EXPECT_EQ(project().FitPhotosMode, c.stored);
        // The whole list is compared, so an additional placement call fails as well as a missing
        // one.
        EXPECT_EQ(placed, c.applied ? QStringList{QLatin1String(c.applied)} : QStringList());
    }
    // The recorders refer to a local list of this test and must be gone before it returns.
    PageRefreshes().FitSlides = nullptr;
    PageRefreshes().StretchSlides = nullptr;
}

TEST_F(ProjectSlides, PreviewsOnlyForModifiedSlides) {
    addPictures(2);
    TSlide* kept = SlideContainer->GetItems(0);
    TSlide* remade = SlideContainer->GetItems(1);
    kept->Modified = false;
    kept->PreviewBitmap32 = std::make_unique<TBitmap32>();
    // A rendered preview reaches 154 wide or 88 high, so a width of 10 marks this bitmap as the
    // one left untouched.
    kept->PreviewBitmap32->SetSize(10, 10);
    remade->Modified = true;
    EXPECT_TRUE(project().UpdatePreviewSlides(false));
    EXPECT_EQ(kept->PreviewBitmap32->Width(), 10);
    ASSERT_TRUE(remade->PreviewBitmap32);
    // The rendered frame fitted inside 154 x 88.
    const QSize size(remade->PreviewBitmap32->Width(), remade->PreviewBitmap32->Height());
    EXPECT_TRUE(size.width() == 154 || size.height() == 88) << size.width() << "x" << size.height();
    EXPECT_TRUE(size.width() <= 154 && size.height() <= 88) << size.width() << "x" << size.height();
    EXPECT_FALSE(remade->Modified);
    // The frame refers to the slide's bitmap by address, so it has to point at the one just made.
    EXPECT_EQ(frames().GetFrame(1)->PreviewData, remade->PreviewBitmap32.get());
}

TEST_F(ProjectSlides, LargePreviewReducedAbove700) {
    struct Case {
        int w, h, outW, outH;
    };
    // A longer side above 700 is brought to 640 and the other follows in proportion: 1400 x 700
    // gives 700 * 640 / 1400 = 320, and 300 x 800 gives 300 * 640 / 800 = 240. Exactly 700 stays
    // as it is.
    for (const Case& c : {Case{700, 700, 700, 700}, Case{701, 701, 640, 640}, Case{1400, 700, 640, 320},
                          Case{300, 800, 240, 640}}) {
        TBitmap32 bitmap;
        bitmap.SetSize(c.w, c.h);
        ReduceLargePreview(bitmap);
        EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), QSize(c.outW, c.outH)) << c.w << "x" << c.h;
    }
    addPictures(1);
    TBitmap32 large;
    project().GetPreviewSlide(0, &large);
    ASSERT_FALSE(large.Empty());
    EXPECT_LE(std::max(large.Width(), large.Height()), 700);
    TBitmap32 untouched;
    // Index 5 is past the single slide; the bitmap passed in stays empty.
    project().GetPreviewSlide(5, &untouched);
    EXPECT_TRUE(untouched.Empty());
}

// Each edit is one whole-show step: undone to the start and redone to the
// end, the slides and the frames equal the state recorded at every step.
TEST_F(ProjectSlides, UndoLadder) {
    // Writes the show as text that can be compared later. Whether a frame belongs to the slide at
    // its own index is stored as a flag, not as an address, so the text stays comparable if slide
    // objects are rebuilt.
    auto state = [this] {
        QStringList s{QStringLiteral("aspect %1").arg(SlideContainer->GetAspectType())};
        for (TSlide* slide : *SlideContainer)
            s << QStringLiteral("%1 %2 %3 %4")
                     .arg(slide->ID)
                     .arg(pictureOf(slide))
                     .arg(slide->mTimeLength)
                     .arg(slide->Count());
        s << QStringLiteral("frames %1 empty %2").arg(frames().Count()).arg(board().FirstSlideEmpty);
        for (int i = 0; i < frames().Count(); ++i) {
            const TFrame* f = frames().GetFrame(i);
            s << QStringLiteral("frame %1 %2 %3")
                     .arg(f->Duration)
                     .arg(f->EffectDuration)
                     .arg(f->DataPointer ==
                          (i < SlideContainer->Count() ? SlideContainer->GetItems(i) : nullptr));
        }
        return s;
    };
    std::vector<QStringList> states{state()};
    addPictures(3);
    states.push_back(state());
    // Copying and selecting fall between two recorded states. If they added history steps of their
    // own, the undos below would no longer match the list.
    select({0});
    project().CopySlideToClipboard();
    select({1});
    project().PasteClipboardSlide();
    states.push_back(state());
    select({0});
    project().DoublicateSlide();
    states.push_back(state());
    select({2});
    board().DeleteSelected(false);
    states.push_back(state());
    project().Prompts.SelectProportions = [](int& Type) {
        Type = 6;
        return true;
    };
    project().ShowSelectProportions();
    states.push_back(state());
    // Two equal neighbours would let an undo that does nothing pass unnoticed.
    for (size_t i = 1; i < states.size(); ++i)
        ASSERT_NE(states[i], states[i - 1]) << "step " << i;

    // Five edits give six states, so this runs from 5 down to 1 and compares with the state below.
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(project().HistoryManager->UndoActive()) << i;
        project().Undo();
        EXPECT_EQ(state(), states[i - 1]) << "undo to " << i - 1;
    }
    // Five undos use up the history, so no edit recorded a second step.
    EXPECT_FALSE(project().HistoryManager->UndoActive());
    for (size_t i = 1; i < states.size(); ++i) {
        project().Redo();
        EXPECT_EQ(state(), states[i]) << "redo to " << i;
    }
    EXPECT_FALSE(project().HistoryManager->RedoActive());
}
