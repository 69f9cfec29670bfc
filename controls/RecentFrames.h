#pragma once
// The recently applied photo frames of the frame gallery (DlgGalleryFrames.h):
// at most 12 entries, most recent first, kept in Frames/Recents/ of the
// application-data folder as Recents.dat (UTF-16 LE with a byte-order mark,
// CR LF) beside one preview picture per entry named GetHashStr(entry) + ".png".
// The host slideshow program shares that folder, so the entry text keeps its
// form: the preset's Preset.dat relative to the program folder (backslashes),
// "||", the fill colour as a signed 32-bit decimal (-1: the preset's own),
// "||", the frame size, "||".

#include <QString>
#include <QStringList>

#include <cstdint>

// One decoded entry; the defaults are what a missing field keeps.
struct TRecentFrame {
    QString Preset;       // as stored: relative, backslashes
    int32_t Color32 = -1; // ARGB; -1 the preset's own fill colour
    int Size = 24;
};

class TRecentFrames {
public:
    static constexpr int kMaxCount = 12;

    // Most recent first; matching ignores case.
    QStringList RecentList;

    // Preset empty, colour -1, size 24 first; then the "||"-separated fields
    // that are there (the colour read as a 64-bit number kept as 32 bits).
    static TRecentFrame DecodeRecentStr(const QString& Str);
    static QString EncodeRecentStr(const QString& Preset, int32_t Color32, int Size);
    // Lower-case hexadecimal MD5 of the entry's characters as ASCII bytes
    // (any other character counts as "?").
    static QString GetHashStr(const QString& Str);
    // The full path of an entry's preset below ProgramFolder, empty when the
    // entry names none or climbs out of the program folder.
    static QString PresetPathOf(const TRecentFrame& Entry, const QString& ProgramFolder);

    // Nothing for an empty text; a known entry moves to the top, a new one is
    // inserted there; entries beyond 12 go.
    void AddRecentStr(const QString& Str);
    // Clears the list, then reads Folder/Recents.dat when it exists (and is
    // not over 1 MiB, far beyond twelve entries); silent.
    void LoadFromFolder(const QString& Folder);
    // Writes Folder/Recents.dat when the folder exists; false on a failure.
    bool SaveToFolder(const QString& Folder) const;
};
