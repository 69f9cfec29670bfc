#include "MediaPaths.h"

#include "BackgroundData.h"
#include "CommonUtils.h"
#include "DocumentFormat.h"
#include "EffectsAndCropData.h"
#include "Localization.h"
#include "MaskData.h"
#include "ProductNames.h"
#include "ProgramFolder.h"
#include "SimploXML.h"
#include "SlideAudio.h"
#include "SourceDataUtils.h"
#include "StoredPaths.h"
#include "TemplateInfo.h"
#include "TextData.h"
#include "TimeLineModel.h"
#include "VeyAppDataUtils.h"
#include "VeyFilesUtils.h"
#include "VeyProjectFile.h"

#include <QFileInfo>
#include <QStringList>

#include <array>

namespace {

const QString kGrayImageName = QStringLiteral("gray_image_pictavio_pro.jpg");
const QString kGrayVideoName = QStringLiteral("gray_video_pictavio_pro.avi");

// The folders of each check row, relative to the program folder.
const std::array<QStringList, 2>& CheckFolders() {
    static const std::array<QStringList, 2> rows{
        QStringList{QString()},
        QStringList{QString(), QStringLiteral("Resources\\Particles\\Textures\\")},
    };
    return rows;
}

bool ShippedFileExists(const QString& storedRelative) {
    return !FindCaseInsensitive(ProgramFolder(), storedRelative).isEmpty();
}

// The extension with its dot, taken from the last name of the path.
QString ExtensionOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? QString() : name.mid(dot);
}

bool ContainsIgnoringCase(const QStringList& list, const QString& value) {
    return list.contains(value, Qt::CaseInsensitive);
}

// A collected name that is new: its number, or under export its kind's
// folder and its own name made unique; then moved off program-folder files
// of the check row.
QString NewCollectedName(const QString& path, int index, bool exportMedia, int row,
                         const QStringList& newNames) {
    const QString ext = ExtensionOf(path);
    QString base = QString::number(index);
    QString result = base + ext;
    if (exportMedia) {
        const QString kind = IsImageFile(path)   ? QStringLiteral("Images")
                             : IsVideoFile(path) ? QStringLiteral("Videos")
                             : IsAudioFile(path) ? QStringLiteral("Audio")
                                                 : QStringLiteral("Others");
        const QString fileName = QFileInfo(path).fileName();
        const QString stem = fileName.left(fileName.size() - ext.size());
        base = kind + QLatin1Char('\\') + stem;
        result = base + ext;
        // Whole names, letter case ignored: the exported folder may be copied
        // to a file system that ignores case.
        for (int n = 2; ContainsIgnoringCase(newNames, result); ++n) {
            base = kind + QLatin1Char('\\') + stem + QStringLiteral(" (%1)").arg(n);
            result = base + ext;
        }
    }
    if (row >= 0 && row < int(CheckFolders().size())) {
        // A name moved off a program file must not land on a name given
        // before: two files would be copied to one.
        int m = 1;
        for (const QString& folder : CheckFolders()[size_t(row)])
            while (ShippedFileExists(folder + result) || ContainsIgnoringCase(newNames, result))
                result = base + QStringLiteral(" (%1)").arg(m++) + ext;
    }
    return result;
}

bool Collecting(bool exportMedia, const QStringList* sourceFiles, const QStringList* newNames) {
    return exportMedia || (sourceFiles && newNames);
}

// The text of Element's first child Key (letter case ignored), converted in place.
template <typename F> void ConvertChildText(TElementDocXML* element, const QString& key, F convert) {
    if (TElementDocXML* child = NthChildCI(element, key, 0)) child->SetText(convert(child->Text()));
}

TElementDocXML* MaskParamsData(TProjectFile& pf, TElementDocXML* element) {
    TElementDocXML* params = element ? pf.GetElementXML(QStringLiteral("LayerMaskParams"), element) : nullptr;
    return params ? pf.GetElementXML(QStringLiteral("MaskData"), params) : nullptr;
}

