/*
 * Builds the catalogue of slide transitions and runs the page on which they are browsed,
 * previewed, dragged to the timeline and applied to slides. The free functions fill and search the
 * group records from fixed lists and from template folders, and the controller shares one set of
 * these groups between the category panel, the thumbnail grid and the timeline. Outside the
 * builder functions a transition is mostly addressed by a group number from 1 and an entry index
 * from 0; a thumbnail carries that pair, and a timeline frame stores it as its effect. Applying a
 * transition puts back any running preview first, then records undo, changes the slide under the
 * scene lock and updates the frame. A preview on the current slide saves the slide's own
 * transition, plays the other one and restores it from a timer. Groups must be filled before a
 * page is shown or a mini preview is asked for.
 */
#include "ActionsTransitions.h"

#include "ActionsCheckNewMaterials.h"
#include "ActionsOpenGL.h"
#include "ActionsProject.h"
#include "ActionsStoryBoard.h"
#include "ActionsTrackingVey.h"
#include "CommonUtils.h"
#include "DlgDragDrop.h"
#include "FormUtilsViews.h"
#include "ImageUtils.h"
#include "InterfaceLanguage.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "MainForm.h"
#include "MyTimer.h"
#include "Numbers.h"
#include "ProgramFolder.h"
#include "ProjectHost.h"
#include "ProjectReader.h"
#include "Registry.h"
#include "RenderThread.h"
#include "SceneLock.h"
#include "SharedSettingsKey.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "StoredPaths.h"
#include "TBitmap32.h"
#include "TThumbnailGrid.h"
#include "TemplateInfo.h"
#include "TextFiles.h"
#include "TextureContainerGroup.h"
#include "TimeLineModel.h"
#include "TimeLineV21.h"
#include "VeyAppDataUtils.h"
#include "VeyCategorysPanel.h"
#include "VeyFilesUtils.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The folder of this name takes group number 4, whatever its place in the directory listing; see
// BuildTransitionGroups.
const QString kCategory001 = QStringLiteral("Category001");
// A sub-folder counts as a transition once it holds this file; deleting a transition removes this
// file first of all.
const QString kTemplateFile = QStringLiteral("Template.tmpfs");
// Registry value holding the moment of the first start; the constructor measures the period of the
// "new" badge from it.
const QString kProgramVersionKey = QStringLiteral("ShowNewTransIcon26.0");
constexpr int kMiniPreviewW = 50, kMiniPreviewH = 39;
// A group number counted from 1, so the double group sits at index 4 of the vector.
constexpr int kDoubleGroup = 5;

// Lower case with "/" for every separator, so stored and native paths compare.
QString pathKey(const QString& Path) {
    QString key = Path.toLower();
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key;
}

