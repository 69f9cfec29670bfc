#pragma once
// The storyboard controller: keeps the host window's timeline and the scene
// container in step, frame i standing for slide i. It makes slides from the
// user's pictures and videos, inserts and deletes them, converts lengths
// between slides (seconds) and frames (whole milliseconds) under one timing
// rule (a slide is never shorter than its incoming plus its own transition),
// rebuilds the frames from the slides, and seeks the preview to a slide or a
// transition when the user selects one.
//
// One instance, MainForm->ActionsStoryBoard, user-interface thread only.
// Every change of the slide list happens under the scene lock.

#include "FitPhotosMode.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

class TActionsProject;
class TBitmap32;
class TFormProgress;
class TSlide;
class TSlideShowSettings;
class TTimeLineV21;
class QObject;
class QWidget;

// The host window's project controller as the storyboard's commands use it:
// null without one; the modified mark and the message box (the project's
// prompt when it has one) do nothing or fall back then.
namespace StoryBoardProject {
TActionsProject* project();
void markModified();
int showMessage(const QString& Text, int Flags);
} // namespace StoryBoardProject

// The transitions catalogue, registered by its controller. Without it a new
// slide keeps the transition it was made with, and frames show no cell.
struct TTransitionCatalogue {
    // The catalogue group and entry of a slide's transition (-1, -1 when not found).
    std::function<void(int GpuNum, TSlide* Slide, int& Group, int& Index)> FindGroupTransition;
    // Gives the slide a random transition of Group (-1 any).
    std::function<void(TSlide* Slide, int Group)> SetRandomTransition;
};
TTransitionCatalogue& TransitionCatalogue();

// The refreshes of pages whose controllers come later; each is called when set.
struct TPageRefreshes {
    std::function<void()> BrowserUpdateButtons;
    std::function<void()> BrowserUpdateAddedImage;
    std::function<void()> BrowserHideImagePreview;
    std::function<void()> BrowserClearImagePreview;
    std::function<void()> EffectsUpdateButtons;
    std::function<void()> TransitionsUpdateButtons;
    std::function<void()> TransitionsClearMiniPreviews;
    std::function<void()> TransitionsForgetPreviousSlide;
    // Puts back a slide's transition a preview replaced (stop the preview).
    std::function<void(bool StopPreview)> TransitionsRestoreTransition;
    // Shows the transitions page at the slide's transition and plays it for
    // storyboard cell Index.
    std::function<void(int Index)> TransitionsShowAndPlay;
    std::function<void()> MusicSelectFirstCategory;
    std::function<void()> MusicUpdateListBoxs;
    std::function<void(bool)> MusicUpdateComponents;
    std::function<void()> UpdateVolumeMaps;
    std::function<void()> UpdateMusicPage;
    std::function<void()> ForgetActiveShowTemplate;
    // The placement commands: every slide (All) or the selected ones fitted,
    // or covered (only landscape pictures covering when OnlyHorz).
    std::function<void(bool All)> FitSlides;
    std::function<void(bool All, bool OnlyHorz)> StretchSlides;
};
TPageRefreshes& PageRefreshes();

class TActionsStoryBoard {
public:
    explicit TActionsStoryBoard(TTimeLineV21* TimeLine);
    ~TActionsStoryBoard();
    TActionsStoryBoard(const TActionsStoryBoard&) = delete;
    TActionsStoryBoard& operator=(const TActionsStoryBoard&) = delete;

    // ---- slides ----
    // A slide with the project's defaults: the empty placeholder when it is
    // the only slide, else a new one appended (-1 or past the end) or
    // inserted. DefaultAnimation saNum asks for a random transition.
    TSlide* NewSlide(int InsertIndex, bool EditTemplateMode, int DefaultAnimation);
    // A copy of Slide, reusing the placeholder the same way.
    TSlide* NewSlide(TSlide* Slide, int InsertIndex);
    bool AddImage(const QString& FileName);
    bool AddImages(const QStringList& Files, QObject* Sender, int DefaultTransition);
    bool InsertImage(int Index, const QString& FileName);
    bool InsertImages(int Index, const QStringList& Files, QObject* Sender);
    void OnAddImagesEvent(TFormProgress* Sender);
    void OnInsertImagesEvent(TFormProgress* Sender);
    TSlide* InsertEmptySlide(int Index);
    bool DeleteSlide(int Index);
    bool DeleteSelected(bool All);
    void GetSelectedSlides(std::vector<TSlide*>& Slides) const;
    void SetSlidesTimeLength(int CountSec);
    void SetSlidesAnimationLength(int CountSec);
    void SetSlideTimeFromVideos();

    // ---- timing, seeking, selection ----
    void UpdateTime();
    void UpdateTimeFromTimeLine();
    void UpdateAttachSlides(bool HistoryMode);
    void UpdateRatio();
    void UpdateEmptySlideShow();
    bool SeekToSlide(TSlide* Slide, bool FromStoryBoard, bool SeekToEffect, bool ChangeTimeLine);
    void TimeLineOnSelect(bool TransitionMode);

    // ---- tracks ----
    // The file as one music (IsMusic) or voice track; false when it does not exist.
    bool AddTrack(const QString& FileName, bool IsMusic);
    // Tracks for the files the music player can open (with the titles given,
    // when given); the others are listed in one message. False without files.
    bool AddTracks(const QStringList& Files, const QStringList* Titles, bool IsMusic);
    // A bad index changes no track; the project is marked modified either way.
    void DeleteTrack(int Index, bool IsMusic);