// The watermark string's picture file names, each converted.
template <typename F> QString ConvertWatermark(const QString& s, F convert) {
    if (s.isEmpty()) return s;
    try {
        TSimploXML xml;
        if (!xml.LoadFromString(UnescapeTextLayerXml(s)) || !xml.Root()) return s;
        for (TElementDocXML* layer : xml.Root()->ElementsByName(QStringLiteral("TImageLayer")))
            for (TElementDocXML* file : layer->ElementsByName(QStringLiteral("FileName")))
                file->SetText(convert(file->Text()));
        return EscapeLayerXml(xml.AsString());
    } catch (const std::exception&) {
        return s;
    }
}

// The last name of a stored path and the folder name before it, either separator.
void SplitStoredName(const QString& stored, QString& folderName, QString& fileName) {
    QString s = stored;
    s.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const qsizetype cut = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char(':')));
    fileName = s.mid(cut + 1);
    const QString before = cut > 0 ? s.left(cut) : QString();
    const qsizetype cut2 =
        std::max(before.lastIndexOf(QLatin1Char('\\')), before.lastIndexOf(QLatin1Char(':')));
    folderName = before.mid(cut2 + 1);
}

bool IsPlainName(const QString& name) {
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..");
}

bool IsExistingFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString WithSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
    QString f = folder;
    if (f.endsWith(QLatin1Char('\\'))) f.chop(1);
    return f + QLatin1Char('/');
}

bool IsAbsoluteFile(const QString& path) {
    return IsExistingFile(path) && QFileInfo(path).isAbsolute();
}

// Whether a file, its links followed, lies in a folder (names compared
// exactly: on this system "T" and "t" are two folders).
bool RealPathIsIn(const QString& realFile, const QString& folder) {
    if (folder.isEmpty()) return false;
    const QString base = QFileInfo(folder).canonicalFilePath();
    if (base.isEmpty()) return false;
    return realFile == base ||
           realFile.startsWith(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
}

// The existing file a stored name finds, always an absolute path; empty when
// it finds none. A template's names are never taken as absolute names.
QString FindStoredFile(const QString& folder, const QString& stored, bool templateNames) {
    QString s = stored;
    s.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // "%ExePath%\..." and "%AppDataPath%\...": expanded, never climbing out.
    if (s.startsWith(QLatin1Char('%'))) {
        const QString native = StoredToNative(s);
        if (IsAbsoluteFile(native)) return native;
    }
    const bool driveOrShare = s.contains(QLatin1Char(':')) || s.startsWith(QStringLiteral("\\\\"));
    const bool leading = s.startsWith(QLatin1Char('\\')) && !driveOrShare;
    if (leading) {
        const QString below = s.mid(1);
        QString joined;
        if (JoinStoredRelative(ProgramFolder(), below, &joined) && IsAbsoluteFile(joined)) return joined;
        const QString found = FindCaseInsensitive(ProgramFolder(), below);
        if (IsAbsoluteFile(found)) return found;
        // This system's own absolute name; a template's is never opened as it stands.
        if (!templateNames) {
            QString absolute = s;
            absolute.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (IsAbsoluteFile(absolute)) return absolute;
        }
    }
    // Relative names resolve against the document's folder only, never
    // against the working folder.
    const QString docFolder = WithSlash(folder);
    if (docFolder.isEmpty() || !QFileInfo(docFolder).isAbsolute()) return QString();
    if (!leading && !driveOrShare && !s.startsWith(QLatin1Char('%'))) {
        QString joined;
        if (JoinStoredRelative(docFolder, s, &joined) && IsAbsoluteFile(joined)) return joined;
    }
    QString folderName, fileName;
    SplitStoredName(s, folderName, fileName);
    if (!IsPlainName(fileName)) return QString();
    if (IsAbsoluteFile(docFolder + fileName)) return docFolder + fileName;
    if (IsPlainName(folderName) && !folderName.startsWith(QLatin1Char('%')) &&
        IsAbsoluteFile(docFolder + folderName + QLatin1Char('/') + fileName))
        return docFolder + folderName + QLatin1Char('/') + fileName;
    return QString();
}

// The native form of a stored name written as this system's absolute path
// ("\home\me\a.jpg"); empty for any other name (relative, a drive or share,
// "%ExePath%").
QString OwnAbsoluteName(const QString& stored) {
    QString s = stored;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!s.startsWith(QLatin1Char('/')) || s.startsWith(QStringLiteral("//")) || s.contains(QLatin1Char(':')))
        return QString();
    return s;
}

} // namespace

