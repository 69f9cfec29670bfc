#pragma once
// The transitions controller of the host window: the catalogue of transitions
// the user can pick (the built-in kinds, the gradient masks, and one group per
// transition folder of the application-data folder, the user's own among
// them), the lookup of a slide's transition in it, the commands that set,
// randomize, clear and restore slides' transitions, and the page that shows
// the catalogue (previews, deletion, drag and drop onto the timeline, the
// preview playback on the main player and the timeline's mini previews).
//
// Groups are numbered from 1 (position + 1), entries from 0. A browser item
// carries its group and entry itself (TThumbnailItem::Data1, Data2); its Tag
// keeps group x 1000 + entry for whoever reads it, but nothing here decodes
// it, so a group of 1000 or more entries never points at another one.
//
// One instance, MainForm->ActionsTransitions; user-interface thread only.
// Every change of a slide's transition happens under the scene lock.

#include "SimpleTypes.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TBitmap32;
class TFrame;
class TMainForm;
class TRenderThread;
class TSlide;
class TThumbnailGrid;

enum TTransitionGroupType { tgtStandard, tgt3D, tgtMasks, tgtDouble, tgtFromPath };

struct TTransitionGroup {
    QString UserName;
    int UserIconIndex = 4; // 1 standard, 2 3D, 3 masks, 4 new, 5 double
    TTransitionGroupType GroupType = tgtStandard;
    QString PathTransitions;        // a folder group's folder, with trailing "/"
    QString PathPreviewTransitions; // the previews' folder, with trailing "/"
    // One element per entry in each: the kind, the mask picture or transition
    // folder (stored with its placeholder) and the "new" badge.
    std::vector<TSlideAnimation> Animations;
    QStringList AnimationsPaths;
    std::vector<bool> IsShowNewIcon;

    int Count() const { return int(Animations.size()); }
};
using TTransitionGroups = std::vector<TTransitionGroup>;

// Empty caption, icon 4, tgtStandard, no preview folder, no entries; the
// group's folder is kept.
void ClearTransitionGroup(TTransitionGroup& Group);
// Appends saAlphaNew with no path and no badge; the new entry's index.
int AddGroupEntry(TTransitionGroup& Group);
// N entries of Kind, no paths, no badges.
void SetGroupEntries(TTransitionGroup& Group, int N, TSlideAnimation Kind);

// The interface texts of the page titles and captions, and the message box,
// replaceable by tests.
struct TTransitionsUi {
    std::function<int(const QString& Text, int Flags, const QString& Caption)> MessageBox;
};
TTransitionsUi& TransitionsUi();
int TransitionsMessageBox(const QString& Text, int Flags);

// ---- the catalogue, on any group array ----
// The folder of the transition groups: application data + "Templates/Transitions/".
QString TransitionsFolder();
// The user's own transitions, absolute: TransitionsFolder() + "User/".
QString UserTransitionsPath();
// Rebuilds Groups: the four built-in groups, then one group per sub-folder of
// TransitionsFolder() that holds sub-folders ("Category001" always). The
// shipped "Category001" is group 4 and the double group 5; without it an
// empty group stands at 4, so the double group is always 5.
void BuildTransitionGroups(TTransitionGroups& Groups, bool NewMaterials);
// The caption from Folder's "Transitions.conf" (section of the loaded language
// file, key "Name"); Name is untouched without the file.
void ReadTransitionGroupName(QString& Name, const QString& Folder);
// Re-reads the entries of folder group Index (0-based) from its folder.
void UpdateTransitionGroup(TTransitionGroups& Groups, int Index);
// The 0-based index of the group of UserTransitionsPath(), -1 for none.
int GetUserGroupIndex(const TTransitionGroups& Groups);
// The entry's "Template.tmpfs" when it is a transition folder whose file
// exists; else empty.
QString GetTransitionFileName(const TTransitionGroups& Groups, int Group, int Index);
// The folder of a user transition's entry (Group from 1) as the group lists it,
// whether or not it can be reached; empty for no such entry.
QString TransitionFolderOf(const TTransitionGroups& Groups, int Group, int Index);
// Gives Slide the transition of the entry (under the scene lock). A missing
// transition template falls back to saAlphaNew and sets Group 1, Index 0.
// With a render thread, the transition slide's slide layers take its size.
void ApplyGroupTransition(const TTransitionGroups& Groups, TRenderThread* RenderThread, TSlide* Slide,
                          int& Index, int& Group);
// A random entry of Group for Slide: group 1 never its last (saEmpty); groups
// 2, 3 and 5 any; another value picks group 3, 2 or 1 at random. Folder
// groups are never chosen.
void SetRandomTransition(const TTransitionGroups& Groups, TSlide* Slide, int Group);
// Where the slide's transition stands in the catalogue (-1, -1 when nowhere);
// AnimationLength is 0 for saEmpty. A mask or folder saved by another
// installation ("…\Resources\Transitions\…") is looked for in this one.
void FindGroupTransition(const TTransitionGroups& Groups, int GpuNum, TSlide* Slide, int& Group, int& Index,
                         double& AnimationLength);
// Puts back a length kept by a clear to "none".
void RestoreTimeTransition(TSlide* Slide, TFrame* Frame);