    // The project name and the slide count in the status bar; nothing when
    // neither the count nor the selection changed, unless IgnoreLastValues.
    void UpdateStatusBar(bool IgnoreLastValues);

    // ---- order, views, menus (ActionsStoryBoardCommands.cpp) ----
    // The selected frames to the beginning (or the end) in their order; one undo record.
    void MoveSlideToBegin();
    void MoveSlideToEnd();
    // Shuffles the frames after a question; one undo record.
    void RandomMoveSlides();
    // Places the single picture of every selected (or, with All, every)
    // slide again: whole inside the frame, or covering it (OnlyHorz: only
    // pictures at least as wide as high cover, the others are fitted). One
    // undo record before the first change; a single slide with several
    // pictures is told why nothing happened.
    void FitSlides(bool All);
    void StretchSlides(bool All, bool OnlyHorz);
    // Puts the slides into the frames' order (after any reordering of the frames).
    void TimeLineOnMoving();
    bool FoundVideoInSelection() const;
    // Sender: ButtonModeTimeLine1 (storyboard) or ButtonModeTimeLine2 (timeline).
    void SetMode(QObject* Sender);
    // The two view buttons and the splitter after the mode or the main panel changed.
    void UpdateActiveBlock();
    // Scrolls the active view to the selected frame, else music track, else voice track.
    void MoveToSelection();
    // A drag of the timeline view's time cursor, handed to the position bar.
    void TimeLineMoveTimeBegin();
    void TimeLineMoveTime();
    void TimeLineMoveTimeEnd();
    // Ends any drag in both views.
    void TimeLineCancelMoving();
    // Enables and shows the host window's slide menu items.
    void UpdateMenuItems();

    // The storyboard's height, and the timeline view's least one.
    static constexpr int kStoryBoardHeight = 226;
    static constexpr int kTimeLineMinHeight = 230;
    // The shuffle's one generator, seeded from the clock; tests seed it.
    std::mt19937 RandomGenerator;

    TTimeLineV21* TimeLine = nullptr;
    bool FirstSlideEmpty = true;
    int LastSelectIndex = -1;
    int LastCountSlides = -1;
    // The timeline view's play position, milliseconds; set through
    // SetTimePosition, which moves the view's thumb with it.
    int64_t TimePositionMs = 0;
    void SetTimePosition(int64_t Ms);

    // The files of the add or insert in progress (the progress dialog's data)
    // and the names of those that were missing.
    QStringList JobFiles;
    QString NotAddedFiles;

private:
    void fillFrame(class TFrame* Frame, TSlide* Slide) const;
    // The empty placeholder when it is the only slide, else a new slide put
    // at InsertIndex (appended for -1 or past the end); Fill gets it and
    // whether it is the placeholder before it joins the list.
    TSlide* placeSlide(int InsertIndex, const std::function<void(TSlide*, bool)>& Fill);
    TSlide* makeLayersForFile(TSlide* Slide, const QString& FileName, bool& MadeLayer);
    void reportNotAdded();
    void refreshButtons();
    // FitSlides and StretchSlides: Mode is a placement of PlaceLayerByFitMode.
    void placeSlides(bool All, TFitPhotosMode Mode);
    // Runs an add or insert job over Files: at once for fewer than 3 files,
    // else in the progress dialog.
    bool runImagesJob(const QStringList& Files, int DataInt, QWidget* Owner,
                      void (TActionsStoryBoard::*Job)(TFormProgress*));
    // One undo record, then Change on every selected frame and the slides from the frames.
    void setSelectedFrameTimes(const std::function<void(class TFrame*)>& Change);
    // The selected frames to the first (ToBegin) or the last index, one undo
    // record, then the slides in the frames' order.
    void moveSelectedFrames(bool ToBegin);
    // The control's height and least height, its bottom edge kept.
    void setTimeLineHeight(int Height, int MinHeight);
    // The view's time cursor onto the position bar, then the bar's event of Phase (0 begin, 1 move, 2 end).
    void forwardTimeCursor(int Phase);
};

// What the slide menus' states depend on: v the main panel shown, s the
// selected frames, n the frames, f the selected frame (-1 none), e the
// selected transition cell (-1 none), a selected slide with a video, and the
// "save video" button enabled.
struct TSlideMenuInputs {
    bool v = false;
    int s = 0, n = 0, f = -1, e = -1;
    bool FoundVideo = false;
    bool SaveVideoEnabled = true;
};
// One named item's state: enabled and visible, 1 or 0 (-1: left alone).
struct TSlideMenuItemState {
    const char* Name;
    int Enabled;
    int Visible;
};
std::vector<TSlideMenuItemState> SlideMenuStates(const TSlideMenuInputs& In);

// The selected frame (not a transition cell), -1 for none.
int SelectedFrameIndex(TTimeLineV21* TimeLine);
// Text of the missing-file list in the message: more than 765 characters are
// cut to 765 and "..." is appended.
QString TrimNotAddedList(const QString& List);
// The storyboard's frame proportions of an aspect type (free aspects: the
// width/height ratio x 40, rounded, to 40).
void StoryBoardRatioOf(int AspectType, double Aspect, int& X, int& Y);
// Makes frame FrameIndex's quick preview: the slide's own 88-pixel-high
// preview bitmap with the default background and, with a file, its picture
// placed by Mode.
void DrawFramePreview(TTimeLineV21* TimeLine, TSlide* Slide, int FrameIndex, TFitPhotosMode Mode,
                      TSlideShowSettings* Settings, const QString& FileName);
// The video files of a list.
int CountVideoFiles(const QStringList& Files);