QString GrayImagePlaceholder() {
    return ProgramFolder() + QStringLiteral("Resources/") + kGrayImageName;
}
QString GrayVideoPlaceholder() {
    return ProgramFolder() + QStringLiteral("Resources/") + kGrayVideoName;
}

QString ToStoredSeparators(const QString& Path) {
    if (Path.startsWith(QLatin1Char('*'))) return Path;
    QString s = Path;
    s.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return s;
}

QString RelocateMediaPath(const QString& Path, bool ExportMedia, QStringList* SourceFiles, int Row,
                          QStringList* NewNames) {
    // Only an absolute name is a file to collect: a relative one would name
    // whatever the working folder holds under it.
    if (!Collecting(ExportMedia, SourceFiles, NewNames) || !IsAbsoluteFile(Path))
        return ToStoredSeparators(Path);
    const QString programFolder = ProgramFolder();
    QString path = Path;
    // The host's application data that the program also ships is stored as
    // the program's own file.
    const QString appData = GetAppDataFolder(CompanyName, ProductKeyName);
    if (!appData.isEmpty() && path.startsWith(appData)) {
        const QString inProgram = programFolder + path.mid(appData.size());
        if (IsExistingFile(inProgram)) path = inProgram;
    }
    if (path.startsWith(programFolder))
        return QLatin1Char('\\') + ToStoredSeparators(path.mid(programFolder.size()));
    if (!SourceFiles || !NewNames) return ToStoredSeparators(Path);
    // The real path, compared exactly: the caller copies from it, and two
    // files differing only in letter case are two files here.
    const qsizetype known = SourceFiles->indexOf(Path);
    if (known >= 0 && known < NewNames->size()) return NewNames->at(known);
    SourceFiles->append(Path);
    const QString result = NewCollectedName(Path, int(SourceFiles->size() - 1), ExportMedia, Row, *NewNames);
    NewNames->append(result);
    return result;
}

void RelocateBackgroundPaths(TProjectFile& ProjectFile, TElementDocXML* Element, bool ExportMedia, int Row,
                             QStringList* SourceFiles, QStringList* NewNames) {
    TElementDocXML* data =
        Element ? ProjectFile.GetElementXML(QStringLiteral("BackgroundData"), Element) : nullptr;
    if (!data) return;
    const auto relocate = [&](const QString& s) {
        return RelocateMediaPath(s, ExportMedia, SourceFiles, Row, NewNames);
    };
    ConvertChildText(data, QStringLiteral("Texture"), relocate);
    ConvertChildText(data, QStringLiteral("Photo"), relocate);
}

void RelocateCropDataPath(TProjectFile& ProjectFile, TElementDocXML* Element, bool ExportMedia,
                          const TSaveAsTemplateInfo* Info, int Row, QStringList* SourceFiles,
                          QStringList* NewNames) {
    TElementDocXML* data =
        Element ? ProjectFile.GetElementXML(QStringLiteral("EffectsCropData"), Element) : nullptr;
    if (!data) return;
    ConvertChildText(data, QStringLiteral("FN"), [&](const QString& s) {
        const QString file = Info && !Info->FileNameReplace.isEmpty() ? Info->FileNameReplace : s;
        return RelocateMediaPath(file, ExportMedia, SourceFiles, Row, NewNames);
    });
}

void RelocateMaskParamsPath(TProjectFile& ProjectFile, TElementDocXML* Element, bool ExportMedia,
                            const TSaveAsTemplateInfo* Info, int Row, QStringList* SourceFiles,
                            QStringList* NewNames) {
    ConvertChildText(MaskParamsData(ProjectFile, Element), QStringLiteral("FN"), [&](const QString& s) {
        const QString file = Info && !Info->FileNameReplace.isEmpty() ? Info->FileNameReplace : s;
        return RelocateMediaPath(file, ExportMedia, SourceFiles, Row, NewNames);
    });
}