// An empty folder gives "/", not an empty string, so callers have to test for an empty path
// themselves.
QString withSlash(const QString& Folder) {
    return Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

// Appends through AddGroupEntry, which keeps the three parallel lists of a group equally long;
// these entries have an empty path because the kind alone identifies them.
void addEntries(TTransitionGroup& Group, std::initializer_list<int> Kinds) {
    for (int kind : Kinds) {
        const int i = AddGroupEntry(Group);
        Group.Animations[size_t(i)] = TSlideAnimation(kind);
    }
}

// The order of entries is a contract: entry i shows preview picture i + 1, and frames store the
// index. saAlphaNew has to stay at index 0, because ClearTransitions and the fallback in
// ApplyGroupTransition write group 1, entry 0 for a plain fade. saEmpty has to stay last, because
// the random choice and the page leave out the last entry.
void fillStandardGroup(TTransitionGroup& g, bool NewMaterials) {
    g.UserName = CAPTION_TRANSITIONS_1;
    g.UserIconIndex = 1;
    g.GroupType = tgtStandard;
    g.PathPreviewTransitions = ProgramFolder() + QStringLiteral("Resources/Transitions/Standard/");
    addEntries(g,
               {saAlphaNew, saBlur, saCircle, saCircle2, saRadarVersion1, saRadarVersion2, saWave, saTurn});
    // The four brushes take indices 8 to 11, after the eight entries above. Kind and file number
    // run together, so n = 3 is saBrushVersion1 + 2 with 3.png, and the four kinds must stay
    // consecutive in the enum.
    for (int n = 1; n <= 4; ++n) {
        const int i = AddGroupEntry(g);
        g.Animations[size_t(i)] = TSlideAnimation(saBrushVersion1 + n - 1);
        g.AnimationsPaths[i] = QStringLiteral("%ExePath%\\Resources\\Transitions\\Brush\\%1.png").arg(n);
        g.IsShowNewIcon[size_t(i)] = NewMaterials;
    }
    addEntries(g, {saMozaikaBox, saMozaikaRomb, saMozaikaAngle, saFourLine, saShaderBlur1, saShaderBlur2,
                   saShaderBlur3, saShaderBlur4, saLine, saLine2, saLine3, saLine4, saDoubleLine,
                   saDoubleLine2, saJaluseVert, saJaluseHor});
    // Relies on the enum values between the two names being consecutive; a value inserted there
    // would become an entry and shift the later ones.
    for (int k = saWave2Version1; k <= saWave2Version8; ++k)
        addEntries(g, {k});
    // Takes every second enum value of the range and passes over those in between.
    for (int k = saVitesnenieLeft; k <= saSdvigDown; k += 2)
        addEntries(g, {k});
    addEntries(g, {saSegmentsVersion1, saSegmentsVersion2, saSegmentsVersion3, saSegmentsVersion4,
                   saPartsPartitionsVersion1, saPartsPartitionsVersion2, saRoundPartitionsVersion1,
                   saRoundPartitionsVersion2, saEmpty});
}

// Each pair is an inclusive range of enum values, added in the order written, so both the order of
// the pairs and the values inside a range decide the entry index and with it the preview picture.
void fill3DGroup(TTransitionGroup& g) {
    g.UserName = CAPTION_TRANSITIONS_2;
    g.UserIconIndex = 2;
    g.GroupType = tgt3D;
    g.PathPreviewTransitions = ProgramFolder() + QStringLiteral("Resources/Transitions/3D/");
    for (auto [from, to] :
         {std::pair{saBookVersion1, saBookVersion4}, std::pair{saRulonTop, saRulonBottomLeft},
          std::pair{saPageTop, saPageBottomLeft}, std::pair{saHalfTurn1, saHalfTurn4},
          std::pair{sa3DBarabanLeft, sa3DMoveDown}, std::pair{saExplosionVersion1, saExplosionVersion4}})
        for (int k = from; k <= to; ++k)
            addEntries(g, {k});
}

// The entries follow a display order that differs from the file numbers: entry 4 is 44.jpg, entry
// 8 is 4.jpg. The five loops and the first list together name every number from 0 to 59 once.
// Because of this order, code looking for a preview has to go by the file number and not by the
// entry index.
void fillMasksGroup(TTransitionGroup& g) {
    g.UserName = CAPTION_TRANSITIONS_3;
    g.UserIconIndex = 3;
    g.GroupType = tgtMasks;
    g.PathPreviewTransitions = ProgramFolder() + QStringLiteral("Resources/Transitions/Gradient/");
    std::vector<int> order = {0, 1, 2, 3, 44, 45, 46, 47, 4, 5, 6, 7, 52, 53, 54, 55};
    for (int n = 8; n <= 15; ++n)
        order.push_back(n);
    for (int n = 48; n <= 51; ++n)
        order.push_back(n);
    for (int n = 16; n <= 23; ++n)
        order.push_back(n);
    for (int n = 56; n <= 59; ++n)
        order.push_back(n);
    for (int n = 24; n <= 43; ++n)
        order.push_back(n);
    for (int n : order) {
        const int i = AddGroupEntry(g);
        // All entries here share one kind, so the path is what tells them apart in
        // FindGroupTransition.
        g.Animations[size_t(i)] = saGradientMask;
        g.AnimationsPaths[i] = QStringLiteral("%ExePath%\\Resources\\Transitions\\%1.jpg").arg(n);
    }
}

// Filled as the fourth group, but BuildTransitionGroups moves it to number 5, the value of
// kDoubleGroup.
void fillDoubleGroup(TTransitionGroup& g) {
    g.UserName = CAPTION_TRANSITIONS_4;
    g.UserIconIndex = 5;
    g.GroupType = tgtDouble;
    g.PathPreviewTransitions = ProgramFolder() + QStringLiteral("Resources/Transitions/Dual/");
    addEntries(g, {saAlphaNewBackground, saMozaikaBoxBackground, saMozaikaRombBackground, saMozaikaBackground,
                   saCircleBackground, saCircle2Background, saLineBackground, saLine2Background});
    // Again every second enum value, from the first name up to and including the last when the
    // step lands on it.
    for (int k = saLine3Background; k <= saSdvigDownBackground; k += 2)
        addEntries(g, {k});
}

// The transitions of a folder group: its sub-folders holding a template.
void readFolderEntries(TTransitionGroup& g) {
    QStringList folders;
    GetSubFolders(g.PathTransitions, &folders);
    for (const QString& name : folders) {
        const QString folder = g.PathTransitions + name + QLatin1Char('/');
        // A folder without a template is left out, so half-made or emptied folders do not take an
        // index.
        if (!QFileInfo::exists(folder + kTemplateFile)) continue;
        const int i = AddGroupEntry(g);
        g.Animations[size_t(i)] = saTransitionSlide;
        // The path is kept in stored form with its final slash. ApplyGroupTransition copies this
        // same text to the slide, which lets FindGroupTransition match the two later.
        g.AnimationsPaths[i] = NativeToStored(folder);
    }
}

// The picture file behind a slide's gradient or brush mask on context GpuNum.
QString maskFileOf(int GpuNum, const std::vector<TGradientMask>& Masks, int Index) {
    // An index of -1 means the slide has no mask, and a context number out of range is refused
    // before it indexes the container array.
    if (Index < 0 || size_t(Index) >= Masks.size() || !IsGpu(GpuNum)) return {};
    TTextureContainerGroup* group = TextureContainerGroups[GpuNum];
    // A mask has a separate texture ID for each context, so the path has to be asked from the
    // container group of the same GpuNum.
    const TID& id = Masks[size_t(Index)].ID[size_t(GpuNum)];
    return group && IsValidID(id) ? group->getPath(id) : QString();
}

// Returns a borrowed pointer, or null when there is no show or the context number is not valid;
// callers test it before reading masks.
TSlidesAnimation* compositor(int GpuNum) {
    if (!SlideContainer || !IsGpu(GpuNum)) return nullptr;
    return SlideContainer->mSlideAnimation[size_t(GpuNum)].get();
}

// A range test, so the brush kinds must stay consecutive in the enum with Version1 first and
// Version4 last.
bool isBrushKind(TSlideAnimation Kind) {
    return Kind >= saBrushVersion1 && Kind <= saBrushVersion4;
}

// Searches by address and does not dereference Slide, so it can also tell whether a remembered
// pointer still belongs to the show; -1 means it does not.
int slideIndexOf(TSlide* Slide) {
    if (!SlideContainer) return -1;
    for (int i = 0; i < SlideContainer->Count(); ++i)
        if (SlideContainer->GetItems(i) == Slide) return i;
    return -1;
}

// Null without a timeline, so callers check the result before writing effect numbers into it.
TFrame* frameAt(int Index) {
    if (!MainForm || !MainForm->TimeLine) return nullptr;
    TFrameList& frames = MainForm->TimeLine->FrameList();
    return frames.GetFrame(Index);
}

int frameCount() {
    return MainForm && MainForm->TimeLine ? MainForm->TimeLine->FrameList().Count() : 0;
}

// Blocks until the frame is done. The callers here have released their own SceneLock guard by
// then, so the wait does not hold up code that needs the same lock.
void renderOneFrameAndWait() {
    if (TRenderThread* thread = ProjectHost::RenderThread()) thread->renderOneFrameAndWait();
}

// The selected slides of the storyboard, by scene index.
std::vector<TSlide*> selectedSlides() {
    std::vector<TSlide*> slides;
    if (MainForm && MainForm->ActionsStoryBoard) MainForm->ActionsStoryBoard->GetSelectedSlides(slides);
    return slides;
}

// Called after the undo step has been closed: flags the project, tells the host that slides
// changed and has the timeline redrawn.
void markModified() {
    if (MainForm && MainForm->ActionsProject) MainForm->ActionsProject->IsModified = true;
    ProjectHost::SetUpdateSlides();
    if (MainForm && MainForm->TimeLine) MainForm->TimeLine->InvalidateComponent(false);
}

// One show-level undo record, and no others until the end of the scope.
class TTransitionsUndoStep {
public:
    // Must be created before the first change, because the record is taken here. The history is
    // locked after that, so whatever is changed inside the scope belongs to this one record.
    TTransitionsUndoStep() {
        if (MainForm && MainForm->ActionsProject) {
            MainForm->ActionsProject->AddUndoRecord();
            MainForm->ActionsProject->LockHistory();
        }
    }
    // Unlocking in the destructor also covers an early return or an exception while slides are
    // being changed.
    ~TTransitionsUndoStep() {
        if (MainForm && MainForm->ActionsProject) MainForm->ActionsProject->UnlockHistory();
    }
};

// Qt keeps override cursors on a stack, so nested scopes work as long as each set has its restore,
// which the destructor gives.
class TTransitionsWaitCursor {
public:
    TTransitionsWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TTransitionsWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// ---- group records ----

void ClearTransitionGroup(TTransitionGroup& Group) {
    // PathTransitions is not touched here; the callers pass newly made groups, in which it is
    // still empty.
    Group.UserName.clear();
    Group.UserIconIndex = 4;
    Group.GroupType = tgtStandard;
    Group.PathPreviewTransitions.clear();
    Group.Animations.clear();
    Group.AnimationsPaths.clear();
    Group.IsShowNewIcon.clear();
}

// The way to add an entry: it extends kinds, paths and badge flags by one each and returns the
// index of the new entry, for example 8 in a group of eight. Changing one list alone would break
// the reading by common index.
int AddGroupEntry(TTransitionGroup& Group) {
    Group.Animations.push_back(saAlphaNew);
    Group.AnimationsPaths.append(QString());
    Group.IsShowNewIcon.push_back(false);
    return Group.Count() - 1;
}

// Replaces the whole content with N equal entries with empty paths and no badge; a negative N is
// taken as 0, which empties the group.
void SetGroupEntries(TTransitionGroup& Group, int N, TSlideAnimation Kind) {
    N = std::max(N, 0);
    Group.Animations.assign(size_t(N), Kind);
    Group.AnimationsPaths.clear();
    for (int i = 0; i < N; ++i)
        Group.AnimationsPaths.append(QString());
    Group.IsShowNewIcon.assign(size_t(N), false);
}

// One shared instance, created on the first call.
TTransitionsUi& TransitionsUi() {
    static TTransitionsUi ui;
    return ui;
}

// A handler set in TransitionsUi answers instead of the real message box, and callers treat its
// result the same way.
int TransitionsMessageBox(const QString& Text, int Flags) {
    if (TransitionsUi().MessageBox) return TransitionsUi().MessageBox(Text, Flags, QString());
    return ShowMessageBox(Text, Flags);
}

// ---- the catalogue ----

QString TransitionsFolder() {
    // Without AppDataManager the result is empty, which callers must read as "no folders".
    // AppDirectory is joined directly, so it has to end with a slash.
    return AppDataManager ? AppDataManager->AppDirectory + QStringLiteral("Templates/Transitions/")
                          : QString();
}

QString UserTransitionsPath() {
    // The empty case is passed on, since "User/" alone would be a path relative to the working
    // folder.
    const QString root = TransitionsFolder();
    return root.isEmpty() ? QString() : root + QStringLiteral("User/");
}

// Rebuilds the list from nothing. The resulting numbers are fixed up to 5: standard, 3D, masks,
// Category001 and double; other folder groups follow from 6 in listing order. Stored group numbers
// in frames and the titles in ShowPage depend on this.
void BuildTransitionGroups(TTransitionGroups& Groups, bool NewMaterials) {
    Groups.assign(4, TTransitionGroup());
    for (TTransitionGroup& g : Groups)
        ClearTransitionGroup(g);
    fillStandardGroup(Groups[0], NewMaterials);
    fill3DGroup(Groups[1]);
    fillMasksGroup(Groups[2]);
    fillDoubleGroup(Groups[3]);

    bool haveCategory = false;
    try {
        const QString root = TransitionsFolder();
        QStringList folders;
        if (!root.isEmpty()) GetSubFolders(root, &folders);
        const int at = int(folders.indexOf(kCategory001));
        // Category001 has to be the first folder handled, because the swap below expects the
        // double group at index 3 and the new group right after it. With another folder A added
        // before it, the swap would leave A at index 4 and push the double group to index 5.
        if (at > 0) folders.move(at, 0);
        for (const QString& name : folders) {
            const QString folder = root + name + QLatin1Char('/');
            QStringList subs;
            GetSubFolders(folder, &subs);
            const bool isCategory = name == kCategory001;
            // An empty folder gives no group, except Category001, which keeps its number even with
            // nothing in it.
            if (subs.isEmpty() && !isCategory) continue;
            TTransitionGroup g;
            ClearTransitionGroup(g);
            g.GroupType = tgtFromPath;
            g.UserIconIndex = 4;
            ReadTransitionGroupName(g.UserName, folder);
            g.PathTransitions = g.PathPreviewTransitions = folder;
            readFolderEntries(g);
            Groups.push_back(std::move(g));
            if (isCategory) {
                // At this point the list is standard, 3D, masks, double, Category001; the swap
                // turns the last two round, giving Category001 index 3 and double index 4.
                std::swap(Groups[3], Groups.back());
                haveCategory = true;
            }
        }
    } catch (...) {
        // A folder that cannot be read leaves the groups made so far.
    }
    if (!haveCategory) {
        // The page and the random choice address the double group as group
        // 5: without the shipped folder an empty group keeps its place.
        TTransitionGroup empty;
        ClearTransitionGroup(empty);
        empty.GroupType = tgtFromPath;
        // Inserting at index 3 moves the double group to index 4 and later folder groups up by
        // one, so the numbers are the same as with the folder present. The empty PathTransitions
        // is what marks this group elsewhere.
        Groups.insert(Groups.begin() + 3, std::move(empty));
    }
}

// Name is written only after the file has been read. A missing folder, a missing file or a failed
// read keeps the caller's text, while a file without the "Name" key gives the default category
// caption.
void ReadTransitionGroupName(QString& Name, const QString& Folder) {
    if (Folder.isEmpty()) return;
    const QString file = withSlash(Folder) + QStringLiteral("Transitions.conf");
    if (!QFileInfo::exists(file)) return;
    try {
        QString text;
        if (!ReadTextFile(file, &text)) return;
        TLangIniFile ini;
        ini.LoadFromText(text);
        // A negative LangIndex means no language is chosen, so no language name is asked for.
        const QString section = LangIndex >= 0 ? GetLanguageName() : QString();
        Name = ini.ReadString(section, QStringLiteral("Name"), CAPTION_DEF_TRANS_CATEGORY_NAME);
    } catch (...) {
        // An unreadable file leaves the caption as it was.
    }
}

// Reads one folder group again from disk, so transitions saved or deleted since then are seen.
// Index counts from 0 here, and the entry indices of the group may shift. The fixed groups are
// left as they are.
void UpdateTransitionGroup(TTransitionGroups& Groups, int Index) {
    if (Index < 0 || Index >= int(Groups.size())) return;
    TTransitionGroup& g = Groups[size_t(Index)];
    // The stand-in group of a missing "Category001" has no folder to read.
    if (g.GroupType != tgtFromPath || g.PathTransitions.isEmpty()) return;
    try {
        ReadTransitionGroupName(g.UserName, g.PathTransitions);
        g.PathPreviewTransitions = g.PathTransitions;
        // The old entries are dropped first, since readFolderEntries appends.
        SetGroupEntries(g, 0, saAlphaNew);
        readFolderEntries(g);
    } catch (...) {
    }
}

// Returns an index from 0, unlike the group numbers used on thumbnails, or -1. A list shorter than
// five has not been built yet. Both paths go through pathKey, so case and kind of separator do not
// matter.
int GetUserGroupIndex(const TTransitionGroups& Groups) {
    if (Groups.size() < 5) return -1;
    const QString user = pathKey(UserTransitionsPath());
    if (user.isEmpty()) return -1;
    for (size_t i = 0; i < Groups.size(); ++i)
        if (Groups[i].GroupType == tgtFromPath && pathKey(Groups[i].PathTransitions) == user) return int(i);
    return -1;
}

// Group counts from 1 and Index from 0. An empty result means the pair is out of range or names a
// transition that does not come from a template folder.
QString TransitionFolderOf(const TTransitionGroups& Groups, int Group, int Index) {
    if (Group < 1 || Group > int(Groups.size())) return {};
    const TTransitionGroup& g = Groups[size_t(Group - 1)];
    if (Index < 0 || Index >= g.Count() || g.Animations[size_t(Index)] != saTransitionSlide) return {};
    return ExpandPathMacros(g.AnimationsPaths[Index]);
}

// Empty when the template is not there as a regular file, which DeleteTransitionFromPath uses as
// its test for a transition that has already gone.
QString GetTransitionFileName(const TTransitionGroups& Groups, int Group, int Index) {
    const QString folder = TransitionFolderOf(Groups, Group, Index);
    if (folder.isEmpty()) return {};
    const QString file = withSlash(folder) + kTemplateFile;
    return QFileInfo(file).isFile() ? file : QString();
}

// Puts one catalogue entry on a slide. Index and Group are also outputs: when a template cannot be
// loaded they come back as entry 0 of group 1, so a caller that writes them into the frame records
// what the slide really has. With an entry out of range the slide is left untouched.
void ApplyGroupTransition(const TTransitionGroups& Groups, TRenderThread* RenderThread, TSlide* Slide,
                          int& Index, int& Group) {
    if (!Slide || Group <= 0 || Group > int(Groups.size())) return;
    // Held to the end of the function, file loading included, so code that takes the same lock
    // does not meet a new kind together with an old mask or template.
    std::lock_guard<TSceneLock> guard(SceneLock());
    const TTransitionGroup& g = Groups[size_t(Group - 1)];
    if (Index < 0 || Index >= g.Count()) return;
    Slide->mAnimation = g.Animations[size_t(Index)];
    // The numbers of the old transition are dropped before the new kind loads its own; -1 stands
    // for no mask.
    Slide->mGradientNum = -1;
    Slide->mBrushNum = -1;
    Slide->ClearTransitionSlide();
    // The expanded path is for reading the disk; the slide is given the stored form further down,
    // which remains comparable with the catalogue.
    const QString path = ExpandPathMacros(g.AnimationsPaths[Index]);
    if (Slide->mAnimation == saGradientMask) {
        if (SlideContainer && !path.isEmpty() && QFileInfo::exists(path))
            SlideContainer->loadGradientMaskEx(Slide, path);
    } else if (isBrushKind(Slide->mAnimation)) {
        if (SlideContainer && !path.isEmpty() && QFileInfo::exists(path))
            SlideContainer->loadBrushMaskEx(Slide, path);
    } else if (Slide->mAnimation == saTransitionSlide) {
        const QString file = path.isEmpty() ? QString() : withSlash(path) + kTemplateFile;
        bool loaded = false;
        if (!file.isEmpty() && QFileInfo::exists(file)) {
            Slide->mTransitionSlide = std::make_unique<TSlide>();
            Slide->mTransitionSlidePath = g.AnimationsPaths[Index];
            // The slide that receives the template must exist before loading, and a failed load is
            // undone below by clearing it.
            loaded = LoadSlideTemplateFile(SlideContainer.get(), Slide->mTransitionSlide.get(), file, false,
                                           true, false, false, false);
            // Without a render thread, as in the random choice, the template slide is not resized
            // here.
            if (loaded && RenderThread)
                Slide->mTransitionSlide->resize(RenderThread->mX.load(), RenderThread->mY.load(),
                                                RenderThread->mWidth.load(), RenderThread->mHeight.load(),
                                                RenderThread->mWindowWidth.load(),
                                                RenderThread->mWindowHeight.load());
        }
        if (!loaded) {
            // The transition's template is gone (or unreadable): a plain fade.
            Slide->ClearTransitionSlide();
            Slide->mTransitionSlidePath.clear();
            Slide->mAnimation = saAlphaNew;
            // Written through the references, so the caller sees the fade and not the pair it
            // asked for.
            Group = 1;
            Index = 0;
        }
    }
    // Comes last because the defaults have to fit the final kind, which the fallback may have
    // changed.
    SetDefaultAnimationParams(Slide);
}

// Groups 1, 2, 3 and 5 are drawn from directly. Another value, 4 included, means a free choice
// that calls this function again with 1, 2 or 3, so the recursion is one level deep.
void SetRandomTransition(const TTransitionGroups& Groups, TSlide* Slide, int Group) {
    if (!Slide) return;
    if (Group == 1 || Group == 2 || Group == 3 || Group == kDoubleGroup) {
        if (Group > int(Groups.size())) return;
        const int count = Groups[size_t(Group - 1)].Count();
        // Group 1 ends with "no transition", which is never drawn.
        int index = Random(Group == 1 ? count - 1 : count);
        // A copy, because ApplyGroupTransition may change it. The final pair is not reported, so
        // RandomTransitions looks it up afterwards. An index outside the group leaves the slide as
        // it was.
        int group = Group;
        ApplyGroupTransition(Groups, nullptr, Slide, index, group);
        return;
    }
    // Half of the free choices go to the masks; the other half is split almost evenly between the
    // 3D and the standard group, as 127 of the numbers 0 to 254 are odd.
    if (Random(2) == 1) return SetRandomTransition(Groups, Slide, 3);
    SetRandomTransition(Groups, Slide, Random(255) % 2 == 1 ? 2 : 1);
}

// The reverse of ApplyGroupTransition: finds the catalogue pair for what a slide holds. Group
// comes back counted from 1 and both are -1 when nothing matches. AnimationLength is left alone
// for a null slide.
void FindGroupTransition(const TTransitionGroups& Groups, int GpuNum, TSlide* Slide, int& Group, int& Index,
                         double& AnimationLength) {
    Group = -1;
    Index = -1;
    if (!Slide) return;
    // "No transition" counts as length 0, whatever length the slide still carries.
    AnimationLength = Slide->mAnimation == saEmpty ? 0 : Slide->mAnimationLength;
    const TSlideAnimation kind = Slide->mAnimation;
    // These kinds are shared by several entries, so they need the path as a second key; other
    // kinds are matched by kind alone.
    const bool byPath = kind == saGradientMask || isBrushKind(kind) || kind == saTransitionSlide;
    QString path;
    if (kind == saGradientMask || isBrushKind(kind)) {
        // The slide keeps just a mask number, so the file is found through the textures of context
        // GpuNum. Without a compositor the path stays empty and no mask entry matches.
        if (TSlidesAnimation* c = compositor(GpuNum))
            path = CollapsePathMacros(kind == saGradientMask
                                          ? maskFileOf(GpuNum, c->mMasks, Slide->mGradientNum)
                                          : maskFileOf(GpuNum, c->mBrushTextures, Slide->mBrushNum));
    } else if (kind == saTransitionSlide) {
        path = Slide->mTransitionSlidePath;
    }
    // A path holding a percent sign is already in macro form and can be compared as it is.
    if (!path.isEmpty() && !path.contains(QLatin1Char('%'))) {
        // Saved by another installation: look for the same content here.
        const int at = int(pathKey(path).indexOf(QStringLiteral("/resources/transitions/")));
        // The position found in the key is valid in the original text, since separators are
        // replaced one for one. For "D:\Old\Resources\Transitions\3.jpg" it is 6, and the part
        // from 7 on becomes "Resources/Transitions/3.jpg", which is then tried under the local
        // folders.
        if (at >= 0) {
            QString part = path.mid(at + 1);
            part.replace(QLatin1Char('\\'), QLatin1Char('/'));
            // The program folder is tried before the user data folder, and the first hit wins. If
            // neither holds the file, the path is compared unchanged.
            for (const QString& base :
                 {ProgramFolder(), AppDataManager ? AppDataManager->AppDirectory : QString()}) {
                if (base.isEmpty() || !QFileInfo::exists(base + part)) continue;
                path = CollapsePathMacros(base + part);
                break;
            }
        }
    }
    const QString key = pathKey(path);
    // The first match in group order is returned, so a kind listed twice resolves to the lower
    // group number.
    for (size_t g = 0; g < Groups.size(); ++g) {
        const TTransitionGroup& group = Groups[g];
        for (int i = 0; i < group.Count(); ++i) {
            if (group.Animations[size_t(i)] != kind) continue;
            if (byPath && pathKey(group.AnimationsPaths[i]) != key) continue;
            Group = int(g) + 1;
            Index = i;
            return;
        }
    }
}

// Gives a slide without transition time the length it had before the transition was removed.
// Lengths are seconds on the slide and milliseconds on the frame: a remembered 2.5 becomes 2500. A
// slide that still has a length, or has none remembered, is not changed.
void RestoreTimeTransition(TSlide* Slide, TFrame* Frame) {
    if (!Slide || Slide->mAnimationLength >= 0.001 || Slide->mLastAnimationLength <= 0) return;
    Slide->mAnimationLength = Slide->mLastAnimationLength;
    if (Frame) Frame->EffectDuration = int32_t(Round(Slide->mLastAnimationLength * 1000));
}

// One axis has to move by more than 3 pixels: from (0,0) the point (3,3) is still a click, (4,0)
// starts a drag.
bool DragDistanceReached(const QPoint& Begin, const QPoint& Now) {
    return std::abs(Now.x() - Begin.x()) > 3 || std::abs(Now.y() - Begin.y()) > 3;
}

// ---- the controller ----

// A page's previews are decoded once, made to fit the largest cell that
// shows them, and kept only at that size: the list and the host's page show
// the same user transitions, and a user may have hundreds, each preview a
// frame of the editor's size. A preview is decoded again only when its file
// changed (a transition saved again) or a larger cell asks for it. What the
// first screen of a grid shows is decoded at once; the rest on a worker
// thread, each picture handed to every grid showing its file when it is
// ready, so that the window is up as soon as with a few transitions.
struct TActionsTransitions::TPagePreviews {
    // Fit is the box the picture was asked to fit, not the size of the picture itself. The three
    // stamp values identify the state of the file; in FPending the same record is used with no
    // picture yet.
    struct TEntry {
        qint64 Modified = -1, Changed = -1, Bytes = -1;
        QSize Fit;
        QImage Picture;
        bool sameFile(const TEntry& Other) const {
            return Modified == Other.Modified && Changed == Other.Changed && Bytes == Other.Bytes;
        }
        // Both sides must be large enough: an entry for 113 x 85 serves a request of 100 x 80 but
        // not one of 120 x 60.
        bool covers(const QSize& Wanted) const {
            return Fit.width() >= Wanted.width() && Fit.height() >= Wanted.height();
        }
    };
    explicit TPagePreviews(QObject* Owner) : FOwner(Owner) {}
    // The worker uses the members of this object, so it has to be joined before they are
    // destroyed.
    ~TPagePreviews() { stopWorker(); }

    // The pictures of Files, fitted within Fit; the first Now of them that
    // are not ready yet are decoded at once, the others come later (null
    // until then). Folder's entries no longer listed (transitions deleted)
    // are let go.
    std::vector<QImage> Pictures(TThumbnailGrid* Grid, const std::vector<QString>& Files, const QSize& Fit,
                                 const QString& Folder, size_t Now,
                                 const std::function<void(const QString&)>& OnDecode) {
        // The box grows and does not shrink: 113 x 85 followed by 200 x 60 gives 200 x 85. Smaller
        // entries then fail covers() and are decoded again when next asked for.
        LargestFit = LargestFit.expandedTo(Fit);
        if (!FGrids.contains(Grid)) FGrids.push_back(Grid);
        std::vector<QImage> pictures(Files.size());
        std::vector<QString> decode;
        std::vector<size_t> decodeAt;
        std::vector<TEntry> fresh;
        QSet<QString> listed;
        for (size_t i = 0; i < Files.size(); ++i) {
            TEntry entry = stamp(Files[i]);
            // Records the size being asked for, both for the cache and for a request still
            // waiting.
            entry.Fit = LargestFit;
            listed.insert(Files[i]);
            const auto found = Entries.constFind(Files[i]);
            if (found != Entries.cend() && found->sameFile(entry) && found->covers(LargestFit)) {
                pictures[i] = found->Picture;
                continue;
            }
            // The same file in the same state is already on its way, so it is not queued twice;
            // its picture stays null here and deliver() supplies it.
            const auto pending = FPending.constFind(Files[i]);
            if (pending != FPending.cend() && pending->sameFile(entry) && pending->covers(LargestFit))
                continue;
            if (OnDecode) OnDecode(Files[i]);
            // Files past the first screen go to the queue. FPending must know the file too, or
            // deliver() would discard the result.
            if (i >= Now) {
                FPending.insert(Files[i], entry);
                FQueue.push_back(Files[i]);
                continue;
            }
            decode.push_back(Files[i]);
            decodeAt.push_back(i);
            fresh.push_back(entry);
        }
        // The list is decoded together and read back by position; decodeAt leads from there to the
        // place in Files.
        std::vector<QImage> decoded = ReadPictures(decode, LargestFit);
        for (size_t k = 0; k < decode.size(); ++k) {
            // QImage shares its pixels, so the cache entry and the returned picture cost one
            // buffer.
            fresh[k].Picture = decoded[k];
            pictures[decodeAt[k]] = std::move(decoded[k]);
            Entries.insert(decode[k], std::move(fresh[k]));
        }
        // The test for an empty folder matters because any key starts with an empty string, and
        // the loop would drop entries of other pages. Under a given folder, entries missing from
        // this list belong to removed files.
        if (!Folder.isEmpty())
            for (auto it = Entries.begin(); it != Entries.end();)
                it = it.key().startsWith(Folder) && !listed.contains(it.key()) ? Entries.erase(it)
                                                                               : std::next(it);
        // Called last, when the queue is complete; it does nothing while an earlier worker is
        // still to be joined.
        startWorker();
        return pictures;
    }

    QHash<QString, TEntry> Entries;
    QSize LargestFit;

private:
    // The change time is compared besides the modification time because a file can be replaced
    // with its modification time and size preserved.
    static TEntry stamp(const QString& File) {
        const QFileInfo info(File);
        TEntry entry;
        entry.Modified = info.lastModified().toMSecsSinceEpoch();
        entry.Changed = info.metadataChangeTime().toMSecsSinceEpoch();
        entry.Bytes = info.size();
        return entry;
    }

    // Decodes the queue on a thread of its own, a few pictures at a time,
    // each batch handed back to the interface thread.
    void startWorker() {
        // One worker at a time: the thread stays joinable until its closing call has joined it,
        // and files queued in that time wait for the next start.
        if (FQueue.empty() || FWorker.joinable()) return;
        std::vector<QString> files = std::move(FQueue);
        // A moved-from vector has no specified content, so it is emptied explicitly.
        FQueue.clear();
        // A copy for the thread, because LargestFit can grow on the interface thread while
        // decoding runs.
        const QSize fit = LargestFit;
        FStop = false;
        // The thread owns its list of files and shares just FStop, FDone with its lock, and the
        // owner pointer; the cache, the pending list and the grids stay out of its reach.
        FWorker = std::thread([this, files = std::move(files), fit] {
            // Below the interface's threads: what it draws first goes first.
            setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
            constexpr size_t kBatch = 16;
            // FStop is checked per batch and per picture, so stopping waits for one picture at
            // most. Forty files make batches of 16, 16 and 8.
            for (size_t at = 0; at < files.size() && !FStop; at += kBatch) {
                const size_t end = std::min(files.size(), at + kBatch);
                std::vector<std::pair<QString, QImage>> pictures;
                for (size_t k = at; k < end && !FStop; ++k)
                    pictures.emplace_back(files[k], ReadPictureFile(files[k], fit));
                {
                    // Decoding is finished before the lock is taken, so deliver() is held up just
                    // for the moves.
                    std::lock_guard<std::mutex> guard(FDoneLock);
                    for (auto& picture : pictures)
                        FDone.push_back(std::move(picture));
                }
                // Queued to the thread the owner lives in, where Entries, FPending and the grids
                // are used without a lock.
                QMetaObject::invokeMethod(
                    FOwner, [this] { deliver(); }, Qt::QueuedConnection);
            }
            // Posted after the batches, so their deliveries run first. Joining has to happen on
            // the other side, as a thread cannot join itself.
            QMetaObject::invokeMethod(
                FOwner,
                [this] {
                    // The thread has nothing left to do after posting this, so the join is short;
                    // stopWorker may already have done it.
                    if (FWorker.joinable()) FWorker.join();
                    startWorker(); // what was queued meanwhile
                },
                Qt::QueuedConnection);
        });
    }

    void stopWorker() {
        FStop = true;
        if (FWorker.joinable()) FWorker.join();
    }

    // The pictures decoded so far go to the cache and to every grid item
    // showing their file.
    void deliver() {
        std::vector<std::pair<QString, QImage>> done;
        {
            // Swapping empties FDone in one short step, so the worker is not blocked while grids
            // are updated. A delivery that finds the list already taken ends early with nothing
            // ready.
            std::lock_guard<std::mutex> guard(FDoneLock);
            done.swap(FDone);
        }
        QHash<QString, QImage> ready;
        for (auto& [file, picture] : done) {
            // A file without a pending entry was already delivered, so its picture is ignored.
            const auto pending = FPending.find(file);
            if (pending == FPending.end()) continue;
            // The entry is copied before erase, which ends the life of the element the iterator
            // refers to.
            TEntry entry = *pending;
            FPending.erase(pending);
            if (!entry.sameFile(stamp(file))) continue; // changed meanwhile: the next fill decodes it
            entry.Picture = picture;
            ready.insert(file, picture);
            Entries.insert(file, std::move(entry));
        }
        if (ready.isEmpty()) return;
        // A grid may have been destroyed since it asked for pictures; its QPointer is then null,
        // and it is tested again at each item. One file can be shown by several items, so the
        // search goes on after a hit.
        for (const QPointer<TThumbnailGrid>& grid : FGrids)
            for (int i = 0; grid && i < grid->Count(); ++i) {
                const auto found = ready.constFind(grid->Item(i).FileName);
                if (found != ready.cend()) grid->SetItemPicture(i, *found);
            }
    }

    // Target of the queued calls, which Qt runs in this object's thread and discards once the
    // object is destroyed.
    QObject* FOwner;
    QVector<QPointer<TThumbnailGrid>> FGrids;
    // Files asked for but not delivered, with the stamp they had at that moment; deliver()
    // compares it with the file again.
    QHash<QString, TEntry> FPending;
    // Files waiting for the next worker; filled and taken on the interface thread.
    std::vector<QString> FQueue;
    std::thread FWorker;
    // Atomic because the interface thread sets it while the worker reads it; reset before a new
    // thread starts.
    std::atomic<bool> FStop{false};
    // Guards FDone, the one container written by the worker and emptied by the interface thread.
    std::mutex FDoneLock;
    std::vector<std::pair<QString, QImage>> FDone;
};

// Connects the controller to widgets owned by the form. The form may lack some of them, so each is
// tested. The catalogue is not read here: FillTransitionGroups has to be called before pages can
// show anything.
TActionsTransitions::TActionsTransitions(TMainForm* Form)
    : FForm(Form), FPagePreviews(std::make_unique<TPagePreviews>(this)) {
    if (!AppDataManager) InitAppDataManager();
    PlayTransitionsTimer = new QTimer(this);
    PlayTransitionsTimer->setObjectName(QStringLiteral("PlayTransitionsTimer"));
    // The tick both starts playback and watches for its end, so a preview can run up to about this
    // many milliseconds past its end time.
    PlayTransitionsTimer->setInterval(55);
    connect(PlayTransitionsTimer, &QTimer::timeout, this, [this] { OnPlayTransitionsTimer(); });
    BrowserTransitions = Form ? Form->BrowserTransitions : nullptr;
    if (BrowserTransitions) {
        BrowserTransitions->ThumbWidth = 113;
        BrowserTransitions->ThumbHeight = 85;
        // The viewport, not the grid, receives the mouse events that eventFilter turns into
        // selection and dragging.
        BrowserTransitions->viewport()->installEventFilter(this);
        BrowserTransitions->OnDrawItem = [this](QPainter& p, int index, const QRect& r, bool&) {
            drawNewBadge(p, index, r);
        };
    }
    if (Form && Form->CategorysTransitions)
        Form->CategorysTransitions->OnChangeSelection = [this] {
            // The Tag of a category is its group number, or -1 for all. The panel is passed as
            // sender so that ShowPage does not select the category again.
            if (TVeyCategoryItem* item = FForm->CategorysTransitions->Selection())
                ShowPage(FForm->CategorysTransitions, item->Tag, nullptr, -1);
        };
    if (Form && Form->TimeLine)
        Form->TimeLine->OnGetTransitionBitmap32 = [this](TTimeLineV21*, int group, int index) {
            return TimeLineGetTransitionBitmap32(group, index);
        };
    ShowNewTransitionIcon = false;
    try {
        TRegistry reg;
        if (OpenSharedSettingsKey(&reg)) {
            // The first start writes the current date and shows the badge; later starts compare
            // with it. Twenty-one days after the stored date the badge is still shown, after
            // twenty-two it is not. If the key cannot be opened it stays off.
            if (reg.ValueExists(kProgramVersionKey)) {
                ShowNewTransitionIcon =
                    reg.ReadDateTime(kProgramVersionKey).daysTo(QDateTime::currentDateTime()) <= 21;
            } else {
                ShowNewTransitionIcon = true;
                reg.WriteDateTime(kProgramVersionKey, QDateTime::currentDateTime());
            }
        }
    } catch (...) {
    }
}

// The callbacks capture this object, so they are taken off before it goes; the widgets belong to
// the form and may still draw or select afterwards.
TActionsTransitions::~TActionsTransitions() {
    if (FForm && FForm->TimeLine) FForm->TimeLine->OnGetTransitionBitmap32 = nullptr;
    if (BrowserTransitions) BrowserTransitions->OnDrawItem = nullptr;
    if (FForm && FForm->CategorysTransitions) FForm->CategorysTransitions->OnChangeSelection = nullptr;
    ClearTransitionMiniPreviews();
}

// Fixes the catalogue to the controller's own groups and drops the length, which these callers do
// not need.
void TActionsTransitions::FindGroupTransition(int GpuNum, TSlide* Slide, int& Group, int& Index) const {
    double length = 0;
    ::FindGroupTransition(TransitionGroups, GpuNum, Slide, Group, Index, length);
}

void TActionsTransitions::SetRandomTransition(TSlide* Slide, int Group) {
    ::SetRandomTransition(TransitionGroups, Slide, Group);
}

// Shows the page holding the slide's own transition with that entry selected, then plays it from
// the storyboard. A transition not found in the catalogue leaves the page as it is and is played
// all the same.
void TActionsTransitions::ShowAndPlay(int Index) {
    if (!SlideContainer || Index < 0 || Index >= SlideContainer->Count()) return;
    int group = -1, entry = -1;
    FindGroupTransition(0, SlideContainer->GetItems(Index), group, entry);
    if (group > 0) ShowPage(nullptr, group, nullptr, entry);
    PlayTransition(Index);
}

// Builds the catalogue anew and then what depends on it: category items carry group numbers, and
// the table of mini previews has the shape of the groups, so both must follow the build.
void TActionsTransitions::FillTransitionGroups() {
    // The brushes carry the "new" badge while the new-materials period runs.
    bool newMaterials = false;
    // If the period cannot be determined, the brushes simply go without the badge.
    try {
        const TActionsNewMaterials materials(false);
        newMaterials = QDateTime::currentDateTime() < materials.DateOutNewMaterials;
    } catch (...) {
    }
    BuildTransitionGroups(TransitionGroups, newMaterials);
    rebuildCategoryItems();
    ClearTransitionMiniPreviews();
}

void TActionsTransitions::rebuildCategoryItems() {
    if (!FForm || !FForm->CategorysTransitions) return;
    TVeyCategorysPanel* panel = FForm->CategorysTransitions;
    TVeyCategoryItems& items = panel->VeyCategoryItems();
    // The selection points to an item, so it is released before the items are cleared.
    panel->SetSelection(nullptr);
    items.Clear();
    TVeyCategoryItem* top = items.Add(CAPTION_TRANS_CAT_ALL, QStringLiteral("trans"));
    top->AutoSelectFirstChild = true;
    // Gives an empty picture for a label that is missing or has no pixmap.
    const auto icon = [](QLabel* label) {
        return label && !label->pixmap().isNull() ? label->pixmap().toImage() : QImage();
    };
    TVeyCategoryItem* all = top->SubItems.Add(CAPTION_TRANS_CAT_ALL, QStringLiteral("trans-all"));
    all->Icon = icon(FForm->ImageTransAll);
    // ShowPage takes -1 as a request for all groups on one page.
    all->Tag = -1;
    // Ordered by UserIconIndex, which counts from 1: index 3 is the masks icon, 4 the one for
    // folder groups, 5 the double group.
    QLabel* const icons[] = {FForm->ImageTransStandard, FForm->ImageTrans3D, FForm->ImageTransMasks,
                             FForm->ImageTransNew, FForm->ImageTransDouble};
    for (size_t i = 0; i < TransitionGroups.size(); ++i) {
        const TTransitionGroup& g = TransitionGroups[i];
        // The empty stand-in of a missing shipped folder is no category.
        if (g.GroupType == tgtFromPath && g.PathTransitions.isEmpty()) continue;
        TVeyCategoryItem* item = top->SubItems.Add(g.UserName, QStringLiteral("Group%1").arg(i + 1));
        item->Tag = int(i) + 1;
        // Clamped so that an icon index outside 1 to 5 cannot read past the array.
        item->Icon = icon(icons[std::clamp(g.UserIconIndex, 1, 5) - 1]);
        const QString folder = QDir(g.PathTransitions).dirName();
        if (g.GroupType == tgtFromPath && folder.compare(QLatin1String("user"), Qt::CaseInsensitive) == 0) {
            // This Id replaces "Group" plus number for the user's own folder; UpdateButtons
            // enables editing and deleting by it, and UpdateAfterWipecrafter selects it.
            item->Id = QStringLiteral("trans-user");
            item->Icon = icon(FForm->ImageTransUser);
        }
    }
    panel->update();
}

// Resolves the selected thumbnail to its template file; no selection gives index -1, which ends as
// an empty name.
QString TActionsTransitions::GetTransitionFileName(TThumbnailGrid* Browser) const {
    if (!Browser) return {};
    int index = -1, group = -1;
    GetTransitionInfo(Browser, Browser->SelectedIndex(), index, group);
    return GetTransitionFileName(group, index);
}

// Reads the pair stored on a thumbnail by fillGroup. Both outputs are set to -1 first and are
// written together, so a caller needs to test just one of them.
void TActionsTransitions::GetTransitionInfo(TThumbnailGrid* Browser, int Item, int& Index, int& Group) {
    Index = Group = -1;
    if (!Browser || Item < 0 || Item >= Browser->Count()) return;
    const TThumbnailItem& item = Browser->Item(Item);
    if (item.Data1 < 1 || item.Data2 < 0) return;
    Group = item.Data1;
    Index = item.Data2;
}

void TActionsTransitions::UpdateAfterWipecrafter(bool FromChangeLang) {
    TVeyCategorysPanel* panel = FForm ? FForm->CategorysTransitions : nullptr;
    // Remembered before the rebuild, which removes the selected item. A change of language returns
    // to the same category; otherwise the user's category is shown, where a newly saved transition
    // appears.
    const QString id = panel ? panel->SelectionId() : QString();
    FillTransitionGroups();
    if (!panel) return;
    try {
        panel->SetSelectionId(FromChangeLang ? id : QStringLiteral("trans-user"));
        // The wanted category may no longer exist, for instance when its folder has gone; the
        // first item takes its place.
        if (!panel->Selection() && panel->VeyCategoryItems().Count() > 0)
            panel->SetSelection(panel->VeyCategoryItems().GetItem(0));
        panel->update();
    } catch (...) {
    }
}

// ---- commands on slides ----

void TActionsTransitions::ApplyTransition(int Index, bool ForAll) {
    // Applies the selected thumbnail. ForAll takes precedence over Index; otherwise -1 means the
    // selected slides and a number from 0 a single slide, as after a drop on the timeline.
    TTransitionsWaitCursor cursor;
    // The preview is put back before the undo record is taken, or the record would hold the
    // previewed transition as if it were the slide's own.
    RestoreTransition(true);
    PlayFromStoryBoard = false;
    // Forgetting the saved slide keeps a later RestoreTransition from writing the old transition
    // over the one applied here.
    PreviosSlide = nullptr;
    PreviosTransitionSlide.reset();
    if (BrowserTransitions && SlideContainer) {
        int entry = -1, group = -1;
        GetTransitionInfo(BrowserTransitions, BrowserTransitions->SelectedIndex(), entry, group);
        if (group > 0) {
            if (ActionsTracking && group <= int(TransitionGroups.size())) {
                // Indexed by GroupType, so the labels must follow the order of that enum and a new
                // type needs a label here.
                static const char* const kGroupLabels[] = {"Standard", "3D", "Masks", "Double",
                                                           "OtherWipecrafter"};
                ActionsTracking->SendValueEvent(
                    QStringLiteral("AdTransition"),
                    QLatin1String(kGroupLabels[TransitionGroups[size_t(group - 1)].GroupType]));
            }
            TTransitionsUndoStep undo;
            TRenderThread* thread = ProjectHost::RenderThread();
            // entry and group are captured by reference. If a template fails to load they change
            // to the plain fade, and the slides that follow get the fade as well, each frame
            // recording what its slide was given.
            const auto applyTo = [&](TSlide* slide, int frameIndex) {
                ApplyGroupTransition(TransitionGroups, thread, slide, entry, group);
                TFrame* frame = frameAt(frameIndex);
                // A slide that had no transition has length 0; without this the new transition
                // would take no time.
                RestoreTimeTransition(slide, frame);
                if (frame) {
                    frame->EffectGroup = group;
                    frame->EffectIndex = entry;
                }
            };
            if (ForAll) {
                // Bounded by both lists, so a frame without a slide, or the reverse, is left out.
                for (int i = 0; i < frameCount() && i < SlideContainer->Count(); ++i)
                    applyTo(SlideContainer->GetItems(i), i);
            } else if (Index == -1) {
                for (TSlide* slide : selectedSlides())
                    applyTo(slide, slideIndexOf(slide));
            } else if (Index >= 0 && Index < SlideContainer->Count()) {
                TSlide* slide = SlideContainer->GetItems(Index);
                ApplyGroupTransition(TransitionGroups, thread, slide, entry, group);
                // The single slide gets a frame rendered with its new transition before the
                // timeline data is updated.
                renderOneFrameAndWait();
                TFrame* frame = frameAt(Index);
                RestoreTimeTransition(slide, frame);
                if (frame) {
                    frame->EffectGroup = group;
                    frame->EffectIndex = entry;
                }
            }
        }
    }
    markModified();
}

// Works on the selected slides: with SimpleFade they get the plain fade, otherwise no transition
// at all. Playback is paused before slides are changed.
void TActionsTransitions::ClearTransitions(bool SimpleFade) {
    ProjectHost::PauseIfPlaying();
    TTransitionsWaitCursor cursor;
    PlayFromStoryBoard = false;
    PreviosSlide = nullptr;
    {
        TTransitionsUndoStep undo;
        for (TSlide* slide : selectedSlides()) {
            TFrame* frame = frameAt(slideIndexOf(slide));
            // Taken anew for each slide, so the lock is free between two slides.
            std::lock_guard<TSceneLock> guard(SceneLock());
            slide->mGradientNum = slide->mBrushNum = -1;
            slide->ClearTransitionSlide();
            if (SimpleFade) {
                slide->mAnimation = saAlphaNew;
                if (frame) {
                    // Group 1, entry 0 is saAlphaNew, the first entry of the standard group.
                    frame->EffectGroup = 1;
                    frame->EffectIndex = 0;
                }
                RestoreTimeTransition(slide, frame);
            } else {
                slide->mAnimation = saEmpty;
                // The length is kept before it is set to 0, so that RestoreTimeTransition can give
                // it back when a transition is chosen again.
                slide->mLastAnimationLength = slide->mAnimationLength;
                slide->mAnimationLength = 0;
                if (frame) {
                    // The frame gets the catalogue number of "no transition", the last entry of
                    // group 1; the length itself is of no interest.
                    double length = 0;
                    ::FindGroupTransition(TransitionGroups, 0, slide, frame->EffectGroup, frame->EffectIndex,
                                          length);
                    frame->EffectDuration = 0;
                }
            }
        }
    }
    markModified();
}

// Category is passed on as the group: 1, 2, 3 or 5 restricts the choice, other values mix the
// first three groups. The whole run is one undo step.
void TActionsTransitions::RandomTransitions(int Category) {
    if (!SlideContainer) return;
    {
        TTransitionsUndoStep undo;
        for (int i = 0; i < frameCount() && i < SlideContainer->Count(); ++i) {
            TSlide* slide = SlideContainer->GetItems(i);
            TFrame* frame = frameAt(i);
            ::SetRandomTransition(TransitionGroups, slide, Category);
            RestoreTimeTransition(slide, frame);
            // The random choice does not say what it took, and a template may have fallen back to
            // the fade, so the pair for the frame is read back from the slide.
            double length = 0;
            ::FindGroupTransition(TransitionGroups, 0, slide, frame->EffectGroup, frame->EffectIndex, length);
        }
    }
    markModified();
}

namespace {
// Position equals the menu item's tag. The table is read in both directions, from tag to mode when
// setting and from mode to item when checking the menu.
constexpr TRynEasingMode kEasingOfItem[6] = {em_Linear,      em_SineInOut, em_BounceOut,
                                             em_BounceInOut, em_CubicOut,  em_CubicInOut};
}

void TActionsTransitions::SetAnimationMode(int Tag) {
    // A tag outside 0 to 5 falls back to linear.
    const TRynEasingMode mode = Tag >= 0 && Tag < 6 ? kEasingOfItem[Tag] : em_Linear;
    {
        TTransitionsUndoStep undo;
        for (TSlide* slide : selectedSlides())
            slide->mMode = mode;
    }
    markModified();
}

void TActionsTransitions::UpdateAnimationModeMenu() {
    if (!FForm) return;
    // Unchecked first, so the early returns below leave no item checked: with no slide selected,
    // or with slides of different modes, there is no common answer.
    for (QAction* item : FForm->ItemAnimationMode)
        if (item) item->setChecked(false);
    const std::vector<TSlide*> slides = selectedSlides();
    if (slides.empty()) return;
    const TRynEasingMode mode = slides.front()->mMode;
    for (TSlide* slide : slides)
        if (slide->mMode != mode) return;
    for (int i = 0; i < 6; ++i)
        if (kEasingOfItem[i] == mode && FForm->ItemAnimationMode[i])
            FForm->ItemAnimationMode[i]->setChecked(true);
}

// ---- the page ----

void TActionsTransitions::fillGroup(TThumbnailGrid* Browser, int Group) {
    // Adds the thumbnails of one group to the grid without clearing it, which lets ShowPage put
    // all groups on one page. A folder group is read again from disk first, so the entries taken
    // here are current.
    if (Group < 1 || Group > int(TransitionGroups.size())) return;
    ::UpdateTransitionGroup(TransitionGroups, Group - 1);
    const TTransitionGroup& g = TransitionGroups[size_t(Group - 1)];
    // The pictures are decoded side by side (a page shows a hundred of
    // them, and the first window waits for them), then added in order.
    std::vector<TThumbnailItem> items;
    // Filled in step with items, one file per thumbnail, so a picture can be assigned by position.
    std::vector<QString> files;
    const auto add = [&](const QString& file, int entry, const QString& caption) {
        TThumbnailItem item;
        item.Caption = caption;
        // Entry 12 of group 4 gets 4012. The value is above 0 for all real thumbnails, which
        // FindAndSelectFirstTrans relies on, and DeleteTransitionFromPath computes it in the same
        // way.
        item.Tag = Group * 1000 + entry;
        item.Data1 = Group;
        item.Data2 = entry;
        item.FileName = file;
        items.push_back(item);
        files.push_back(file);
    };

    // Pictures are numbered from 1 and entries from 0, so 9.png belongs to entry 8. The loop ends
    // at the first missing file: skipping a gap is not attempted, and the entries after it get no
    // thumbnail.
    const auto numbered = [&](int last) {
        for (int n = 1; n <= last; ++n) {
            const QString file = g.PathPreviewTransitions + QString::number(n) + QStringLiteral(".png");
            if (!QFileInfo::exists(file)) break;
            add(file, n - 1, QString());
        }
    };
    switch (g.GroupType) {
    case tgtStandard:
        numbered(g.Count() - 1); // the last entry, "no transition", has no picture
        break;
    case tgt3D:
    case tgtDouble:
        numbered(g.Count());
        break;
    case tgtMasks:
        for (int i = 0; i < g.Count(); ++i) {
            // Goes by the number in the mask's file name, not by the entry: entry 4 is 44.jpg, so
            // its picture is 45.png.
            const int mask = ExtractFileNameWithoutExt(ExpandPathMacros(g.AnimationsPaths[i])).toInt();
            add(g.PathPreviewTransitions + QString::number(mask + 1) + QStringLiteral(".png"), i, QString());
        }
        break;
    case tgtFromPath: {
        // Only the user's own transitions are captioned, with their folder names.
        const bool captions = Group - 1 == GetUserGroupIndex();
        for (int i = 0; i < g.Count(); ++i) {
            const QString folder = withSlash(ExpandPathMacros(g.AnimationsPaths[i]));
            // The size test catches an empty path, which withSlash turned into "/". Skipped
            // entries leave gaps, but i remains the index in the group, so a thumbnail still names
            // the right entry.
            if (folder.size() <= 1 || !QFileInfo::exists(folder + QStringLiteral("Preview.jpg")) ||
                !QFileInfo::exists(folder + kTemplateFile))
                continue;
            add(folder + QStringLiteral("Preview.jpg"), i, captions ? QDir(folder).dirName() : QString());
        }
        break;
    }
    }
    // What the grid's first screen shows is decoded at once.
    const int rowHeight = Browser->ThumbHeight + Browser->VertBorder;
    // Before the window is laid out the viewport may have no height; 480 then serves as an
    // estimate.
    const int shownHeight = Browser->viewport()->height() > 0 ? Browser->viewport()->height() : 480;
    // Rows are rounded up so that a partly visible row counts: with rows of 100 and a height of
    // 480 that is 5 rows, and with 6 columns 30 pictures.
    const size_t firstScreen =
        size_t(std::max(Browser->Columns(), 1) * ((shownHeight + rowHeight - 1) / std::max(rowHeight, 1)));
    // The preview folder is passed so that cached pictures of files no longer in this list are
    // released. Pictures still being decoded come back null and reach the grid later by file name.
    std::vector<QImage> pictures = FPagePreviews->Pictures(
        Browser, files, Browser->PictureFit(), g.PathPreviewTransitions, firstScreen, OnPreviewDecode);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].Picture = std::move(pictures[i]);
        Browser->Add(items[i]);
    }
}

