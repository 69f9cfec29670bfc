/*
 * Prepares template slides for the show generators and keeps the list of the user's files that go
 * into them. Placeholders are picture or video layers joined by GroupID; they are renumbered,
 * counted, copied into a user's slide as video layers and scaled to the screen. The file list is
 * filled once per generation, then searched by index, and the callers mark what they have placed.
 * Changes to a shown slide run inside a scope that takes the scene lock first and then gives back
 * the texture references.
 */
#include "VeyTemplatesUtils.h"

#include "ImageUtils.h"
#include "KeyFrames.h"
#include "LayerSelected.h"
#include "Numbers.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <array>
#include <cmath>
#include <set>

namespace {

// A null layer gives false, since dynamic_cast of null is null. Only the lower bound is tested, so
// group 120 counts as a placeholder here although renumbering leaves it alone.
bool isPhotoPlaceholder(const TLayer* Layer) {
    const auto* image = dynamic_cast<const TVeyLayerImage*>(Layer);
    return image && image->GroupID > 0;
}

} // namespace

void RenumberTemplatePlaceholders(TSlideRender* Slide) {
    if (!Slide) return;
    // One bucket per group number, 99 in all; bucket 0 stays empty so that the group number is the
    // index.
    std::array<std::vector<TVeyLayerImage*>, size_t(kLastTemplateGroup) + 1> groups;
    for (TLayer* layer : Slide->Layers()) {
        auto* image = dynamic_cast<TVeyLayerImage*>(layer);
        // A group outside the valid range indexes no bucket: such a layer
        // stays as it is rather than writing past the table.
        if (image && image->GroupID >= kFirstTemplateGroup && image->GroupID <= kLastTemplateGroup)
            groups[size_t(image->GroupID)].push_back(image);
    }
    // All layers are sorted into buckets before a number is written, so a new number cannot be
    // mistaken for an old one. Groups 5, 2, 5, 9 become 2, 1, 2, 3.
    int32_t next = 1;
    for (int32_t g = kFirstTemplateGroup; g <= kLastTemplateGroup; ++g) {
        if (groups[size_t(g)].empty()) continue;
        for (TVeyLayerImage* image : groups[size_t(g)])
            image->GroupID = next;
        ++next;
    }
}

int32_t CountTemplatePlaceholders(TSlideRender* Slide) {
    if (!Slide) return 0;
    // The set drops repeats: layers with groups 1, 1 and 3 count as 2.
    std::set<int32_t> groups;
    for (TLayer* layer : Slide->Layers())
        if (isPhotoPlaceholder(layer)) groups.insert(static_cast<TVeyLayerImage*>(layer)->GroupID);
    return int32_t(groups.size());
}

void CopyTemplateSlide(TSlide* Dest, const TSlide* Source, bool CopyAll, bool CopyLayers) {
    // Copying a slide onto itself would first clear the layers it copies
    // from: the user's slide is kept as it is instead.
    if (!Dest || !Source || Dest == Source) return;
    // The settings, the always-copied fields and (with CopyAll) the
    // transition slide; the layers follow with their own rule.
    Dest->Copy(Source, CopyAll, false, false);
    if (!CopyLayers) return;
    // The selection goes first, because the layers it may refer to are removed next.
    Dest->mSelected->ClearSelection();
    Dest->mSelectedItem = -1;
    Dest->Clear();
    for (TLayer* src : Source->Layers()) {
        // A placeholder gets a new video layer that then copies from a picture layer; every other
        // layer allocates its own kind.
        std::unique_ptr<TLayer> copy =
            isPhotoPlaceholder(src) ? std::make_unique<TVeyLayerVideo>() : src->Allocate();
        // The plain pointer is taken before the move, which leaves copy empty.
        TLayer* layer = copy.get();
        Dest->Add(std::move(copy));
        layer->Copy(*src, false);
        // The sizes come from Source's screen and window, not from Dest's, and are set before the
        // geometry is created.
        layer->resize(Source->mScreenX.load(), Source->mScreenY.load(), Source->mScreenWidth.load(),
                      Source->mScreenHeight.load(), Source->mWindowWidth.load(),
                      Source->mWindowHeight.load());
        layer->createGeometry(true);
    }
}