QString RelocateImageDataString(const QString& S, bool ExportMedia, QStringList* SourceFiles, int Row,
                                QStringList* NewNames) {
    if (!Collecting(ExportMedia, SourceFiles, NewNames) || !S.startsWith(kImageMarker)) return S;
    TEffectsAndCropData data;
    if (!data.LoadFromString(S)) return S;
    data.FileName = RelocateMediaPath(data.FileName, ExportMedia, SourceFiles, Row, NewNames);
    data.CropFileName.clear();
    return data.SaveToString();
}

QString RelocateMaskDataString(const QString& S, bool ExportMedia, QStringList* SourceFiles, int Row,
                               QStringList* NewNames) {
    if (!Collecting(ExportMedia, SourceFiles, NewNames) || !S.startsWith(kMaskMarker)) return S;
    TMaskData data;
    if (!data.LoadFromString(S)) return S;
    data.FileName = RelocateMediaPath(data.FileName, ExportMedia, SourceFiles, Row, NewNames);
    return data.SaveToString();
}

QString RelocateBackgroundDataString(const QString& S, bool ExportMedia, QStringList* SourceFiles, int Row,
                                     QStringList* NewNames) {
    if (!Collecting(ExportMedia, SourceFiles, NewNames) || !S.startsWith(kBackgroundMarker)) return S;
    TBackgroundData data;
    if (!data.LoadFromString(S)) return S;
    data.TextureFile = RelocateMediaPath(data.TextureFile, ExportMedia, SourceFiles, Row, NewNames);
    data.PhotoFile = RelocateMediaPath(data.PhotoFile, ExportMedia, SourceFiles, Row, NewNames);
    return data.SaveToString();
}

QString RelocateTextDataString(const QString& S, bool ExportMedia, QStringList* SourceFiles, int Row,
                               QStringList* NewNames) {
    if (!Collecting(ExportMedia, SourceFiles, NewNames) || S.isEmpty()) return S;
    try {
        TTextData data;
        if (!data.LoadFromString(S)) return S;
        data.SetFillTextureName(
            RelocateMediaPath(data.FillTextureName(), ExportMedia, SourceFiles, Row, NewNames));
        return data.SaveToString();
    } catch (const std::exception&) {
        return S;
    }
}

QString RelocateSlideAudioString(const QString& S, bool ExportMedia, QStringList* SourceFiles, int Row,
                                 QStringList* NewNames) {
    if (!Collecting(ExportMedia, SourceFiles, NewNames) || S.isEmpty()) return S;
    try {
        TSlideAudio audio;
        audio.LoadFromString(S);
        audio.SlideTrack->FileName =
            RelocateMediaPath(audio.SlideTrack->FileName, ExportMedia, SourceFiles, Row, NewNames);
        audio.TransitionTrack->FileName =
            RelocateMediaPath(audio.TransitionTrack->FileName, ExportMedia, SourceFiles, Row, NewNames);
        return audio.SaveToString();
    } catch (const std::exception&) {
        return S;
    }
}

QString RelocateWatermarkString(const QString& S, bool ExportMedia, QStringList* SourceFiles, int Row,
                                QStringList* NewNames) {
    if (!Collecting(ExportMedia, SourceFiles, NewNames)) return S;
    return ConvertWatermark(
        S, [&](const QString& f) { return RelocateMediaPath(f, ExportMedia, SourceFiles, Row, NewNames); });
}