// Group is -1 for all groups, 0 for an empty page, or a group number, lowered to the last group
// when too high. Without a Browser the form's own grid is used. Index selects an entry, with -1
// for none. Sender matters only when it is the category panel.
void TActionsTransitions::ShowPage(QObject* Sender, int Group, TThumbnailGrid* Browser, int Index) {
    TThumbnailGrid* browser = Browser ? Browser : BrowserTransitions;
    if (!browser) return;
    if (FForm) FForm->setUpdatesEnabled(false);
    // Switches painting on again however the function is left, so a failure while filling cannot
    // leave the form frozen.
    const auto unfreeze = qScopeGuard([this] {
        if (FForm) FForm->setUpdatesEnabled(true);
    });
    const int count = int(TransitionGroups.size());
    if (Group > count) Group = count;
    browser->Clear();
    if (Group == -1) {
        TTransitionsWaitCursor cursor;
        for (int g = 1; g <= count; ++g)
            fillGroup(browser, g);
    } else {
        fillGroup(browser, Group);
    }
    if (FForm && FForm->LabelTitleTransitions && Group != 0) {
        QString title;
        switch (Group) {
        case -1:
            title = CAPTION_TRANS_TITLE_ALL;
            break;
        case 1:
            title = CAPTION_TRANS_TITLE_STANDARD;
            break;
        case 2:
            title = CAPTION_TRANS_TITLE_3D;
            break;
        case 3:
            title = CAPTION_TRANS_TITLE_GRADIENT;
            break;
        case 4:
            title = CAPTION_TRANS_TITLE_NEW;
            break;
        case 5:
            title = CAPTION_TRANS_TITLE_DOUBLE;
            break;
        // Groups from 6 on come from folders and use the name read for them.
        default:
            title = TransitionGroups[size_t(Group - 1)].UserName;
        }
        FForm->LabelTitleTransitions->setText(title);
    }
    // Searched by the stored pair, since the position in the grid can differ from the entry index
    // when entries were skipped.
    if (Index != -1)
        for (int i = 0; i < browser->Count(); ++i)
            if (browser->Item(i).Data1 == Group && browser->Item(i).Data2 == Index) {
                browser->SetSelectedIndex(i);
                ScrollToThumbnail(browser, i);
                break;
            }
    // The title and page state belong to the main window, so this is done just for its own grid.
    if (FForm && browser == BrowserTransitions) FForm->PageControlMainChange();
    UpdateButtons();
    TVeyCategorysPanel* panel = FForm ? FForm->CategorysTransitions : nullptr;
    // Brings the panel in line when the page was asked for elsewhere, for example by ShowAndPlay;
    // when the panel itself asked, its selection is already right.
    if (panel && Sender != panel && panel->VeyCategoryItems().Count() > 0) {
        TVeyCategoryItem* top = panel->VeyCategoryItems().GetItem(0);
        for (int i = 0; i < top->SubItems.Count(); ++i)
            if (top->SubItems.GetItem(i)->Tag == Group) {
                // Selecting here must not show the page a second time.
                auto handler = std::move(panel->OnChangeSelection);
                panel->OnChangeSelection = nullptr;
                panel->SetSelection(top->SubItems.GetItem(i));
                // The handler is moved out and back rather than rebuilt, so whatever was set there
                // continues to work.
                panel->OnChangeSelection = std::move(handler);
                break;
            }
        panel->update();
    }
}