void FitTemplateVideoKeyFrames(TSlideContainer* SlideShow, TSlideRender* Slide) {
    if (!SlideShow || !Slide || !SlideShow->mSlideAnimation[0]) return;
    const double screenW = SlideShow->mSlideAnimation[0]->mScreenWidth.load();
    const double screenH = SlideShow->mSlideAnimation[0]->mScreenHeight.load();
    // A screen not laid out yet has no proportions to fit to.
    if (screenW <= 0 || screenH <= 0) return;
    for (TLayer* layer : Slide->Layers()) {
        auto* video = dynamic_cast<TVeyLayerVideo*>(layer);
        if (!video || video->GroupID <= 0) continue;
        double w = video->mWidth, h = video->mHeight;
        // In this mode the size lies in the two corners; fabs allows for corners stored in reverse
        // order.
        if (video->mFrameCoordinatesMode == 1) {
            w = Round(std::fabs(video->mEndX - video->mBeginX));
            h = Round(std::fabs(video->mEndY - video->mBeginY));
        }
        // On a 1920 x 1080 screen a wide or square layer has factor 1.78, so a scale of 1 becomes
        // 0.5625; a tall one has 0.5625, so 1 becomes 1.78. A second call would divide again.
        const double factor = h > w ? screenH / screenW : screenW / screenH;
        for (TKeyFrame* key : video->mKeyFrames) {
            key->KeyFrameValue[KeyFrameValueScaleX] /= factor;
            key->KeyFrameValue[KeyFrameValueScaleY] /= factor;
        }
    }
}

QDateTime EarliestFileDate() {
    return QDateTime(QDate(100, 1, 1), QTime(0, 0));
}

void GetFileSizeAndDate(const QString& FileName, bool SkipExif, int64_t& Size, QDateTime& Date) {
    // Both results are set before the first return, so the caller gets defined values for a
    // missing file too.
    Size = 0;
    Date = EarliestFileDate();
    const QFileInfo info(FileName);
    if (!info.exists() || !info.isFile()) return;
    QFile file(FileName);
    // A file that exists but cannot be opened keeps size 0 and still gets its date.
    if (file.open(QIODevice::ReadOnly)) Size = file.size();
    Date = info.lastModified();
    if (SkipExif) return;
    const QString text = ReadExifDateText(FileName);
    if (text.isEmpty()) return;
    const QDateTime exif = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd H:mm:ss"));
    if (exif.isValid()) Date = exif;
}

// ---- TGenerateManagerFiles ----------------------------------------------------------------

void TGenerateManagerFiles::Fill(const QStringList& FilesList, const QStringList& CropData,
                                 TTrackList* Tracks, TTrackList* RecordsTracks, bool Sync,
                                 TGenOptFillMode Mode, bool ApplyBackground, const QStringList* EffectsData1,
                                 const QStringList* EffectsData2, const QStringList* EffectsOpacity) {
    SyncMusic = Sync;
    TrackList = Tracks;
    RecordsTrackList = RecordsTracks;
    FillMode = Mode;
    ApplyBackgroundFromSettings = ApplyBackground;
    // Fresh holders replace the old ones, so after a refill no file counts as added.
    FileList.assign(size_t(FilesList.size()), TShowFileHolder());
    auto lineOf = [](const QStringList* list, int a) {
        return list && a < list->size() ? list->at(a) : QString();
    };
    for (int a = 0; a < FilesList.size(); ++a) {
        TShowFileHolder& h = FileList[size_t(a)];
        const QString& line = FilesList[a];
        h.IsVideo = line.startsWith(QLatin1String("video="));
        // Both prefixes are six characters long, hence one mid(6) for either; the match is
        // case-sensitive.
        h.FileName = h.IsVideo || line.startsWith(QLatin1String("photo=")) ? line.mid(6) : line;
        h.CropData = lineOf(&CropData, a);
        if (EffectsOpacity) {
            bool ok = false;
            // A missing line reads as empty text, which toInt refuses, so it ends at 255 as well.
            const int opacity = lineOf(EffectsOpacity, a).trimmed().toInt(&ok);
            h.EffectOpacity = ok ? opacity : 255;
        }
        h.EffectsData1 = lineOf(EffectsData1, a);
        h.EffectsData2 = lineOf(EffectsData2, a);
    }
}

