#pragma once
// Routines the show generators and the wizards use on template slides and on
// the user's media: renumbering and counting the photo placeholders of a
// template slide, fitting placeholder videos to the screen's proportions,
// a media file's size and date, version texts as numbers; and the list of
// the user's files of one show generation (TGenerateManagerFiles).
//
// A photo placeholder is a picture layer whose GroupID is 1..98 (layers of one
// group show the same user photo); a video placeholder is a video layer whose
// GroupID is above 0. User-interface thread.

#include "SceneLock.h"
#include "VeyFilesUtils.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class TSlide;
class TSlideContainer;
class TSlideRender;
class TTrackList;

// Context 0 (and 1) hold texture references on the slide they drew last and
// the one after it. Before the slides or their textures change those are
// given back and the contexts forget their previous slide, so that each takes
// its references afresh on the slides it draws next. Under the scene lock.
void GiveBackRenderRefs(TSlideContainer* Show);

// While it lives a slide's layers and textures may change: the show's scene
// lock is held and the contexts' references are given back. When it ends the
// slide (when given) is marked for a new preview, also after a failure.
class TSlideChangeScope {
public:
    TSlideChangeScope(TSlideContainer* Show, TSlide* Slide);
    ~TSlideChangeScope();
    TSlideChangeScope(const TSlideChangeScope&) = delete;
    TSlideChangeScope& operator=(const TSlideChangeScope&) = delete;

private:
    TSlide* FSlide;
    std::unique_lock<TSceneLock> FHold;
};