// Whether Folder may be deleted as one transition: an existing folder (no
// link) directly inside GroupFolder, which lies inside TransitionsFolder().
// When not, *Cause (may be null) says why: the system's reason when one of the
// folders cannot be reached, else that the operation is not permitted.
bool IsDeletableTransitionFolder(const QString& Folder, const QString& GroupFolder, QString* Cause = nullptr);
// Deletes a transition folder all or nothing: it is first renamed aside in
// its group folder, so when the group folder refuses the change nothing is
// removed. False with the system's reason in Cause when the transition stays.
bool DeleteTransitionFolder(const QString& Folder, QString* Cause);

// A drag from the page's browser starts once the mouse has left the 3-pixel
// square around where it was pressed.
bool DragDistanceReached(const QPoint& Begin, const QPoint& Now);

class TActionsTransitions : public QObject {
public:
    explicit TActionsTransitions(TMainForm* Form);
    ~TActionsTransitions() override;

    // ---- catalogue ----
    void FillTransitionGroups();
    void UpdateTransitionGroup(int Index) { ::UpdateTransitionGroup(TransitionGroups, Index); }
    int GetUserGroupIndex() const { return ::GetUserGroupIndex(TransitionGroups); }
    QString GetTransitionFileName(int Group, int Index) const {
        return ::GetTransitionFileName(TransitionGroups, Group, Index);
    }
    QString GetTransitionFileName(TThumbnailGrid* Browser) const;
    // The group and entry of browser item Item; -1, -1 when there is none.
    static void GetTransitionInfo(TThumbnailGrid* Browser, int Item, int& Index, int& Group);
    // After the user's transitions or the language changed.
    void UpdateAfterWipecrafter(bool FromChangeLang);

    // ---- commands on slides ----
    void ApplyTransition(int Index, bool ForAll);
    void ClearTransitions(bool SimpleFade);
    void RandomTransitions(int Category);
    void SetAnimationMode(int Tag);
    void UpdateAnimationModeMenu();

    // ---- page ----
    // Fills Browser (the page's when null) with group Group (-1 all; above
    // the count the last; 0 none) and selects entry Index (-1 none).
    void ShowPage(QObject* Sender, int Group, TThumbnailGrid* Browser, int Index);
    void UpdateButtons();
    // The catalogue group and entry of a slide's transition (-1, -1 when not found).
    void FindGroupTransition(int GpuNum, TSlide* Slide, int& Group, int& Index) const;
    // Gives the slide a random transition of Group (-1 any).
    void SetRandomTransition(TSlide* Slide, int Group);
    // Shows this page at the transition of slide Index and plays it there.
    void ShowAndPlay(int Index);
    // Asks, then deletes the selected transition's folder and its item.
    bool DeleteTransitionFromPath(TThumbnailGrid* Browser);
    void FindAndSelectFirstTrans();
    void BrowserTransitionsMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers,
                                     const QPoint& At);
    void BrowserTransitionsMouseMove(Qt::MouseButtons Buttons, const QPoint& At, const QPoint& GlobalAt);
    void BrowserTransitionsMouseUp(const QPoint& GlobalAt);
    void BrowserStopDragStopProcess();
    void PlayTransition(int Index);
    void PlayTransition(int Group, int Index);
    void StopTransition();
    void OnPlayTransitionsTimer();
    void FillPreviousTransiton(int GpuNum, TSlide* Slide);
    void RestoreTransition(bool CallStopTransition);
    void ClearTransitionMiniPreviews();
    // The timeline cell's picture; the unknown-transition picture when none.
    TBitmap32* TimeLineGetTransitionBitmap32(int Group, int Index);

    TThumbnailGrid* BrowserTransitions = nullptr;
    TTransitionGroups TransitionGroups;
    bool DragDropProcess = false;
    QPoint DragDropBegin;
    QPoint MouseDxDy;
    int LastSelectIndex = -1;
    bool ShowNewTransitionIcon = false;
    QTimer* PlayTransitionsTimer = nullptr;
    TSlide* PreviosSlide = nullptr;
    double PreviosDuration = 0;
    TSlideAnimation PreviosAnimation = saEmpty;
    QString PreviosMask;
    std::unique_ptr<TSlide> PreviosTransitionSlide;
    QString PreviosTransitionSlidePath;
    bool UpdatingComponents = false;
    double PlaySlideTime = 0;
    bool PlayFromStoryBoard = false;
    // Per group, per entry: the 50 x 39 timeline picture once asked for.
    std::vector<std::vector<std::unique_ptr<TBitmap32>>> TransitionMiniPreviews;
    // Told of each preview file as it is about to be decoded for a page (a
    // seam for tests; the decode itself is unchanged).
    std::function<void(const QString& File)> OnPreviewDecode;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void rebuildCategoryItems();
    void fillGroup(TThumbnailGrid* Browser, int Group);
    void drawNewBadge(class QPainter& Painter, int Item, const QRect& Rect);
    double playBase(int Index) const;
    bool overlayShown() const;

    TMainForm* FForm;
    std::unique_ptr<TBitmap32> FUnknownTransition;
    // The pages' previews as decoded, shared by every grid that shows them.
    struct TPagePreviews;
    std::unique_ptr<TPagePreviews> FPagePreviews;
};
