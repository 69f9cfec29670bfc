// Saving a slide as a template folder. The new folder is made whole beside
// the old one, in a staging folder of this process: the document first
// (written, flushed and renamed to Template.tmpfs there), then the media, the
// preview and every other file the old folder keeps. One rename then
// exchanges the two folders, so that a reader, and a save killed at any
// moment, sees either the old template or the new one, never a mix. What a
// killed save leaves behind (its staging folder, named with its process id)
// goes at the next save in the same parent folder, once that process is gone;
// so do the temporary documents and backups older saves left in a folder.
#include "ActionsTitles.h"

#include "DeadSaves.h"
#include "DocumentFormat.h"
#include "ImageUtils.h"
#include "ProjectWriter.h"
#include "Slide.h"
#include "TBitmap32.h"
#include "VeyAppDataUtils.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace {

const QString kStagingPrefix = QLatin1String(kSaveStagingPrefix);
// What a moved-aside old folder is called in a staging folder (file systems
// without an exchanging rename).
const QString kMovedAside = QStringLiteral(".old");

// Why the save of this thread failed (the first cause met), for the user's
// message and the log.
thread_local QString tCause;

// Notes Cause unless one was noted already; always false.
bool fail(const QString& Cause) {
    if (tCause.isEmpty()) tCause = Cause;
    return false;
}

// The system's text of the current errno, with what was done.
bool failErrno(const QString& What) {
    return fail(What + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
}

bool allowed(TTemplateSaveStep step, const QString& target) {
    const auto& hook = TemplateSaveFaultHook();
    if (!hook || hook(step, target)) return true;
    errno = EIO;
    return failErrno(target);
}

QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// renameat2: flags RENAME_EXCHANGE or RENAME_NOREPLACE. False with errno set.
bool renameWith(const QString& from, const QString& to, unsigned flags) {
    return ::syscall(SYS_renameat2, AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(),
                     flags) == 0;
}

bool unsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP;
}

// The levels of Folder that do not exist yet, deepest first.
QStringList missingLevels(const QString& folder) {
    QStringList levels;
    QString f = QDir::cleanPath(folder);
    while (!f.isEmpty() && !QFileInfo::exists(f)) {
        levels.push_back(f);
        const int cut = f.lastIndexOf(QLatin1Char('/'));
        if (cut <= 0) break;
        f = f.left(cut);
    }
    return levels;
}

// Staging folders of dead processes in Parent go. A template folder that
// such a save had moved aside and not yet replaced (no exchanging rename on
// this file system) is put back first.
void sweepStaging(const QString& parent) {
    const QStringList entries =
        QDir(parent).entryList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const qint64 pid = ProcessOfName(entry, kStagingPrefix);
        if (pid < 0 || ProcessAlive(pid)) continue;
        const QString root = parent + entry + QLatin1Char('/');
        if (QFileInfo(root + kMovedAside).isDir()) {
            const QStringList staged =
                QDir(root).entryList(QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
            for (const QString& name : staged)
                if (!QFileInfo::exists(parent + name))
                    std::rename(native(root + kMovedAside).constData(), native(parent + name).constData());
        }
        QDir(root).removeRecursively();
    }
}

// Files of a template folder that a save writes anew or leaves out: the
// document, the numbered media (written anew or stale), and what a killed
// save of an older kind left (temporary documents, prefixed copies and
// backups "0012AB34_old_0.jpg").
bool replacedBySave(const QString& name, bool newPreview) {
    static const QRegularExpression numbered(QStringLiteral("^[0-9]+(\\.[^.]*)?$"));
    static const QRegularExpression prefixed(QStringLiteral("^[0-9A-F]{8}_"));
    if (name == QLatin1String("Template.tmpfs") || name.startsWith(QLatin1String("Template.tmpfs.~")))
        return true;
    if (newPreview && name == QLatin1String("Preview.jpg")) return true;
    return numbered.match(name).hasMatch() || prefixed.match(name).hasMatch();
}