QString ResolveMediaPath(const QString& Folder, const QString& Stored, bool IsTemplate, bool TemplateNames) {
    if (Stored.isEmpty() || Stored.startsWith(QLatin1Char('*'))) return Stored;
    const bool confined = IsTemplate || TemplateNames;
    // A relative name that finds nothing, or any name that finds only
    // something out of its reach, names nothing: kept as stored it could find
    // another file later (after a save and a reopen, or against another folder).
    QString result = FindStoredFile(Folder, Stored, confined);
    if (confined && !result.isEmpty() && !IsInTemplateReach(result, Folder)) result.clear();
    // This system's absolute name in the user's own project can only ever name
    // its own file: while that file is away (an unplugged drive) the name is
    // kept, the layer shows its placeholder, and a save writes it back as it was.
    if (result.isEmpty() && !confined) result = OwnAbsoluteName(Stored);
    if (IsTemplate) {
        QString folderName, fileName;
        SplitStoredName(result.isEmpty() ? Stored : result, folderName, fileName);
        if (fileName.compare(kGrayImageName, Qt::CaseInsensitive) == 0)
            result = GetLangImagesPath() + QStringLiteral("DoubleClick.jpg");
        else if (fileName.compare(kGrayVideoName, Qt::CaseInsensitive) == 0)
            result = GetLangImagesPath() + QStringLiteral("DoubleClick.avi");
    }
    return result;
}

QString ResolveTemplateDataString(const QString& S, const QString& Folder, bool IsTemplate) {
    const auto resolve = [&](const QString& name) {
        return ResolveMediaPath(Folder, name, IsTemplate, true);
    };
    if (S.startsWith(kImageMarker)) {
        TEffectsAndCropData data;
        if (!data.LoadFromString(S)) return QString();
        data.FileName = resolve(data.FileName);
        // A template's crop file is never opened: it is made anew.
        data.CropFileName.clear();
        return data.SaveToString();
    }
    if (S.startsWith(kMaskMarker)) {
        TMaskData data;
        if (!data.LoadFromString(S)) return QString();
        data.FileName = resolve(data.FileName);
        return data.SaveToString();
    }
    if (S.startsWith(kBackgroundMarker)) {
        TBackgroundData data;
        if (!data.LoadFromString(S)) return QString();
        data.TextureFile = resolve(data.TextureFile);
        data.PhotoFile = resolve(data.PhotoFile);
        if (!data.MaskFile.isEmpty() && !IsInTemplateReach(data.MaskFile, Folder)) data.MaskFile.clear();
        return data.SaveToString();
    }
    return S;
}

bool IsInTemplateReach(const QString& File, const QString& Folder) {
    // A link inside the folder that points elsewhere counts as elsewhere.
    const QString real = QFileInfo(File).canonicalFilePath();
    return !real.isEmpty() && (RealPathIsIn(real, Folder) || RealPathIsIn(real, ProgramFolder()));
}

void ResolveBackgroundPaths(TProjectFile& ProjectFile, TElementDocXML* Element, const QString& Folder,
                            bool IsTemplate, bool TemplateNames) {
    TElementDocXML* data =
        Element ? ProjectFile.GetElementXML(QStringLiteral("BackgroundData"), Element) : nullptr;
    if (!data) return;
    const auto resolve = [&](const QString& s) {
        return ResolveMediaPath(Folder, s, IsTemplate, TemplateNames);
    };
    ConvertChildText(data, QStringLiteral("Texture"), resolve);
    ConvertChildText(data, QStringLiteral("Photo"), resolve);
}

void ResolveCropDataPath(TProjectFile& ProjectFile, TElementDocXML* Element, const QString& Folder,
                         bool IsTemplate, bool TemplateNames) {
    TElementDocXML* data =
        Element ? ProjectFile.GetElementXML(QStringLiteral("EffectsCropData"), Element) : nullptr;
    ConvertChildText(data, QStringLiteral("FN"), [&](const QString& s) {
        return ResolveMediaPath(Folder, s, IsTemplate, TemplateNames);
    });
}

void ResolveMaskParamsPath(TProjectFile& ProjectFile, TElementDocXML* Element, const QString& Folder,
                           bool IsTemplate, bool TemplateNames) {
    ConvertChildText(MaskParamsData(ProjectFile, Element), QStringLiteral("FN"), [&](const QString& s) {
        return ResolveMediaPath(Folder, s, IsTemplate, TemplateNames);
    });
}

QString ResolveWatermarkString(const QString& S, const QString& Folder, bool IsTemplate, bool TemplateNames) {
    return ConvertWatermark(
        S, [&](const QString& f) { return ResolveMediaPath(Folder, f, IsTemplate, TemplateNames); });
}