// Derives the enabled states from the current selection, frames and category; it is called after
// whatever may change one of these.
void TActionsTransitions::UpdateButtons() {
    if (!FForm) return;
    const bool selected = BrowserTransitions && BrowserTransitions->SelectedIndex() >= 0;
    if (FForm->LabelEmptyBrowserTransitions)
        FForm->LabelEmptyBrowserTransitions->setVisible(!BrowserTransitions ||
                                                        BrowserTransitions->Count() == 0);
    const int frames = frameCount();
    if (FForm->ButtonRandomTransitions) FForm->ButtonRandomTransitions->setEnabled(frames > 0);
    // Applying needs a thumbnail to take from and a current frame to apply to.
    const bool apply = selected && frames > 0 && FForm->TimeLine && FForm->TimeLine->FrameIndex() >= 0;
    if (FForm->ButtonApplyTransition) FForm->ButtonApplyTransition->setEnabled(apply);
    for (QAction* item : {FForm->ItemApplyTransition, FForm->ItemApplyAllTransition})
        if (item) item->setEnabled(apply);
    // Editing and deleting depend on the selected category, so the same user transition shown on
    // the page of all groups does not enable them.
    const bool user = selected && FForm->CategorysTransitions &&
                      FForm->CategorysTransitions->SelectionId() == QLatin1String("trans-user");
    for (QAction* item : {FForm->ItemEditTransition, FForm->ItemDelTransition})
        if (item) item->setEnabled(user);
}