// Flushes a file's content to the disk.
void syncPath(const QString& path, int flags) {
    const int fd = ::open(native(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Everything else of the old folder, carried into the new one: files as
// hard links (copies across file systems), links as links, folders walked.
bool carryOver(const QString& from, const QString& to, bool top, bool newPreview) {
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        const QString name = info.fileName();
        if (top && replacedBySave(name, newPreview)) {
            // A folder where a piece of the template belongs is not ours to drop.
            if (info.isDir() && !info.isSymLink()) return false;
            continue;
        }
        const QString source = from + name, target = to + name;
        bool ok = false;
        if (info.isSymLink()) {
            ok = QFile::link(info.symLinkTarget(), target);
        } else if (info.isDir()) {
            ok = QDir().mkdir(target) && carryOver(withSlash(source), withSlash(target), false, newPreview);
        } else {
            ok = ::link(native(source).constData(), native(target).constData()) == 0 ||
                 QFile::copy(source, target);
        }
        if (!ok) return false;
    }
    return true;
}

// The staging folder of one save, in the template folder's parent; it goes
// with everything in it (after a commit, the old template) when the save ends.
class TStaging {
public:
    explicit TStaging(const QString& parent) : Root(MakeSaveStaging(parent)) {}
    ~TStaging() {
        if (!Root.isEmpty() && allowed(TTemplateSaveStep::Cleanup, Root)) QDir(Root).removeRecursively();
    }
    TStaging(const TStaging&) = delete;
    TStaging& operator=(const TStaging&) = delete;

    QString Root;
};

// Puts Stage in Target's place; the old Target (when there was one) ends up
// inside the staging folder.
bool commitFolder(const QString& stage, const QString& target, const QString& root, bool existed) {
    if (!allowed(TTemplateSaveStep::Commit, target)) return false;
    const unsigned flags = existed ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    if (allowed(TTemplateSaveStep::Exchange, target)) {
        if (renameWith(stage, target, flags)) return true;
        if (!unsupported(errno)) return failErrno(target);
    }
    // Without an exchanging rename: the old folder aside, the new one in. A
    // save killed between the two leaves no folder; the next save puts the
    // old one back before anything else.
    if (!existed) {
        if (QFileInfo::exists(target)) {
            errno = EEXIST;
            return failErrno(target);
        }
        return std::rename(native(stage).constData(), native(target).constData()) == 0 || failErrno(target);
    }
    const QString aside = root + kMovedAside;
    if (std::rename(native(target).constData(), native(aside).constData()) != 0) return failErrno(target);
    if (allowed(TTemplateSaveStep::Commit, target) &&
        std::rename(native(stage).constData(), native(target).constData()) == 0)
        return true;
    failErrno(target);
    std::rename(native(aside).constData(), native(target).constData());
    return false;
}

// Writes the new template into Stage (an empty folder).
bool writeStage(const QString& stage, const QString& folder, int GpuNum, TSlide* Slide,
                const TBitmap32* Preview, const QString& MinAppVer, const QString& MinAppDate,
                bool SaveAsUserShowTemplate, bool SetAutoCropForGroupLayers,
                bool SupportVideoLayersForTemplate, bool existed) {
    // The document first, complete on disk before any media is written.
    QStringList sources, names;
    {
        TProjectFile file;
        file.SetFileName(stage + QStringLiteral("Template.tmpfs"));
        if (!allowed(TTemplateSaveStep::Container, folder + QStringLiteral("Template.tmpfs"))) return false;
        file.OpenFile(false);
        TElementDocXML* root = file.AddElementXML(kTemplateRoot);
        SaveSlideToXML(GpuNum, Slide, &file, root, false, false, &sources, &names, true,
                       SaveAsUserShowTemplate, SetAutoCropForGroupLayers, SupportVideoLayersForTemplate);
        file.WriteString(root, QStringLiteral("MinAppVer"), MinAppVer);
        file.WriteString(root, QStringLiteral("MinAppDate"), MinAppDate);
        file.FlushXML();
        file.CloseFile();
    }
    if (sources.size() != names.size()) return fail(QStringLiteral("Template.tmpfs"));
    for (int i = 0; i < sources.size(); ++i) {
        // Collected names are plain numbered names; anything else names no file here.
        if (names[i].contains(QLatin1Char('/')) || names[i].contains(QLatin1Char('\\'))) {
            errno = EINVAL;
            return failErrno(names[i]);
        }
        if (!allowed(TTemplateSaveStep::CopyAside, folder + names[i])) return false;
        const QString target = stage + names[i];
        QFile source(sources[i]);
        if (!source.copy(target)) return fail(sources[i] + QStringLiteral(": ") + source.errorString());
        syncPath(target, O_RDONLY);
    }
    // Collages show their own preview; the folder path tells them apart.
    const bool collage = folder.toLower().contains(QLatin1String("/templates/collages/"));
    const bool newPreview = Preview && !collage;
    if (newPreview) {
        const QString previewName = QStringLiteral("Preview.jpg");
        if (!allowed(TTemplateSaveStep::CopyAside, folder + previewName)) return false;
        if (!SaveBitmap32ToFile(Preview, stage + previewName)) {
            if (errno == 0) errno = EIO;
            return failErrno(folder + previewName);
        }
        syncPath(stage + previewName, O_RDONLY);
    }
    if (existed) {
        QFile::setPermissions(stage, QFile::permissions(folder));
        if (!carryOver(folder, stage, true, newPreview)) return failErrno(folder);
    }
    syncPath(stage, O_RDONLY | O_DIRECTORY);
    return true;
}

} // namespace

bool IsUserTemplateFolder(const QString& Folder) {
    if (!AppDataManager) return false;
    // Compared as clean absolute paths: ".." in a name cannot climb out.
    const QString f = withSlash(QDir::cleanPath(QFileInfo(Folder).absoluteFilePath()));
    const QString r = withSlash(QDir::cleanPath(AppDataManager->AppDirectory + QStringLiteral("Templates")));
    return f.size() > r.size() && f.startsWith(r);
}

bool IsPlainTemplateName(const QString& Name) {
    if (Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String("..")) return false;
    for (const QChar c : Name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool TActionsTitles::SaveAsTemplate(int GpuNum, TSlide* Slide, const QString& Name, bool IsTransitionTemplate,
                                    const TBitmap32* Preview, const QString& MinAppVer,
                                    const QString& MinAppDate, bool SaveAsUserShowTemplate,
                                    bool SetAutoCropForGroupLayers, bool SupportVideoLayersForTemplate,
                                    QString* Failure) {
    tCause.clear();
    QString folder;
    // The folder and the cause, one a line, for whoever asked.
    const auto failed = [&]() {
        if (Failure) {
            *Failure = QDir::toNativeSeparators(folder.isEmpty() ? Name : folder);
            if (!tCause.isEmpty()) *Failure += QLatin1Char('\n') + tCause;
        }
        return false;
    };
    if (!Slide || Name.isEmpty() || !AppDataManager) {
        errno = EINVAL;
        failErrno(Name);
        return failed();
    }
    if (!IsPlainTemplateName(Name) && !QFileInfo(Name).isFile()) {
        // An edited template whose folder a killed save left moved aside
        // comes back before the name is looked at.
        const QString named = QDir::cleanPath(QFileInfo(Name).absolutePath());
        if (IsUserTemplateFolder(named)) sweepStaging(withSlash(QFileInfo(named).absolutePath()));
    }
    if (QFileInfo(Name).isFile()) {
        // An edited template is rewritten in place, but only one of the
        // user's templates: no file elsewhere is ever replaced.
        folder = withSlash(QFileInfo(Name).absolutePath());
        if (!IsUserTemplateFolder(folder)) {
            errno = EPERM;
            failErrno(folder);
            return failed();
        }
    } else {
        if (!IsPlainTemplateName(Name)) {
            errno = EINVAL;
            failErrno(Name);
            return failed();
        }
        folder = AppDataManager->AppDirectory +
                 (IsTransitionTemplate ? UserTransitionsFolder() : UserSlidesFolder()) + Name +
                 QLatin1Char('/');
    }
    const QString target = QDir::cleanPath(folder);
    folder = withSlash(target);
    const QFileInfo existing(target);
    // A folder that is a link would be replaced by a folder here and its
    // target left behind; a file of that name is no template.
    if (existing.isSymLink() || (existing.exists() && !existing.isDir())) {
        errno = ENOTDIR;
        failErrno(target);
        return failed();
    }
    const bool existed = existing.exists();
    const QString parent = withSlash(existing.absolutePath());
    const QStringList made = missingLevels(parent);
    if (!ForceFolders(parent)) {
        failErrno(parent);
        return failed();
    }
    sweepStaging(parent);
    bool ok = false;
    {
        TStaging staging(parent);
        const QString stage = staging.Root + existing.fileName() + QLatin1Char('/');
        try {
            const bool staged = !staging.Root.isEmpty() && QDir().mkdir(stage);
            if (!staged) failErrno(parent);
            ok = staged &&
                 writeStage(stage, folder, GpuNum, Slide, Preview, MinAppVer, MinAppDate,
                            SaveAsUserShowTemplate, SetAutoCropForGroupLayers, SupportVideoLayersForTemplate,
                            existed) &&
                 commitFolder(stage, target, staging.Root, existed);
        } catch (const std::exception& e) {
            fail(QString::fromLocal8Bit(e.what()));
            ok = false;
        }
        if (ok) syncPath(parent, O_RDONLY | O_DIRECTORY);
    }
    if (!ok)
        for (const QString& level : made)
            QDir().rmdir(level);
    return ok || failed();
}
