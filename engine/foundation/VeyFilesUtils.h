#pragma once
// File-system services used everywhere: file kinds by extension, folder
// listings in natural order, unique file names, the path placeholders of
// stored paths, small path and text operations, and the download thread.
//
// Paths are native ("/" separators). Routines that cut paths into folders
// also accept "\" so that relative paths in the stored form work too.

#include "Threads.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>

// The progress bar a long operation moves; the progress dialog implements it.
// Called on the user-interface thread only.
class TProgressBarIntf {
public:
    virtual ~TProgressBarIntf() = default;
    virtual int Position() const = 0;
    virtual void SetPosition(int position) = 0;
    void StepIt() { SetPosition(Position() + 1); }
};

// The Cancel flag a worker polls: set by the user interface.
using TStopFlag = std::atomic<bool>;

// Where a worker shows progress and how it learns the user pressed Cancel.
struct TProgressData {
    TStopFlag* IsStop = nullptr;
    int MinProgress = 0;
    int MaxProgress = 100;
    TProgressBarIntf* ProgressBar = nullptr;
    // The object that holds IsStop and ProgressBar when it can go before the
    // worker ends (a dialog); null when they outlive the worker. A worker
    // that is given it reaches the two only on the user-interface thread and
    // only while the holder lives, and counts a holder that went as Cancel.
    QObject* Holder = nullptr;
};
void InitProgressData(TProgressData& data);

// Downloads one URL into a file on its own thread; frees itself when it ends
// (unless FreeOnTerminate is cleared before Start). Peer and host
// certificates are verified; redirects are followed to http and https only.
// The file appears only complete: it is written under a temporary name and
// renamed when the transfer succeeded.
class TDownloadFileThread : public TThread {
public:
    TDownloadFileThread(bool createSuspended, const QString& URL, const QString& DstFile,
                        const TProgressData& ProgressData);
    ~TDownloadFileThread() override;

    // Empty, or the failure as class name + ": " + message. Read it in
    // OnTerminate or after WaitFor.
    QString ErrMessage() const;
    int LastProgress() const { return mLastProgress.load(); }
    int64_t LastMax() const { return mLastMax.load(); }

    // Timeouts, for tests: connection set-up, and how long the transfer may
    // stall without any byte arriving before it counts as a dead peer.
    long ConnectTimeoutMs = 15000;
    long ReadTimeoutMs = 10000;
    // The whole transfer's bound, however steadily bytes still arrive.
    long TransferTimeoutMs = 30 * 60 * 1000;
    // The largest file this download keeps; a larger one (announced or sent)
    // fails with EDownloadTooLarge and leaves no file. Set it to what the
    // kind of file can be.
    int64_t MaxBytes = int64_t(1) << 30;

    // Progress events of the transfer, on the download thread.
    // The byte count the server announced (0 or less: not announced).
    void OnWorkBeginDownloader(int64_t AWorkCountMax);
    // AWorkCount bytes arrived: LastProgress becomes the rounded percentage
    // (when the size is known) and the bar follows on the user-interface
    // thread. False when the transfer must stop (Cancel or Terminate).
    bool OnWorkDownloader(int64_t AWorkCount);

protected:
    void Execute() override;
    // Whether the user pressed Cancel (or the dialog holding the flag went);
    // the download thread asks.
    bool StopRequested();

private:
    friend struct TDownloadCallbacks;
    void updateBar();
    // With a holder: its stop flag copied on the user-interface thread, at
    // most every PollMs (0: now).
    void pollHolder(int PollMs);

    QString URL;
    QString DstFile;
    TProgressData ProgressData;
    QPointer<QObject> mHolder; // read on the user-interface thread only
    std::atomic<bool> mHolderStop{false};
    int64_t mLastPollMs = 0;
    std::atomic<int64_t> mLastMax{0};
    std::atomic<int> mLastProgress{0};
    int mShownProgress = -1;
    mutable std::mutex mErrLock;
    QString mErrMessage;
};

// File kinds by lower-cased extension (dot included, exact match).
bool IsImageFile(const QString& FileName);
bool IsVideoFile(const QString& FileName);
bool IsAudioFile(const QString& FileName);
bool IsHeicFile(const QString& FileName);

// Lists a folder's entries (names only) into Folders and Files (either may be
// null); see the filters below. False when the folder does not exist.
bool GetFolderContent(const QString& Folder, QStringList* Folders, QStringList* Files, int MaxFiles = -1,
                      bool Pictures = false, bool Videos = false);
void GetSubFolders(const QString& Folder, QStringList* List);

// Natural order: digit runs compare by value, "_" reads as a space.
int CompareNatural(const QString& S1, const QString& S2);
// The string-list sort callback: CompareNatural of the items Index1 and Index2.
int CompareNaturalItems(const QStringList& List, int Index1, int Index2);
// Sort predicate (strict weak order) built on CompareNatural.
bool CompareNaturalLess(const QString& S1, const QString& S2);
void SortNatural(QStringList& list);

QString GetUniqueFileName(const QString& Folder, const QString& Name, const QString& Ext, bool Numbered);

// Adds (or removes) the .ttf and .otf fonts of a folder for this process.
void RegisterFontsInFolder(const QString& Folder, bool Remove);

// A leading program folder becomes "%ExePath%", a leading application-data
// folder "%AppDataPath%" (whole folder names only, letter case ignored).
QString CollapsePathMacros(const QString& Path);
// The placeholders back to folders: the first "%ExePath%", then the first
// "%AppDataPath%", wherever they stand (text in front is kept). A path that
// climbs out of its placeholder's folder, or names one not set, gives the
// empty string.
QString ExpandPathMacros(const QString& Path);

QString ExtractParentDir(const QString& Path);
QString ReplaceFileExt(const QString& Path, const QString& NewExt);
bool StartsWithText(const QString& Text, const QString& Prefix);
QString RemoveTextPrefix(const QString& Text, const QString& Prefix);
QString GetLastFolders(const QString& Path, int Count);
bool IsDigitChar(QChar C);
// Length of the digit run starting at Start (0-based).
int CountDigits(const QString& S, int Start);
