// The part every build-time generator shares: the start of its main (the
// offscreen platform, the application, the argument check) and the writing
// of its files, each failure told on stderr and counted, so one bad file
// fails the build step without hiding the others.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QImage;

namespace wcgen {

// Runs Body with the ArgCount arguments the generator was called with, after
// making the application on the offscreen platform (a build machine has no
// display). A wrong count prints "usage: <Name> <Usage>" and returns 2. An
// exception out of Body is told and counted. Returns 1 when Body returned
// non-zero or any failure was counted, else 0.
int RunGenerator(int argc, char** argv, const char* Name, const char* Usage, int ArgCount,
                 const std::function<int(const QStringList& Args)>& Body);

// Prints "<Name>: <What>" on stderr and counts it as a failure.
void Fail(const QString& What);
int FailureCount();

// The program folder named by an argument: absolute, ending in '/'.
QString FolderArgument(const QString& Argument);

// Makes Path with its parents; a failure is told as "cannot make <Path>".
bool MakeFolder(const QString& Path);

// Writes File (its folder made first) in Format (nullptr: by the file's
// ending) at Quality (-1: the format's default); a failure is told as
// "cannot write <File>".
bool SaveImage(const QImage& Image, const QString& File, const char* Format = nullptr, int Quality = -1);
bool SaveBytes(const QByteArray& Bytes, const QString& File);

// The interface languages by the names shipped content keys its names with.
inline constexpr int kLanguageCount = 10;
inline constexpr const char* kLanguageNames[kLanguageCount] = {
    "English", "French", "German", "Italian", "Polish", "Russian", "Spanish", "Czech", "Dutch", "Portuguese"};
// A name in every language, in the order of kLanguageNames.
using TNames = std::array<QString, kLanguageCount>;
// Key=<English name> and Key-<Language>=<name> for every language: the
// English one also stands as the plain key, read under a language the
// content lacks.
QStringList NamedLines(const QString& Key, const TNames& Names);

} // namespace wcgen
