#pragma once
// Text files: language files, lists and logs, in whatever encoding they come.
//
// Reading recognises a UTF-16 LE byte-order mark, a UTF-8 byte-order mark, and
// otherwise decodes the bytes in the 8-bit code page of the language
// ("windows-1251" for Russian, "windows-1252" for western languages …).
// Writing gives UTF-16 LE with its mark, or UTF-8 with its mark (the mark
// keeps such a file from being read back in a code page), and replaces the
// file atomically.

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class TTextEncoding { teUtf16LE, teUtf8 };

// The 8-bit code page name for an interface language ("Russian", "English",
// "German" …; also ISO codes such as "ru"). Unknown languages give "windows-1252".
QString CodePageForLanguage(const QString& language);

// Decodes bytes as read from a file: by their mark, else in codePage (a name
// such as "windows-1251"; the empty name means "windows-1252").
QString DecodeText(const QByteArray& bytes, const QString& codePage = QString());

// Reads a whole text file; false when it cannot be read (text then empty).
bool ReadTextFile(const QString& fileName, QString* text, const QString& codePage = QString());
// The file's lines (CR LF, LF or CR end a line; no empty last line for a final break).
bool ReadTextLines(const QString& fileName, QStringList* lines, const QString& codePage = QString());

// Writes Bytes to fileName atomically: a temporary file beside it takes every
// byte and replaces the file only then. Any failure (a full disk included)
// leaves the old file as it was and no temporary behind.
bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes);

// Writes text atomically (temporary file renamed over the target).
bool WriteTextFile(const QString& fileName, const QString& text,
                   TTextEncoding encoding = TTextEncoding::teUtf8);
// Writes the lines, each followed by CR LF, the line end the readers of these
// files (and other programs sharing them) expect.
bool WriteTextLines(const QString& fileName, const QStringList& lines,
                    TTextEncoding encoding = TTextEncoding::teUtf8);