// Decides whether a folder may be deleted and changes nothing on disk. Cause, if given, receives
// the system's text for a refusal and is left as it was on success.
bool IsDeletableTransitionFolder(const QString& Folder, const QString& GroupFolder, QString* Cause) {
    const auto refuse = [Cause](int error) {
        if (Cause) *Cause = QString::fromLocal8Bit(std::strerror(error));
        return false;
    };
    // The canonical path of a folder, or empty with the system's reason it
    // cannot be reached (a level that may not be entered, a folder gone).
    // Asked of the system first: Qt gives an unreachable path back unchanged.
    int unreachable = 0;
    const auto canonical = [&unreachable](const QString& Path) {
        struct stat info {};
        if (Path.isEmpty() || ::stat(QFile::encodeName(Path).constData(), &info) != 0) {
            // The first failure is the one reported; errno is read straight after stat, before
            // another call can change it.
            if (unreachable == 0) unreachable = Path.isEmpty() ? EINVAL : errno;
            return QString();
        }
        return QFileInfo(Path).canonicalFilePath();
    };
    // Only a transition's own folder, strictly inside its group's folder, and
    // that strictly inside the transition groups' folder, ever goes: an empty
    // or wrong path must not take the working folder or the user's data with it.
    const QString root = canonical(TransitionsFolder());
    const QString group = canonical(GroupFolder);
    // The final slash is cut off because a path ending in a slash refers to the target of a link,
    // and the next test has to see the link itself.
    const QString trimmed = Folder.endsWith(QLatin1Char('/')) ? Folder.chopped(1) : Folder;
    const QFileInfo info(trimmed);
    // A link inside the group folder is refused, as its content lies elsewhere.
    if (!Folder.isEmpty() && info.isSymLink()) return refuse(EPERM);
    const QString folder = canonical(trimmed);
    if (unreachable != 0) return refuse(unreachable);
    if (!info.isDir()) return refuse(ENOTDIR);
    // The slash added to each prefix keeps "User2" from counting as inside "User", and keeps a
    // folder from counting as inside itself. The last condition allows one level: "User/Wave"
    // passes, "User/Wave/Sub" leaves "Wave/Sub" and is refused.
    if (group.startsWith(root + QLatin1Char('/')) && folder.startsWith(group + QLatin1Char('/')) &&
        !folder.mid(group.size() + 1).contains(QLatin1Char('/')))
        return true;
    return refuse(EPERM);
}