// The hourglass while it lives (or until done()); nothing without a GUI
// application.
struct TBusyCursor {
    TBusyCursor();
    ~TBusyCursor() { done(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
    void done();
    bool On = false;
};

// Valid placeholder groups of a template slide.
inline constexpr int32_t kFirstTemplateGroup = 1;
inline constexpr int32_t kLastTemplateGroup = 98;

// Renumbers the photo placeholders so that their groups become 1, 2, 3 ... in
// the order of their old numbers (layers of one group keep sharing one).
// Groups outside 1..98 are left as they are.
void RenumberTemplatePlaceholders(TSlideRender* Slide);
// The number of different groups above 0 among the slide's picture layers.
int32_t CountTemplatePlaceholders(TSlideRender* Slide);
// Copies a template slide into Dest. CopyAll: the slide's times, transition,
// effect, camera, preview picture, transition parameters, audio settings and
// transition slide. Always: the layer counter, the camera-with-background
// flag and the last backgrounds. CopyLayers: Dest's layers are replaced by
// copies of Source's, each photo placeholder turned into a video layer (so a
// clip can take its place). Nothing for a null slide or Dest == Source.
void CopyTemplateSlide(TSlide* Dest, const TSlide* Source, bool CopyAll, bool CopyLayers);
// Divides both scales of every key frame of each video placeholder by the
// screen's proportions: height / width for a layer taller than wide, else
// width / height (GPU context 0's screen). Nothing when the screen has no size.
void FitTemplateVideoKeyFrames(TSlideContainer* SlideShow, TSlideRender* Slide);

// The earliest date a file can carry: 1 January 100.
QDateTime EarliestFileDate();
// Size 0 and EarliestFileDate() for a missing file; else its length and its
// last-write time, replaced (unless SkipExif) by the picture's EXIF
// DateTimeOriginal, or DateTime when that is empty, when that text reads as
// "yyyy:MM:dd H:mm:ss".
void GetFileSizeAndDate(const QString& FileName, bool SkipExif, int64_t& Size, QDateTime& Date);

// How photos fill a frame in a generated show.
enum TGenOptFillMode { gofmDefault, gofmBlackBorders, gofmFill, gofmBlurBorders };

// One of the user's files in a show generation.
struct TShowFileHolder {
    bool Added = false; // placed into the show
    bool IsVideo = false;
    QString FileName;
    QString CropData;            // the wizard's crop text, empty for none
    int32_t EffectOpacity = 255; // 0..255
    QString EffectsData1;
    QString EffectsData2;
};

class TGenerateManagerFiles {
public:
    std::vector<TShowFileHolder> FileList;
    bool SyncMusic = false;
    // The wizard's music and voice-record tracks; not owned.
    TTrackList* TrackList = nullptr;
    TTrackList* RecordsTrackList = nullptr;
    TGenOptFillMode FillMode = gofmDefault;
    bool ApplyBackgroundFromSettings = false;

    void Clear() { FileList.clear(); }
    // One holder per line of FilesList ("photo=<path>" or "video=<path>"; a
    // line with neither prefix is a photo of that name). CropData gives line
    // a's crop (an empty crop when it is shorter); the effect lists may be
    // null; an opacity line that is not a number gives 255.
    void Fill(const QStringList& FilesList, const QStringList& CropData, TTrackList* Tracks,
              TTrackList* RecordsTracks, bool Sync, TGenOptFillMode Mode, bool ApplyBackground,
              const QStringList* EffectsData1, const QStringList* EffectsData2,
              const QStringList* EffectsOpacity);

    int Count() const { return int(FileList.size()); }
    int AddedCount() const;
    int NoAddedCount() const { return Count() - AddedCount(); }
    // The first photo not yet added, -1 when none.
    int GetNextPhoto() const;
    // Walking from BeginIndex over the photos (added or not): the photo with
    // IncIndex photos before it; -1 when exactly IncIndex photos were seen,
    // Count() when fewer.
    int GetNextPhoto(int BeginIndex, int IncIndex) const;
    int GetNextVideo() const;
    // Photo number r mod P in list order for a uniform r in 0..Count()-1 (P
    // photos); -1 when there is none (also for an empty list).
    int GetRandomPhoto() const;
    int GetRandomVideo() const;
    // The first photo, added or not; -1 when none.
    int GetFirstPhoto() const;

private:
    int randomOf(bool Video) const;
};

// ------------------------------------------------------ template packages
// A show template arrives as one package file: the 11 ANSI bytes
// "PICTAVIOPRO", an Int32 entry count, then per entry an Int32 name length in
// UTF-16 code units, the UTF-16LE name ("^^^" for the folder separator "\"),
// an Int64 data length and that many bytes of a zlib stream. An entry named
// "<path>===<n>" is a copy of the file entry n wrote; its data is skipped.
// All integers little-endian.

// Beyond this the bytes a package writes (every entry, copies included) count
// as a forged package.
inline constexpr int64_t kTemplatePackageMaxOutput = int64_t(1) << 30;
// Beyond this many entries (each a file, copies included) and folders made
// for them together, a package counts as forged: a show template holds far
// fewer.
inline constexpr int32_t kTemplatePackageMaxEntries = 10000;
// The largest package file a download keeps.
inline constexpr int64_t kTemplatePackageMaxDownload = int64_t(512) << 20;
// The largest preview video of a template a download keeps (a short clip).
inline constexpr int64_t kPreviewVideoMaxBytes = int64_t(256) << 20;

// Unpacks FileName into Folder. True when the package was unpacked or is no
// package at all (a wrong magic writes nothing and is no error). A package
// that is short, corrupt, names a file outside Folder (or deeper or longer
// than a template's names go), makes more than kTemplatePackageMaxEntries
// files and folders or writes more than MaxOutput bytes in all (copy entries
// counted) gives false with the reason in *Error, and leaves Folder as it
// was. The update is whole or nothing: the new template is staged beside
// Folder with the old files the package does not replace, and swapped in for
// Folder by renames only when all of it is there. Stop (may be empty) is
// asked between entries and between megabytes of one; when it holds, the
// unpacking ends the same way and returns at once: what it had written is
// removed on a thread of its own.
bool UnpackTemplatePackage(const QString& FileName, const QString& Folder, QString* Error = nullptr,
                           int64_t MaxOutput = kTemplatePackageMaxOutput,
                           const std::function<bool()>& Stop = {});
// Waits until what finished or refused unpackings left behind is removed.
void WaitForTemplateCleanup();

// Writes the files under Folder (sub-folders included, natural order) as a
// package; a file identical to an earlier one becomes a copy entry. False
// with *Error when a file cannot be read or the package not written.
bool WriteTemplatePackage(const QString& Folder, const QString& FileName, QString* Error = nullptr);

// Downloads one template package to DstFile and unpacks it into DstFile's
// folder; the package is deleted afterwards. Nothing is unpacked when the
// caller's stop flag was set or the transfer failed. Frees itself when it
// ends unless FreeOnTerminate is cleared before Start.
class TDownloadTemplateThread : public TDownloadFileThread {
public:
    TDownloadTemplateThread(bool CreateSuspended, const QString& URL, const QString& DstFile,
                            const TProgressData& ProgressData);
    // Empty, or "class: message" of the transfer or of the unpacking.
    QString ErrMessage() const;
    // Set by the callers before Start; the unpacking does not look at it.
    bool NotExtractInfoTxt = false;

protected:
    void Execute() override;

private:
    QString mPackage;
    mutable std::mutex mUnpackLock;
    QString mUnpackError;
};

// The package name of a show template on the download server (no
// extension): the lower-case hexadecimal MD5 of ID + Tier + EditionTierKey(Tier).
QString ShowTemplatePackageName(const QString& ID, const QString& Tier);
