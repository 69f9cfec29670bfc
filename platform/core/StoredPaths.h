#pragma once
// Paths as documents, templates, data strings and presets store them, and the
// native paths of this system.
//
// Stored form: backslashes as separators and, at the start, the placeholders
// "%ExePath%" (the program folder) and "%AppDataPath%" (the per-user
// application-data folder), followed by a relative path. Native form: "/"
// separators, absolute where the stored path was anchored.
//
// A stored path that climbs out of the folder it is anchored to ("..") is
// refused: stored data comes from downloaded templates and user files and must
// not reach files outside the program's own folders.

#include <QString>

// The folder "%AppDataPath%" stands for (empty until the start-up sets it).
void SetAppDataPathBase(const QString& folder);
QString AppDataPathBase();
// The folder "%ExePath%" stands for: the program folder, without trailing "/".
QString ExePathBase();

// Whether path lies in folder: equal to it, or continuing with a separator
// after it (so "C:\P" holds "C:\P\a" but not "C:\PX\a"); letter case ignored,
// "/" and "\" both separate.
bool PathIsUnder(const QString& path, const QString& folder);

// Joins a stored relative path to base. False when the relative path is
// absolute or climbs above base; *result is then untouched. A trailing
// separator of the relative path is kept.
bool JoinStoredRelative(const QString& base, const QString& storedRelative, QString* result);

// Stored form to native: placeholders expanded, backslashes to "/". A path
// anchored to a placeholder that climbs out of its folder, or to one whose
// folder is not set, gives the empty string. Other paths keep their letters and only change separators.
QString StoredToNative(const QString& stored);
// Native form to stored: a leading program folder or application-data folder
// (whole folder names only) becomes its placeholder; separators become "\".
QString NativeToStored(const QString& native);

// Finds shipped content by a relative path without regard to letter case:
// stored data spells names freely ("Resources\Shaders\VertexBlur.dat" must
// find resources/shaders/vertexblur.dat). An exact match is preferred.
// Returns the native path of the file or folder found, or the empty string.
QString FindCaseInsensitive(const QString& base, const QString& storedRelative);

// While one lives, FindCaseInsensitive on this thread lists each folder once
// and answers later look-ups in it from that listing: a document names
// hundreds of files whose exact path is missing, and each would otherwise
// list the same folder again. For a span in which the folders do not change
// (the reading of one document). Scopes nest; the outermost one forgets.
class TFolderListingScope {
public:
    TFolderListingScope();
    ~TFolderListingScope();
    TFolderListingScope(const TFolderListingScope&) = delete;
    TFolderListingScope& operator=(const TFolderListingScope&) = delete;

private:
    bool mOutermost;
};