// Removes a transition's folder. It does not check where the folder lies, so
// IsDeletableTransitionFolder must have accepted the path before. False means that the transition
// could not be removed and Cause says why; leftovers after the template has gone still count as
// success.
bool DeleteTransitionFolder(const QString& Folder, QString* Cause) {
    const auto fail = [Cause](int error) {
        if (Cause) *Cause = QString::fromLocal8Bit(std::strerror(error));
        return false;
    };
    // Cleaning drops a final slash, without which absolutePath would name the folder itself and
    // not its parent.
    const QString folder = QDir::cleanPath(Folder);
    const QFileInfo info(folder);
    // The folder leaves the list in one step: renamed aside in its own group
    // folder, so a group folder that refuses changes refuses them before a
    // single file of the transition went, and a half-removed tree is never
    // listed as a transition.
    const QString group = info.absolutePath() + QLatin1Char('/');
    QString aside;
    // The process number separates running programs and n separates leftovers of earlier
    // deletions; the search gives up when n passes 1000.
    for (int n = 0;; ++n) {
        // Short, whatever the transition's name: a long name plus a suffix
        // could pass the file system's limit.
        aside = group + QStringLiteral(".deleting-%1-%2").arg(QCoreApplication::applicationPid()).arg(n);
        if (!QFileInfo::exists(aside)) break;
        if (n > 1000) return fail(EEXIST);
    }
    // A rename within one parent folder is a single step: it either happens as a whole or leaves
    // the folder as it was.
    if (std::rename(QFile::encodeName(folder).constData(), QFile::encodeName(aside).constData()) != 0)
        return fail(errno);
    // Without its template the aside folder is no transition any more; when
    // even that cannot go, the transition is put back whole.
    const QString asideTemplate = aside + QLatin1Char('/') + kTemplateFile;
    // Removing a file needs write and search permission on its folder; the owner's rights are
    // added to those already set.
    QFile::setPermissions(aside, QFile::permissions(aside) | QFileDevice::ReadOwner |
                                     QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (QFileInfo::exists(asideTemplate) && std::remove(QFile::encodeName(asideTemplate).constData()) != 0) {
        // Kept before the rename back, which may overwrite errno.
        const int error = errno;
        if (std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(folder).constData()) != 0 &&
            AppLog)
            AppLog->LogW(QStringLiteral("Deleting a transition: could not put back ") + aside);
        return fail(error);
    }
    if (AppDataManager) {
        QStringList& deleted = AppDataManager->DeletingFiles;
        // The length of the list before the deletion, so the names added by it can be told apart
        // from older ones.
        const qsizetype recorded = deleted.size();
        if (!AppDataManager->DeleteAppPath(aside + QLatin1Char('/'), true, false, true) && AppLog)
            AppLog->LogW(QStringLiteral("Deleting a transition: leftovers in ") + aside);
        // The user's deletions are remembered under the names the files had,
        // which copies of shipped folders respect.
        QStringList names = deleted.mid(recorded);
        // The new names refer to the renamed folder, so they are taken off here and added again in
        // translated form.
        deleted.resize(recorded);
        names << asideTemplate;
        for (QString name : names) {
            // Puts the original folder back in front: ".deleting-42-0/Preview.jpg" in the group
            // becomes "Wave/Preview.jpg" for a transition named Wave.
            if (name.startsWith(aside + QLatin1Char('/'))) name = folder + name.mid(aside.size());
            // Compared without regard to case, so a file deleted twice is listed once.
            if (!deleted.contains(name, Qt::CaseInsensitive)) deleted << name;
        }
    }
    if (Cause) Cause->clear();
    return true;
}

