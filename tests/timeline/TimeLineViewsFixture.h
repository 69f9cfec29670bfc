/*
 * Builds a complete control in a hidden form and lets a test fill it, lay it out and paint it. The
 * constructor hands both views to the control, sets the geometry and pictures and ends with a
 * first layout. After that a test adds slides or tracks, brings the layout up to date and then
 * reads the views' rectangles or the pixels of the control's buffer. Adding slides includes the
 * layout, adding a track does not.
 */
#pragma once
// A timeline control with its real storyboard and timeline views, sized like
// the host window's strip, with plain one-colour storyboard pieces of the
// host's sizes (slide cells 124 high over a 22-pixel caption, transition
// cells 84 high, track bars 26 high) and the host's geometry (LR 8, Top 8,
// OB 11, MB 3, TO 11, 16:9), and helpers to fill the show.

#include "ImageScrollBar.h"
#include "StoryBoardBlockV21.h"
#include "TimeLineBlock.h"
#include "TimeLineV21.h"

#include <QCursor>
#include <QWidget>

#include <memory>

namespace tlfix {

inline constexpr TColor32 kBg = Color32(192, 192, 192);
// Different colours for the kinds of cell, so a test can name the piece from one pixel.
inline constexpr TColor32 kFrame = Color32(0, 0, 200), kEmpty = Color32(0, 160, 0),
                          kTrack = Color32(200, 0, 0);

inline void SetPiece(TTimeLineV21& c, TStoryBoardPicture which, int w, int h, TColor32 color) {
    TBitmap32 b(w, h);
    b.Clear(color);
    c.SetStoryBoardPicture(which, &b);
}

struct Views {
    QWidget form;
    // A child of form, which deletes it, so form has to be declared first. The two view pointers
    // below own nothing.
    TTimeLineV21* control = new TTimeLineV21(&form);
    TStoryBoardBlock* story = nullptr;
    TTimeLineBlock* line = nullptr;

    explicit Views(int width = 1600, int height = 230) {
        form.resize(width, height);
        control->setGeometry(0, 0, width, height);
        auto s = std::make_unique<TStoryBoardBlock>(control);
        auto t = std::make_unique<TTimeLineBlock>(control);
        // The plain pointers are taken before the views are moved into the control, as the unique
        // pointers are empty afterwards.
        story = s.get();
        line = t.get();
        control->SetViews(std::move(s), std::move(t));
        control->StoryBoardLeftRight = 8;
        control->StoryBoardTop = 8;
        control->StoryBoardOutBorder = 11;
        control->StoryboardMusicBorder = 3;
        control->StoryBoardTracksOffset = 11;
        control->SetStoryBoardRatioX(16);
        control->SetStoryBoardRatioY(9);
        using P = TStoryBoardPicture;
        // The normal, selected and moving pieces look the same, so a pixel does not tell a cell's
        // state.
        for (P p : {P::FrameL, P::FrameR, P::FrameSelL, P::FrameSelR, P::FrameMoveL, P::FrameMoveR})
            SetPiece(*control, p, 10, 124, kFrame);
        for (P p : {P::FrameC, P::FrameSelC, P::FrameMoveC})
            SetPiece(*control, p, 1, 124, kFrame);
        SetPiece(*control, P::FrameEmptyL, 10, 124, kEmpty);
        SetPiece(*control, P::FrameEmptyC, 1, 124, kEmpty);
        SetPiece(*control, P::FrameEmptyR, 10, 124, kEmpty);
        for (P p : {P::FramePanL, P::FramePanR})
            SetPiece(*control, p, 8, 22, Color32(250, 250, 250));
        SetPiece(*control, P::FramePanC, 1, 22, Color32(250, 250, 250));
        for (P p : {P::EffectL, P::EffectR, P::EffectSelL, P::EffectSelR, P::EffectMoveL, P::EffectMoveR})
            SetPiece(*control, p, 10, 84, Color32(150, 150, 220));
        for (P p : {P::EffectC, P::EffectSelC, P::EffectMoveC})
            SetPiece(*control, p, 1, 84, Color32(150, 150, 220));
        for (P p : {P::TrackLeft, P::TrackRight, P::TrackSplit, P::TrackLeftDown, P::TrackRightDown,
                    P::TrackSplitDown, P::TrackLeftMove, P::TrackRightMove, P::TrackSplitMove})
            SetPiece(*control, p, 10, 26, kTrack);
        for (P p : {P::TrackCenter, P::TrackCenterDown, P::TrackCenterMove})
            SetPiece(*control, p, 1, 26, kTrack);
        SetPiece(*control, P::TrackAdd, 24, 24, Color32(255, 255, 0));
        SetPiece(*control, P::TrackEnd1, 12, 26, Color32(255, 0, 255));
        // The hover point: far from every cell.
        QCursor::setPos(-5000, -5000);
        Layout();
    }
    // Needed after any direct change to frames or tracks, since the views keep their rectangles
    // from the last Resize. The control and its scroll bar go first, then both views, whichever
    // mode is on.
    void Layout() {
        control->Resize();
        control->UpdateScrollBar();
        story->Resize();
        line->Resize();
    }
    // Slides of duration ms with transitions of effect ms.
    void AddSlides(int n, int duration = 4000, int effect = 2000) {
        for (int i = 0; i < n; ++i) {
            TFrame* f = control->AddEmptyFrame();
            f->Duration = duration;
            f->EffectDuration = effect;
        }
        Layout();
    }
    // cut is the length that plays, starting at cutBegin in the file. A negative duration makes
    // the file end with the cut: cut 1000 from 0 gives a file of 1000 ms.
    static TMusicTrack& AddTrack(TTrackList& list, int64_t cut, int64_t silence = 0, int64_t cutBegin = 0,
                                 int64_t duration = -1) {
        auto t = std::make_unique<TMusicTrack>(&list);
        t->CutBegin = cutBegin;
        t->CutEnd = cutBegin + cut;
        t->Duration = duration < 0 ? cutBegin + cut : duration;
        t->SilenceDuration = silence;
        // Taken before the move, as t is empty afterwards. The track stays at the same address and
        // now belongs to the list, so the reference is good while the list keeps it.
        TMusicTrack& ref = *t;
        list.AddTrack(std::move(t), true);
        return ref;
    }
    TBitmap32& PaintStory() {
        control->SetMode(TTimeLineV21::tlmStoryBoard);
        story->Resize();
        story->Paint(control->Buffer());
        return control->Buffer();
    }
    // Switches the mode before the layout and the painting. The result is the control's own
    // buffer, so the next painting replaces what it shows.
    TBitmap32& PaintLine() {
        control->SetMode(TTimeLineV21::tlmTimeLine);
        control->UpdateScrollBar();
        line->Resize();
        line->Paint(control->Buffer());
        return control->Buffer();
    }
    void SetPos(int p) {
        // Brings the scroll range up to date first, so the position is set against the current
        // length of the show.
        control->UpdateScrollBar();
        control->ScrollBar()->SetPosition(p);
    }
};

} // namespace tlfix
