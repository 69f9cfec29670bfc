// Saving a slide as a template folder. The folder changes only once every
// piece of the new template exists beside the old one: the document goes
// into the container's temporary file, the media and the preview are copied
// aside under prefixed names, and then the old pieces are moved aside, the
// new ones take their names and the document replaces Template.tmpfs. A
// failure anywhere puts the old pieces back, so a template is never left
// half old, half new; a folder made for a new template is removed again.
#include "ActionsTitles.h"

#include "DocumentFormat.h"
#include "ImageUtils.h"
#include "Numbers.h"
#include "ProjectWriter.h"
#include "Slide.h"
#include "TBitmap32.h"
#include "VeyAppDataUtils.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <exception>
#include <vector>

namespace {

bool allowed(TTemplateSaveStep step, const QString& target) {
    const auto& hook = TemplateSaveFaultHook();
    return !hook || hook(step, target);
}

bool renameOver(const QString& from, const QString& to) {
    if (!allowed(TTemplateSaveStep::Commit, to)) return false;
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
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

// One piece of the new template: its file made aside, the name it takes, and
// the old file moved out of its way (when there was one).
struct TPiece {
    QString Aside;
    QString Final;
    QString Backup;
    bool Committed = false;
};

class TTemplateTransaction {
public:
    explicit TTemplateTransaction(const QString& folder) : mFolder(folder) {
        // "00" + six hex digits: a prefix no stored name starts with.
        mPrefix = QStringLiteral("%1_").arg(uint32_t(Random(16777215)), 8, 16, QLatin1Char('0')).toUpper();
    }
    ~TTemplateTransaction() {
        if (!mDone) rollBack();
    }

    QString aside(const QString& name) const { return mFolder + mPrefix + name; }

    // Copies Source aside as the future Name.
    bool copyAside(const QString& source, const QString& name) {
        TPiece piece{aside(name), mFolder + name, QString(), false};
        mPieces.push_back(piece);
        if (!allowed(TTemplateSaveStep::CopyAside, piece.Final)) return false;
        QFile::remove(piece.Aside);
        return QFile::copy(source, piece.Aside);
    }
    // A file already written aside as the future Name.
    void addWritten(const QString& name) { mPieces.push_back({aside(name), mFolder + name, QString(), false}); }

    // Moves every old piece aside and every new one into its place.
    bool commit() {
        for (TPiece& piece : mPieces) {
            if (QFileInfo::exists(piece.Final)) {
                const QString backup = mFolder + mPrefix + QStringLiteral("old_") + QFileInfo(piece.Final).fileName();
                if (!renameOver(piece.Final, backup)) return false;
                piece.Backup = backup;
            }
            if (!renameOver(piece.Aside, piece.Final)) return false;
            piece.Committed = true;
        }
        return true;
    }
    // Keeps the new pieces and drops the old ones.
    void finish() {
        mDone = true;
        for (const TPiece& piece : mPieces)
            if (!piece.Backup.isEmpty()) QFile::remove(piece.Backup);
    }

private:
    void rollBack() {
        for (auto it = mPieces.rbegin(); it != mPieces.rend(); ++it) {
            if (it->Committed) QFile::remove(it->Final);
            else QFile::remove(it->Aside);
            if (!it->Backup.isEmpty())
                std::rename(QFile::encodeName(it->Backup).constData(), QFile::encodeName(it->Final).constData());
        }
    }

    QString mFolder;
    QString mPrefix;
    std::vector<TPiece> mPieces;
    bool mDone = false;
};

// Deletes every numbered file (name without extension a whole number) that
// is not one of the stored names, compared exactly: "0.JPG" is not "0.jpg".
void deleteStaleMedia(const QString& folder, const QStringList& names) {
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& file : files) {
        const QString base = QFileInfo(file).completeBaseName();
        bool numbered = !base.isEmpty();
        for (const QChar c : base)
            numbered = numbered && c.isDigit() && c.unicode() < 128;
        if (numbered && !names.contains(file)) QFile::remove(folder + file);
    }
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
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) return false;
    return true;
}

bool TActionsTitles::SaveAsTemplate(int GpuNum, TSlide* Slide, const QString& Name, bool IsTransitionTemplate,
                                    const TBitmap32* Preview, const QString& MinAppVer, const QString& MinAppDate,
                                    bool SaveAsUserShowTemplate, bool SetAutoCropForGroupLayers,
                                    bool SupportVideoLayersForTemplate) {
    if (!Slide || Name.isEmpty() || !AppDataManager) return false;
    QString folder;
    if (QFileInfo(Name).isFile()) {
        // An edited template is rewritten in place, but only one of the
        // user's templates: no file elsewhere is ever replaced.
        folder = withSlash(QFileInfo(Name).absolutePath());
        if (!IsUserTemplateFolder(folder)) return false;
    } else {
        if (!IsPlainTemplateName(Name)) return false;
        folder = AppDataManager->AppDirectory +
                 (IsTransitionTemplate ? UserTransitionsFolder() : UserSlidesFolder()) + Name + QLatin1Char('/');
    }
    const QStringList made = missingLevels(folder);
    if (!ForceFolders(folder)) return false;
    bool ok = false;
    {
        TTemplateTransaction transaction(folder);
        TProjectFile file;
        try {
            file.SetFileName(folder + QStringLiteral("Template.tmpfs"));
            if (!allowed(TTemplateSaveStep::Container, file.FileName())) throw EWriteError(QStringLiteral("refused"));
            file.OpenFile(false);
            TElementDocXML* root = file.AddElementXML(kTemplateRoot);
            QStringList sources, names;
            SaveSlideToXML(GpuNum, Slide, &file, root, false, false, &sources, &names, true, SaveAsUserShowTemplate,
                           SetAutoCropForGroupLayers, SupportVideoLayersForTemplate);
            file.WriteString(root, QStringLiteral("MinAppVer"), MinAppVer);
            file.WriteString(root, QStringLiteral("MinAppDate"), MinAppDate);

            bool copied = sources.size() == names.size();
            for (int i = 0; copied && i < sources.size(); ++i)
                copied = transaction.copyAside(sources[i], names[i]);
            // Collages show their own preview; the folder path tells them apart.
            const bool collage = (folder.toLower() + QLatin1Char('/')).contains(QLatin1String("/templates/collages/"));
            if (copied && Preview && !collage) {
                const QString previewName = QStringLiteral("Preview.jpg");
                transaction.addWritten(previewName);
                copied = allowed(TTemplateSaveStep::CopyAside, folder + previewName) &&
                         SaveBitmap32ToFile(Preview, transaction.aside(previewName));
            }
            if (copied && transaction.commit()) {
                file.FlushXML(); // the document replaces Template.tmpfs last
                transaction.finish();
                deleteStaleMedia(folder, names);
                ok = true;
            }
        } catch (const std::exception&) {
            ok = false;
        }
        // Without a flush this drops the temporary document.
        file.CloseFile();
    }
    if (!ok)
        for (const QString& level : made)
            QDir().rmdir(level);
    return ok;
}