// Deletes the selected transition after asking, and updates catalogue and grid without refilling
// the page. Returns true only when the folder has been removed.
bool TActionsTransitions::DeleteTransitionFromPath(TThumbnailGrid* Browser) {
    if (!Browser) return false;
    const int item = Browser->SelectedIndex();
    int index = -1, group = -1;
    GetTransitionInfo(Browser, item, index, group);
    if (group < 1 || group > int(TransitionGroups.size())) return false;
    // The question comes before any check of the disk; an answer other than yes ends here with
    // nothing changed.
    if (TransitionsMessageBox(MSG_QUE_DELETE_TRANS_1 + QStringLiteral("\r\n\r\n") + MSG_QUE_DELETE_TRANS_2,
                              MB_ICONQUESTION | MB_YESNO) != IDYES)
        return false;
    // The folder as the group lists it: one that cannot be reached is still
    // named in the message.
    const QString listed = TransitionFolderOf(TransitionGroups, group, index);
    const QString folder = listed.endsWith(QLatin1Char('/')) ? listed.chopped(1) : listed;
    const QString groupFolder = TransitionGroups[size_t(group - 1)].PathTransitions;
    if (!AppDataManager) {
        UpdateButtons();
        return false;
    }
    // A delete that fails says why, even when the folder cannot be reached.
    // A folder whose template has gone is no transition to delete.
    QString cause;
    const bool templateGone = GetTransitionFileName(group, index).isEmpty();
    // Set first so that a refusal by the folder check, which writes its own cause, replaces it
    // with the more precise one.
    if (templateGone) cause = QString::fromLocal8Bit(std::strerror(ENOENT));
    // The order matters: the deletion runs only when the folder has been accepted and its template
    // is still there.
    if (!IsDeletableTransitionFolder(folder, groupFolder, &cause) || templateGone ||
        !DeleteTransitionFolder(folder, &cause)) {
        const QString text =
            LangText("VERSION2600", "MSG_ERR_DELETE_TRANSITION", "Не удалось удалить переход.") +
            QStringLiteral("\r\n\r\n") + QDir::toNativeSeparators(folder) + QStringLiteral("\r\n") + cause;
        if (AppLog)
            AppLog->LogW(QStringLiteral("Deleting a transition: ") + folder + QStringLiteral(": ") + cause);
        TransitionsMessageBox(text, MB_ICONERROR);
        UpdateButtons();
        return false;
    }
    ::UpdateTransitionGroup(TransitionGroups, group - 1);
    // The group has just been read again and has lost the entry, so the thumbnail has to go as
    // well to keep the two in step.
    Browser->Delete(item);
    // The items after it stand for the entries that moved up by one.
    for (int i = 0; i < Browser->Count(); ++i) {
        const TThumbnailItem& it = Browser->Item(i);
        // Other groups on the page and entries before the deleted one keep their index. With entry
        // 2 of group 4 gone, the thumbnail of entry 5 becomes entry 4 with Tag 4004.
        if (it.Data1 != group || it.Data2 <= index) continue;
        TThumbnailItem moved = it;
        --moved.Data2;
        moved.Tag = group * 1000 + moved.Data2;
        const_cast<TThumbnailItem&>(it) = moved;
    }
    if (Browser->Count() == 1) Browser->ClearSelection();
    UpdateButtons();
    return true;
}

// Thumbnails added by fillGroup have a positive Tag, so the first of these is selected; on an
// empty page just the buttons are updated.
void TActionsTransitions::FindAndSelectFirstTrans() {
    if (!BrowserTransitions) return;
    for (int i = 0; i < BrowserTransitions->Count(); ++i)
        if (BrowserTransitions->Item(i).Tag > 0) {
            BrowserTransitions->SetSelectedIndex(i);
            break;
        }
    UpdateButtons();
}

void TActionsTransitions::drawNewBadge(QPainter& Painter, int Item, const QRect& Rect) {
    if (!ShowNewTransitionIcon || !FForm || !FForm->ImageNewIcon || !BrowserTransitions) return;
    int index = -1, group = -1;
    GetTransitionInfo(BrowserTransitions, Item, index, group);
    if (group < 1 || group > int(TransitionGroups.size())) return;
    const TTransitionGroup& g = TransitionGroups[size_t(group - 1)];
    // The index is checked against the present size of the group, as a thumbnail may be older than
    // the last reading of its folder.
    if (index < 0 || index >= g.Count() || !g.IsShowNewIcon[size_t(index)]) return;
    const QPixmap badge = FForm->ImageNewIcon->pixmap();
    // QRect::right() is the last column inside, hence the 1: a cell of 113 pixels from 0 has
    // right() 112, so a badge of 20 is drawn from 93 to 112.
    if (!badge.isNull()) Painter.drawPixmap(Rect.right() + 1 - badge.width(), Rect.top() + 2, badge);
}

// ---- drag and drop onto the timeline ----

bool TActionsTransitions::overlayShown() const {
    return DragDropForm && DragDropForm->isVisible();
}

// A press selects a thumbnail and prepares a drag; the drag picture appears once the mouse has
// moved far enough.
void TActionsTransitions::BrowserTransitionsMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers,
                                                      const QPoint& At) {
    if (!BrowserTransitions) return;
    int index = -1;
    QPoint offset;
    bool start = false;
    if (!ThumbnailMouseDown(BrowserTransitions, Button, Modifiers, At, index, offset, start)) return;
    LastSelectIndex = index;
    MouseDxDy = offset;
    // Without frames there is nowhere to drop, so no drag is prepared.
    DragDropProcess = start && frameCount() > 0;
    // Kept in global coordinates, because the move handler measures the distance in those.
    if (DragDropProcess) DragDropBegin = BrowserTransitions->viewport()->mapToGlobal(At);
    UpdateButtons();
}

void TActionsTransitions::BrowserTransitionsMouseMove(Qt::MouseButtons Buttons, const QPoint&,
                                                      const QPoint& GlobalAt) {
    // Covers a button released where no release event reached the grid; the drag picture is then
    // hidden below.
    if (!(Buttons & Qt::LeftButton)) DragDropProcess = false;
    if (!DragDropForm) return;
    // Three cases meet here: a visible picture follows the mouse or is hidden, a move that is too
    // short does nothing, and otherwise the picture is shown for the first time.
    if (!DragDistanceReached(DragDropBegin, GlobalAt) || !DragDropProcess || overlayShown()) {
        if (overlayShown()) {
            if (!DragDropProcess)
                DragDropForm->hide();
            else
                DragDropForm->move(GlobalAt - MouseDxDy);
        }
    } else if (BrowserTransitions) {
        const QSize size(BrowserTransitions->ThumbWidth, BrowserTransitions->ThumbHeight);
        QImage picture;
        if (LastSelectIndex >= 0 && LastSelectIndex < BrowserTransitions->Count()) {
            QRect r = BrowserTransitions->ItemRect(LastSelectIndex);
            // ItemRect refers to the whole scrolled content, so the scroll offset is taken off to
            // get the place in the viewport.
            r.translate(0, -BrowserTransitions->ViewY());
            picture = BrowserTransitions->viewport()->grab(r).toImage();
        }
        DragDropForm->ShowDrag(size, picture, GlobalAt - MouseDxDy);
    }
    if (overlayShown() && FForm && FForm->TimeLine) {
        const QPoint local = FForm->TimeLine->mapFromGlobal(GlobalAt);
        // The timeline marks a drop position while the mouse is over it and clears the mark when
        // it leaves.
        if (FForm->TimeLine->rect().contains(local))
            FForm->TimeLine->StartMoving(mmEffect, local);
        else
            FForm->TimeLine->StopMoving();
    }
}

void TActionsTransitions::BrowserTransitionsMouseUp(const QPoint& GlobalAt) {
    DragDropProcess = false;
    TTimeLineV21* timeLine = FForm ? FForm->TimeLine : nullptr;
    // Ends the marking and yields the frame to drop on, or -1. It is called for a plain click too,
    // so a leftover mark cannot remain.
    const int drop = timeLine ? timeLine->StopMoving() : -1;
    // A visible drag picture is what distinguishes a drop from a click.
    if (overlayShown()) {
        DragDropForm->hide();
        if (timeLine && timeLine->rect().contains(timeLine->mapFromGlobal(GlobalAt)) && drop != -1) {
            // Applied before the selection moves, as ApplyTransition first puts back a preview
            // still running on another slide; playing comes last and shows the new transition.
            ApplyTransition(drop, false);
            timeLine->SelectFrame(drop, false, true);
            if (FForm->ActionsStoryBoard) FForm->ActionsStoryBoard->TimeLineOnSelect(true);
            PlayTransition(drop);
        }
    }
    UpdateButtons();
}

// Cancels a drag without dropping; with none under way it does nothing.
void TActionsTransitions::BrowserStopDragStopProcess() {
    if (!DragDropProcess) return;
    DragDropProcess = false;
    if (DragDropForm) DragDropForm->hide();
}

