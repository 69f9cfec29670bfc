#pragma once
// Media file names in documents: RelocateMediaPath turns the file a layer
// uses into the name the document stores, and ResolveMediaPath turns a stored
// name back into a file. Given a source list and a new-name list, relocation
// also collects the media: each file gets a short name beside the document
// and the pair is recorded for the caller to copy.
//
// Stored forms, all with "\" separators:
//   absolute            "\home\me\a.jpg" (this system), "C:\Photos\a.jpg" (older documents)
//   program folder      "\Resources\Textures\Wood.jpg"
//   collected           "3.jpg", "Images\Beach.jpg" (relative to the document's folder)
//   data string         begins with "*"; never converted as a whole
// "%ExePath%\..." and "%AppDataPath%\..." names are accepted when read.
//
// A stored name is outside input: relative and program-folder names never
// climb out of their folder nor resolve against the working folder, and a
// template's names (downloaded templates) are never opened as absolute names;
// only their file names are looked for in the template's folder.

#include <QString>

#include <QStringList>
class TElementDocXML;
class TProjectFile;
struct TSaveAsTemplateInfo;

// The check-folder rows: 0 the program folder; 1 the program folder and its
// particle textures. A new collected name is changed while a file of that
// name exists in a folder of the row; -1 checks nothing.
constexpr int kCheckRowNone = -1;
constexpr int kCheckRowProgram = 0;
constexpr int kCheckRowParticles = 1;

// The stored separators: "/" becomes "\"; data strings stay as they are.
QString ToStoredSeparators(const QString& Path);

// The stored name of a media file. Without ExportMedia and without both
// lists, the path itself (in stored separators). Otherwise, for an existing
// file: a program-folder file (or one of the host's application data that
// the program folder also has) as "\" + its path below the program folder;
// with both lists a collected name, recorded in them when the file is new
// (SourceFiles gets the path exactly as given, NewNames the name).
QString RelocateMediaPath(const QString& Path, bool ExportMedia, QStringList* SourceFiles, int Row,
                          QStringList* NewNames);

// In place: "Texture" and "Photo" of Element's child "BackgroundData".
void RelocateBackgroundPaths(TProjectFile& ProjectFile, TElementDocXML* Element, bool ExportMedia, int Row,
                             QStringList* SourceFiles, QStringList* NewNames);
// In place: "FN" of Element's child "EffectsCropData"; Info's non-empty
// FileNameReplace replaces it first.
void RelocateCropDataPath(TProjectFile& ProjectFile, TElementDocXML* Element, bool ExportMedia,
                          const TSaveAsTemplateInfo* Info, int Row, QStringList* SourceFiles,
                          QStringList* NewNames);
// In place: "FN" of "LayerMaskParams" / "MaskData", with the same replacement.
void RelocateMaskParamsPath(TProjectFile& ProjectFile, TElementDocXML* Element, bool ExportMedia,
                            const TSaveAsTemplateInfo* Info, int Row, QStringList* SourceFiles,
                            QStringList* NewNames);

// The file names inside data strings; each returns S unchanged unless
// ExportMedia or both lists are given, and when the string cannot be parsed.
QString RelocateImageDataString(const QString& S, bool ExportMedia, QStringList* SourceFiles, int Row,
                                QStringList* NewNames);
QString RelocateMaskDataString(const QString& S, bool ExportMedia, QStringList* SourceFiles, int Row,
                               QStringList* NewNames);
QString RelocateBackgroundDataString(const QString& S, bool ExportMedia, QStringList* SourceFiles, int Row,
                                     QStringList* NewNames);
QString RelocateTextDataString(const QString& S, bool ExportMedia, QStringList* SourceFiles, int Row,
                               QStringList* NewNames);
QString RelocateSlideAudioString(const QString& S, bool ExportMedia, QStringList* SourceFiles, int Row,
                                 QStringList* NewNames);
// The watermark string: each FileName of a root child TImageLayer.
QString RelocateWatermarkString(const QString& S, bool ExportMedia, QStringList* SourceFiles, int Row,
                                QStringList* NewNames);

// The file a stored name stands for, as an absolute path. Folder is the
// document's folder (trailing separator optional). Tries, in order, and takes
// the first existing file: the program folder (letter case of shipped content
// ignored); an absolute name as it stands (not for a template's names); the
// name below Folder; Folder + the file name; Folder + the name of the file's
// own folder + the file name. When none exists, this system's absolute name
// in the user's own project comes back in its native form (it can name only
// its own file, which may come back with its drive); any other name comes
// back empty: kept as stored it could find another file later (against the
// working folder, or in its stored form after a save and a reopen). Empty
// names and data strings come back unchanged.
// A template's names (IsTemplate, or TemplateNames for a template read for
// editing) reach only Folder and the program's content, links followed;
// anything else they find counts as nothing. In template mode the grey
// placeholder media become the language's "DoubleClick" picture or clip.
QString ResolveMediaPath(const QString& Folder, const QString& Stored, bool IsTemplate,
                         bool TemplateNames = false);

// A picture, mask or fill data string of a template with the file names
// inside resolved as a template's names (a crop file is dropped); other
// strings unchanged, an unreadable one empty.
QString ResolveTemplateDataString(const QString& S, const QString& Folder, bool IsTemplate);
// Whether File (links followed) lies in Folder or the program's content.
bool IsInTemplateReach(const QString& File, const QString& Folder);

void ResolveBackgroundPaths(TProjectFile& ProjectFile, TElementDocXML* Element, const QString& Folder,
                            bool IsTemplate, bool TemplateNames = false);
void ResolveCropDataPath(TProjectFile& ProjectFile, TElementDocXML* Element, const QString& Folder,
                         bool IsTemplate, bool TemplateNames = false);
void ResolveMaskParamsPath(TProjectFile& ProjectFile, TElementDocXML* Element, const QString& Folder,
                           bool IsTemplate, bool TemplateNames = false);
QString ResolveWatermarkString(const QString& S, const QString& Folder, bool IsTemplate,
                               bool TemplateNames = false);

// The grey placeholder media under the program folder.
QString GrayImagePlaceholder();
QString GrayVideoPlaceholder();
