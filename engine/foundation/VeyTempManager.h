#pragma once
// The temporary folder of one run and its numbered temporary file names.
//
// The folder is private to the run: created with mkdtemp (mode 0700) below
// "<temp>/VEY Software/PictavioPRO/" when that folder is ours, else directly
// in the temporary folder; so two runs started together never share one and
// no other user can place files in it. Its name carries the process id: the
// folders of runs that ended without removing theirs (killed) are removed
// when the next run makes its own there. When neither can be made the
// constructor throws Exception (the run has no safe place for its files). AddFile and ClearFiles may be
// called from any thread (containers are also read on the load thread).

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

struct TTempFileEntry {
    QString Name;
    // Protected files survive the shell's selective clean-up (not ClearFiles).
    bool Protected = false;
};

class TTempManager {
public:
    TTempManager();
    ~TTempManager();
    TTempManager(const TTempManager&) = delete;
    TTempManager& operator=(const TTempManager&) = delete;

    // A new name: folder + counter + Ext (Ext with its dot). Not created.
    QString AddFile(const QString& Ext, bool IsProtect = false);
    // Deletes every listed file and restarts numbering at 1.
    void ClearFiles();
    // The run's folder, ending in "/".
    const QString& TempPath() const { return FTempPath; }

    int Counter = 0;
    // Every name handed out since the last ClearFiles, in order. Code that
    // walks or edits it directly (the shell's selective clean-up) holds
    // FilesLock meanwhile: the load thread may be asking for names.
    std::vector<TTempFileEntry> FFilesList;
    std::mutex& FilesLock() { return FLock; }

private:
    QString FTempPath;
    std::mutex FLock; // guards Counter and FFilesList
};

extern std::unique_ptr<TTempManager> TempManager;
void InitTempManager();