// Takes over press, move, release and double click on the grid's viewport. Returning true keeps
// these from the viewport's own handling; other events pass through.
bool TActionsTransitions::eventFilter(QObject* Watched, QEvent* Event) {
    if (!BrowserTransitions || Watched != BrowserTransitions->viewport()) return false;
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(Event);
        BrowserTransitionsMouseDown(e->button(), e->modifiers(), e->position().toPoint());
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(Event);
        BrowserTransitionsMouseMove(e->buttons(), e->position().toPoint(), e->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease:
        BrowserTransitionsMouseUp(static_cast<QMouseEvent*>(Event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonDblClick:
        // -1 stands for the selected slides.
        ApplyTransition(-1, false);
        return true;
    default:
        return false;
    }
}

// ---- preview playback ----

double TActionsTransitions::playBase(int Index) const {
    // The time in seconds from which the transition's length is counted: the start of the next
    // slide. The last slide has no next one, so the current position is used, or the slide's own
    // length when it is the only one.
    if (!SlideContainer) return 0;
    if (Index + 1 < SlideContainer->Count()) return SlideContainer->GetItems(Index + 1)->mBeginTime;
    if (Index > 0) return SlideContainer->GetTimeInMs() / 1000.0;
    return SlideContainer->Count() > 0 ? SlideContainer->GetItems(0)->mTimeLength : 0;
}

// Plays the transition a slide already has, changing nothing on it, so there is nothing to restore
// afterwards.
void TActionsTransitions::PlayTransition(int Index) {
    if (UpdatingComponents) return;
    RestoreTransition(true);
    if (!SlideContainer || Index < 0 || Index >= SlideContainer->Count()) return;
    // Set after RestoreTransition, which returns early while this flag is set and would leave an
    // earlier preview on its slide.
    PlayFromStoryBoard = true;
    PreviosSlide = nullptr;
    // With the next slide starting at 10 s and a transition of 2 s, playback ends at 12.1 s, just
    // after the transition.
    PlaySlideTime = playBase(Index) + SlideContainer->GetItems(Index)->mAnimationLength + 0.1;
    // The value 1 asks the next timer tick to start playback, so it begins after this call has
    // returned to the event loop.
    PlayTransitionsTimer->setProperty("tag", 1);
    PlayTransitionsTimer->start();
}

// Tries a catalogue entry on the current slide without making it the slide's own: the present
// transition is saved, the other applied and played, and RestoreTransition puts the first one
// back. Group counts from 1.
void TActionsTransitions::PlayTransition(int Group, int Index) {
    if (UpdatingComponents) return;
    std::unique_ptr<TTransitionsWaitCursor> cursor;
    if (Group > 4) cursor = std::make_unique<TTransitionsWaitCursor>();
    RestoreTransition(true);
    const int frame = FForm && FForm->TimeLine ? FForm->TimeLine->FrameIndex() : -1;
    if (Group <= 0 || Index < 0 || !SlideContainer || frame < 0 || frame >= SlideContainer->Count()) return;
    PlayFromStoryBoard = false;
    TSlide* slide = SlideContainer->GetItems(frame);
    // No frame is passed, so the duration on the timeline is not changed by this step.
    RestoreTimeTransition(slide, nullptr);
    if (FForm->ActionsStoryBoard) FForm->ActionsStoryBoard->TimeLineOnSelect(true);
    PreviosSlide = slide;
    // Must come before ApplyGroupTransition, which drops the slide's mask numbers and template.
    FillPreviousTransiton(0, slide);
    ApplyGroupTransition(TransitionGroups, ProjectHost::RenderThread(), slide, Index, Group);
    renderOneFrameAndWait();
    // Ends 0.1 s before the transition does: 11.9 s for a slide starting at 10 s with a length of
    // 2 s.
    PlaySlideTime = playBase(frame) + slide->mAnimationLength - 0.1;
    PlayTransitionsTimer->setProperty("tag", 1);
    PlayTransitionsTimer->start();
}

void TActionsTransitions::StopTransition() {
    PlayTransitionsTimer->stop();
    TActionsOpenGL* preview = MainForm ? MainForm->ActionsOpenGL : nullptr;
    if (preview && preview->IsPlaying()) {
        // While the flag is set, PlayTransition and RestoreTransition return at once, so a call
        // back from PlayPause cannot start or restore a preview in the middle of stopping.
        UpdatingComponents = true;
        preview->PlayPause(false, true, false);
        UpdatingComponents = false;
    }
    UpdatingComponents = false;
}

void TActionsTransitions::OnPlayTransitionsTimer() {
    TActionsOpenGL* preview = MainForm ? MainForm->ActionsOpenGL : nullptr;
    // The first tick after PlayTransition starts playback and clears the tag; later ticks only
    // compare the clock.
    if (PlayTransitionsTimer->property("tag").toInt() == 1) {
        PlayTransitionsTimer->setProperty("tag", 0);
        if (preview) preview->PlayPause(false, false, false);
    }
    // Restoring also stops this timer, so the ticks end here. After a storyboard preview it does
    // no more than stop.
    if (ContextTimers[0] && ContextTimers[0]->Get() >= PlaySlideTime) RestoreTransition(true);
}

// Saves what ApplyGroupTransition will overwrite, for RestoreTransition to read back. There is one
// set of these fields, so one slide can be under preview at a time.
void TActionsTransitions::FillPreviousTransiton(int GpuNum, TSlide* Slide) {
    if (!Slide) return;
    PreviosDuration = Slide->mAnimationLength;
    PreviosAnimation = Slide->mAnimation;
    PreviosMask.clear();
    if (TSlidesAnimation* c = compositor(GpuNum)) {
        // The mask is remembered by file, because its number is reset when the preview is applied
        // and loading it again assigns the number anew.
        if (Slide->mGradientNum >= 0)
            PreviosMask = maskFileOf(GpuNum, c->mMasks, Slide->mGradientNum);
        else if (Slide->mBrushNum >= 0)
            PreviosMask = maskFileOf(GpuNum, c->mBrushTextures, Slide->mBrushNum);
    }
    PreviosTransitionSlide.reset();
    PreviosTransitionSlidePath.clear();
    if (Slide->mTransitionSlide) {
        // A copy of its own is needed, since applying the preview clears the slide's template
        // object.
        PreviosTransitionSlide = std::make_unique<TSlide>();
        PreviosTransitionSlide->Copy(Slide->mTransitionSlide.get(), true, true, false);
    }
    PreviosTransitionSlidePath = Slide->mTransitionSlidePath;
}

// Ends a preview and gives the slide its own transition back. It can be called when no preview is
// running; other methods do so before they touch a slide or start playing.
void TActionsTransitions::RestoreTransition(bool CallStopTransition) {
    if (UpdatingComponents) return;
    if (CallStopTransition) StopTransition();
    // A storyboard preview plays the slide's own transition, so nothing was replaced.
    if (PlayFromStoryBoard) return;
    // The slide may have left the show during the preview; its address is looked up before it is
    // used, and when not found nothing is restored.
    const int index = PreviosSlide ? slideIndexOf(PreviosSlide) : -1;
    if (index >= 0) {
        {
            // Ends with the inner block, before the frame is rendered and waited for.
            std::lock_guard<TSceneLock> guard(SceneLock());
            TSlide* slide = PreviosSlide;
            slide->mAnimationLength = PreviosDuration;
            slide->mAnimation = PreviosAnimation;
            slide->mGradientNum = slide->mBrushNum = -1;
            if (!PreviosMask.isEmpty() && QFileInfo::exists(PreviosMask) && SlideContainer) {
                // The saved kind decides which loader is used, as the file path alone does not say
                // whether it is a brush or a gradient.
                if (isBrushKind(PreviosAnimation))
                    SlideContainer->loadBrushMaskEx(slide, PreviosMask);
                else
                    SlideContainer->loadGradientMaskEx(slide, PreviosMask);
            }
            slide->ClearTransitionSlide();
            if (PreviosTransitionSlide) {
                slide->mTransitionSlide = std::make_unique<TSlide>();
                slide->mTransitionSlide->Copy(PreviosTransitionSlide.get(), true, true, false);
            }
            slide->mTransitionSlidePath = PreviosTransitionSlidePath;
            if (TFrame* frame = frameAt(index))
                frame->EffectDuration = int32_t(Round(PreviosDuration * 1000));
        }
        renderOneFrameAndWait();
    }
    // From here on a second call finds nothing to put back and cannot overwrite a later change.
    PreviosSlide = nullptr;
    PreviosTransitionSlide.reset();
}

// ---- mini previews of the timeline ----

void TActionsTransitions::ClearTransitionMiniPreviews() {
    // Gives the table the present shape of the groups with empty slots, which are filled on
    // demand. Pointers handed to the timeline before this are no longer valid.
    TransitionMiniPreviews.clear();
    TransitionMiniPreviews.resize(TransitionGroups.size());
    for (size_t g = 0; g < TransitionGroups.size(); ++g)
        TransitionMiniPreviews[g].resize(size_t(TransitionGroups[g].Count()));
}

// Supplies the small picture the timeline draws for a frame's transition. The result is owned here
// and must not be kept beyond the next rebuild of the groups. Numbers outside the table, such as
// -1 for a transition not found, get the "unknown" picture.
TBitmap32* TActionsTransitions::TimeLineGetTransitionBitmap32(int Group, int Index) {
    if (Group >= 1 && Group <= int(TransitionMiniPreviews.size()) && Group <= int(TransitionGroups.size()) &&
        Index >= 0 && Index < int(TransitionMiniPreviews[size_t(Group - 1)].size())) {
        std::unique_ptr<TBitmap32>& slot = TransitionMiniPreviews[size_t(Group - 1)][size_t(Index)];
        // Loaded on the first request and kept. A picture that could not be loaded leaves the slot
        // empty, so the next request tries again.
        if (!slot) {
            const TTransitionGroup& g = TransitionGroups[size_t(Group - 1)];
            QString file;
            if (g.GroupType == tgtMasks) {
                // The same rule as on the page: the picture number is the number in the mask's
                // file name plus one.
                const int mask =
                    ExtractFileNameWithoutExt(ExpandPathMacros(g.AnimationsPaths[Index])).toInt();
                file = g.PathPreviewTransitions + QString::number(mask + 1) + QStringLiteral(".png");
            } else if (g.GroupType == tgtFromPath) {
                file = withSlash(ExpandPathMacros(g.AnimationsPaths[Index])) + QStringLiteral("Preview.jpg");
            } else {
                // Fixed groups go by entry: index 0 shows 1.png.
                file = g.PathPreviewTransitions + QString::number(Index + 1) + QStringLiteral(".png");
            }
            // Held locally until loading has succeeded, so a slot does not get a half-loaded
            // picture.
            auto bitmap = std::make_unique<TBitmap32>();
            // Decoded near the size shown (a JPEG at its smallest covering scale).
            if (QFileInfo::exists(file) &&
                LoadPictureToBitmap32(bitmap.get(), file, kMiniPreviewW, kMiniPreviewH).isEmpty() &&
                !bitmap->Empty()) {
                // Brings the picture to the common mini size after decoding, which may have given
                // a larger one.
                ResizeBitmap32(bitmap.get(), kMiniPreviewW, kMiniPreviewH, false);
                slot = std::move(bitmap);
            }
        }
        if (slot && !slot->Empty()) return slot.get();
    }
    // Created on first need and used for all unknown transitions; if the form has no such image,
    // the bitmap returned is simply empty.
    if (!FUnknownTransition) FUnknownTransition = std::make_unique<TBitmap32>();
    if (FForm && FForm->ImageUnkownTransition && !FForm->ImageUnkownTransition->pixmap().isNull())
        FUnknownTransition->Image() =
            FForm->ImageUnkownTransition->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    return FUnknownTransition.get();
}