int TGenerateManagerFiles::AddedCount() const {
    int n = 0;
    for (const TShowFileHolder& h : FileList)
        n += h.Added ? 1 : 0;
    return n;
}

// The search does not set Added: until the caller does, it returns the same index again.
int TGenerateManagerFiles::GetNextPhoto() const {
    for (int i = 0; i < Count(); ++i)
        if (!FileList[size_t(i)].IsVideo && !FileList[size_t(i)].Added) return i;
    return -1;
}

// With photos at 0, 2, 3 and a video at 1, a start at 1 gives 3 for IncIndex 1, -1 for 2 and 4,
// the count, for 3.
int TGenerateManagerFiles::GetNextPhoto(int BeginIndex, int IncIndex) const {
    int seen = 0;
    for (int i = std::max(BeginIndex, 0); i < Count(); ++i) {
        if (FileList[size_t(i)].IsVideo) continue;
        if (seen == IncIndex) return i;
        ++seen;
    }
    return seen == IncIndex ? -1 : Count();
}

int TGenerateManagerFiles::GetNextVideo() const {
    for (int i = 0; i < Count(); ++i)
        if (FileList[size_t(i)].IsVideo && !FileList[size_t(i)].Added) return i;
    return -1;
}

int TGenerateManagerFiles::randomOf(bool Video) const {
    int kinds = 0;
    for (const TShowFileHolder& h : FileList)
        kinds += h.IsVideo == Video ? 1 : 0;
    // Also covers the empty list: no draw is made from a range of 0.
    if (kinds == 0) return -1;
    // The remainder folds the draw onto the wanted kind: with 4 files of which 3 are photos, a
    // draw of 3 picks the first photo. Added is not looked at.
    const int r = Random(Count()) % kinds;
    int seen = 0;
    for (int i = 0; i < Count(); ++i) {
        if (FileList[size_t(i)].IsVideo != Video) continue;
        if (seen == r) return i;
        ++seen;
    }
    return -1;
}

int TGenerateManagerFiles::GetRandomPhoto() const {
    return randomOf(false);
}

int TGenerateManagerFiles::GetRandomVideo() const {
    return randomOf(true);
}

int TGenerateManagerFiles::GetFirstPhoto() const {
    for (int i = 0; i < Count(); ++i)
        if (!FileList[size_t(i)].IsVideo) return i;
    return -1;
}

void GiveBackRenderRefs(TSlideContainer* Show) {
    if (!Show) return;
    for (int32_t gpu = 0; gpu < 2; ++gpu) {
        // A negative number means there is nothing to release. With 5 slides and a previous number
        // of 4 only slide 4 is released, as 5 is past the end.
        const int32_t old = Show->PreviousRenderNum(gpu);
        for (int32_t i : {old, old + 1})
            if (old >= 0 && i < Show->Count()) Show->GetItems(i)->Release(gpu);
    }
    // Comes after both contexts were read, and keeps the same references from being released
    // twice.
    Show->ResetRenderRefs();
}

TSlideChangeScope::TSlideChangeScope(TSlideContainer* Show, TSlide* Slide) : FSlide(Slide) {
    if (!Show) return;
    // The lock is taken before the slides are touched and is held until the scope ends.
    FHold = std::unique_lock<TSceneLock>(Show->lock());
    GiveBackRenderRefs(Show);
}

TSlideChangeScope::~TSlideChangeScope() {
    // The destructor's body runs before FHold is destroyed, so the mark is set while the lock is
    // still held.
    if (FSlide) FSlide->Modified = true;
}

TBusyCursor::TBusyCursor() : On(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (On) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TBusyCursor::done() {
    if (On) QGuiApplication::restoreOverrideCursor();
    // Qt stacks override cursors; clearing On keeps the destructor from taking off a second one
    // after an explicit done().
    On = false;
}
