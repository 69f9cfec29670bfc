/*
 * Keeps a short list of recently used frames as encoded text, and turns single entries into their
 * fields, a hash name or a full path. A load replaces the list, each use moves or inserts an entry
 * at the top, and a save writes the list back in the same order.
 */
#include "RecentFrames.h"

#include "StoredPaths.h"
#include "TextFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {
const QString kSeparator = QStringLiteral("||");
const QString kRecentsFile = QStringLiteral("Recents.dat");
constexpr qint64 kMaxFileBytes = 1 << 20;
} // namespace

TRecentFrame TRecentFrames::DecodeRecentStr(const QString& Str) {
    TRecentFrame entry;
    QString text = Str;
    text.replace(kSeparator, QStringLiteral("\n"));
    if (text.isEmpty()) return entry;
    // "A||-1||24||" gives "A", "-1", "24" and an empty last part from the closing separator, which
    // is ignored.
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 0) entry.Preset = lines[0];
    if (lines.size() > 1) {
        bool ok = false;
        const qlonglong colour = lines[1].trimmed().toLongLong(&ok);
        // Keeps the low 32 bits, so a colour stored unsigned as 4294967295 also reads as -1.
        if (ok) entry.Color32 = int32_t(uint32_t(quint64(colour)));
    }
    if (lines.size() > 2) {
        bool ok = false;
        const int size = lines[2].trimmed().toInt(&ok);
        if (ok) entry.Size = size;
    }
    return entry;
}

QString TRecentFrames::EncodeRecentStr(const QString& Preset, int32_t Color32, int Size) {
    return Preset + kSeparator + QString::number(Color32) + kSeparator + QString::number(Size) + kSeparator;
}

QString TRecentFrames::GetHashStr(const QString& Str) {
    QByteArray bytes;
    bytes.reserve(Str.size());
    for (const QChar c : Str)
        bytes.append(c.unicode() < 128 ? char(c.unicode()) : '?');
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString TRecentFrames::PresetPathOf(const TRecentFrame& Entry, const QString& ProgramFolder) {
    QString path;
    if (Entry.Preset.trimmed().isEmpty() || !JoinStoredRelative(ProgramFolder, Entry.Preset, &path))
        return {};
    return path;
}

void TRecentFrames::AddRecentStr(const QString& Str) {
    if (Str.isEmpty()) return;
    qsizetype at = -1;
    for (qsizetype i = 0; i < RecentList.size() && at < 0; ++i)
        if (RecentList[i].compare(Str, Qt::CaseInsensitive) == 0) at = i;
    if (at >= 0)
        RecentList.move(at, 0);
    else
        RecentList.insert(0, Str);
    while (RecentList.size() > kMaxCount)
        RecentList.removeLast();
}

void TRecentFrames::LoadFromFolder(const QString& Folder) {
    // Cleared before any check, so a missing, oversized or unreadable file leaves an empty list.
    RecentList.clear();
    const QString file = QDir(Folder).filePath(kRecentsFile);
    if (Folder.isEmpty() || !QFileInfo(file).isFile()) return;
    // Twelve short lines: a file far larger is not ours (read nothing).
    if (QFileInfo(file).size() > kMaxFileBytes) return;
    QStringList lines;
    if (!ReadTextLines(file, &lines)) return;
    // The count is not limited here; the next AddRecentStr trims a longer list.
    for (const QString& line : lines)
        if (!line.isEmpty()) RecentList << line;
}

bool TRecentFrames::SaveToFolder(const QString& Folder) const {
    // The folder is not created here; a missing one is reported as a failure.
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir()) return false;
    return WriteTextLines(QDir(Folder).filePath(kRecentsFile), RecentList, TTextEncoding::teUtf16LE);
}
