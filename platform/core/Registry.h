#pragma once
// Per-user settings: a tree of keys holding typed values.
//
// Key paths are backslash-separated ("\Software\VEY Software\PictavioPRO" …)
// and, like value names, compared without regard to letter case, so a path
// spelt differently by another caller still finds its values. Everything is kept in one JSON file under the
// XDG config folder ("VEY Software/Registry.json").
//
// Every change is written at once: under a lock file (and a process-wide
// mutex) the file is read again, the one change is applied to what is on disk
// and the result replaces the file atomically. So two programs (or threads)
// writing different values never lose each other's values. A damaged file is
// set aside under a new name with a warning; the settings start empty. A file
// that exists but cannot be read is never written over: writes then raise.
// A change that cannot be saved (a full disk, a file that cannot be read or
// stays locked) leaves the file as it was and raises ESettingsWriteError; the
// first of a run of failures is told to the handler set with
// SetSettingsWriteFailureHandler.
//
// The file is parsed once and kept in memory; a change updates that copy as
// it saves. Every lookup first compares the file's inode, size and times with
// those of the copy, so a save by another program is read at the next lookup.
//
// Reading a value that is missing or of another type raises ERegistryException
// rather than inventing a default; callers test ValueExists or catch.

#include "Exception.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

WC_DECLARE_EXCEPTION(ERegistryException, Exception)
// A change that could not be saved: the file keeps its earlier content.
WC_DECLARE_EXCEPTION(ESettingsWriteError, ERegistryException)

// Called with the file's name when a settings save fails after the last one
// succeeded (so once for a run of failures, such as every save while the disk
// is full), on the thread that saved, after the store's locks are let go.
void SetSettingsWriteFailureHandler(std::function<void(const QString& FileName)> Handler);

enum class TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

class TRegistry {
public:
    TRegistry() = default;

    // Opens a key; a path starting with "\" is absolute, any other path is
    // relative to the open key. With canCreate missing keys are created.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key) { return OpenKey(key, false); }
    void CloseKey();
    // The open key without leading backslash; empty when none is open.
    QString CurrentPath() const { return mCurrentPath; }
    bool HasCurrentKey() const { return mOpen; }

    bool KeyExists(const QString& key) const;
    // Deletes the key with all its sub-keys.
    bool DeleteKey(const QString& key);
    bool ValueExists(const QString& name) const;
    bool DeleteValue(const QString& name);
    TRegDataType GetDataType(const QString& name) const;
    QStringList GetValueNames() const;
    QStringList GetKeyNames() const;

    int ReadInteger(const QString& name) const;
    void WriteInteger(const QString& name, int value);
    QString ReadString(const QString& name) const;
    void WriteString(const QString& name, const QString& value);
    // Stored as an integer 0 or 1.
    bool ReadBool(const QString& name) const;
    void WriteBool(const QString& name, bool value);
    // Stored as 8 bytes of binary data (IEEE double, little-endian).
    double ReadFloat(const QString& name) const;
    void WriteFloat(const QString& name, double value);
    // A date and time: a binary double counting days since 1899-12-30 (local time).
    QDateTime ReadDateTime(const QString& name) const;
    void WriteDateTime(const QString& name, const QDateTime& value);
    QByteArray ReadBinaryData(const QString& name) const;
    void WriteBinaryData(const QString& name, const QByteArray& value);

    // The settings file in use.
    static QString StoreFileName();

private:
    QString resolve(const QString& key) const;
    void requireOpen() const;

    bool mOpen = false;
    QString mCurrentPath;
};

// Dates as the settings and documents store them: days since 1899-12-30, the
// fraction being the time of day (see DateTimeToDays for dates before it).
double DateTimeToDays(const QDateTime& value);
QDateTime DaysToDateTime(double days);
