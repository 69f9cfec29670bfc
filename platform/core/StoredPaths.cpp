/*
 * Translates between stored and native paths and finds files whose letter case differs from the
 * stored spelling. StoredToNative hands the text after a placeholder to JoinStoredRelative, which,
 * like FindCaseInsensitive, has relativeParts resolve the dots by text alone. NativeToStored goes
 * the other way by testing prefixes. The application-data base is shared by all threads under
 * baseLock, while the folder listings belong to one thread and last as long as its outermost
 * TFolderListingScope.
 */
#include "StoredPaths.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <mutex>

namespace {

std::mutex baseLock;
QString appDataBase;

QString withoutTrailingSeparator(QString folder) {
    // The size test keeps the root: "/a//" becomes "/a", but "/" stays "/".
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

bool isSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

QString toNativeSeparators(QString path) {
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// Splits a relative stored path into its names; false when it leaves its base.
bool relativeParts(const QString& relative, QStringList* parts) {
    // A leading separator ("%ExePath%\Res" leaves one after the placeholder)
    // still means relative to the base.
    if (relative.size() >= 2 && relative.at(1) == QLatin1Char(':')) return false; // drive letter
    QStringList result;
    for (const QString& part : toNativeSeparators(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            // "a/../b" gives just "b", but in "a/../../b" the second ".." finds the list empty and
            // the path is refused.
            if (result.isEmpty()) return false;
            result.removeLast();
            continue;
        }
        result << part;
    }
    *parts = result;
    return true;
}

const QString kExePath = QStringLiteral("%ExePath%");
const QString kAppDataPath = QStringLiteral("%AppDataPath%");

} // namespace

void SetAppDataPathBase(const QString& folder) {
    std::lock_guard<std::mutex> guard(baseLock);
    appDataBase = folder.isEmpty() ? QString() : withoutTrailingSeparator(toNativeSeparators(folder));
}

QString AppDataPathBase() {
    std::lock_guard<std::mutex> guard(baseLock);
    // The copy is made before guard lets go, so a caller never reads the string while
    // SetAppDataPathBase replaces it.
    return appDataBase;
}

QString ExePathBase() {
    return withoutTrailingSeparator(ProgramFolder());
}

bool PathIsUnder(const QString& path, const QString& folder) {
    const QString base = withoutTrailingSeparator(folder);
    if (base.isEmpty() || !path.startsWith(base, Qt::CaseInsensitive)) return false;
    if (path.size() == base.size()) return true;
    // The second test is for the root: with base "/" and path "/a" the separator is already part
    // of the base, and the next character is "a".
    return isSeparator(path.at(base.size())) || isSeparator(base.back());
}

bool JoinStoredRelative(const QString& base, const QString& storedRelative, QString* result) {
    QStringList parts;
    // Must come before the split, which skips empty parts and would turn "//server/x" into the
    // plain relative path "server/x".
    if (storedRelative.startsWith(QLatin1String("\\\\")) || storedRelative.startsWith(QLatin1String("//")))
        return false; // network share
    if (!relativeParts(storedRelative, &parts)) return false;
    QString joined = withoutTrailingSeparator(toNativeSeparators(base));
    for (const QString& part : parts)
        joined += QLatin1Char('/') + part;
    // A stored folder ("…\Transitions\") stays a folder: callers append names to it.
    if (!parts.isEmpty() && !storedRelative.isEmpty() && isSeparator(storedRelative.back()))
        joined += QLatin1Char('/');
    if (result) *result = joined;
    return true;
}

QString StoredToNative(const QString& stored) {
    for (const auto& [placeholder, base] :
         {std::pair{kExePath, ExePathBase()}, std::pair{kAppDataPath, AppDataPathBase()}}) {
        if (!stored.startsWith(placeholder)) continue;
        // A placeholder whose folder is not set yet names no file: joining it
        // to nothing would point at the root of the file system.
        if (base.isEmpty()) return {};
        QString result;
        // With base "/opt/p", "%ExePath%\Res\a.dat" passes on "\Res\a.dat" and gives
        // "/opt/p/Res/a.dat".
        if (!JoinStoredRelative(base, stored.mid(placeholder.size()), &result)) return {};
        return result;
    }
    return toNativeSeparators(stored);
}

QString NativeToStored(const QString& native) {
    const QString path = toNativeSeparators(native);
    QString result = path;
    // The application-data folder may lie inside the program folder in a
    // portable set-up: test the longer base first.
    QString exe = ExePathBase();
    QString app = AppDataPathBase();
    std::pair<QString, QString> bases[2] = {{app, kAppDataPath}, {exe, kExePath}};
    if (exe.size() > app.size()) std::swap(bases[0], bases[1]);
    for (const auto& [base, placeholder] : bases) {
        if (!base.isEmpty() && PathIsUnder(path, base)) {
            // Cutting at the trimmed base keeps the separator: "/opt/p/Res" under "/opt/p" gives
            // "%ExePath%/Res", and the base itself gives the bare placeholder.
            result = placeholder + path.mid(withoutTrailingSeparator(base).size());
            break;
        }
    }
    // Runs last because the prefix tests above work on "/" paths; a path under neither base is
    // converted here too.
    result.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return result;
}

namespace {

// The listings of the folders FindCaseInsensitive looked into while a
// TFolderListingScope lives on this thread; none outside one.
thread_local QHash<QString, QStringList>* tFolderListings = nullptr;

QStringList folderEntries(const QString& folder) {
    if (tFolderListings) {
        const auto found = tFolderListings->constFind(folder);
        if (found != tFolderListings->cend()) return *found;
    }
    QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // An empty listing is kept as well, so a folder that gave nothing is not read again within the
    // scope.
    if (tFolderListings) tFolderListings->insert(folder, entries);
    return entries;
}

} // namespace

TFolderListingScope::TFolderListingScope() : mOutermost(tFolderListings == nullptr) {
    if (mOutermost) tFolderListings = new QHash<QString, QStringList>();
}

TFolderListingScope::~TFolderListingScope() {
    // An inner scope leaves the listings alone, since the outer one still answers from them.
    if (!mOutermost) return;
    delete tFolderListings;
    // Null again, so later look-ups read the disk and the next scope on this thread becomes the
    // outermost.
    tFolderListings = nullptr;
}

QString FindCaseInsensitive(const QString& base, const QString& storedRelative) {
    QStringList parts;
    if (!relativeParts(storedRelative, &parts)) return {};
    QString current = withoutTrailingSeparator(toNativeSeparators(base));
    for (const QString& part : parts) {
        const QString exact = current + QLatin1Char('/') + part;
        // Trying the exact name first also spares listing the folder.
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QStringList entries = folderEntries(current);
        QString found;
        for (const QString& entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                // Where several entries differ only in case, the first in the listing wins.
                break;
            }
        }
        if (found.isEmpty()) return {};
        // Takes the spelling found on disk, so the next part is looked up in the real folder.
        current += QLatin1Char('/') + found;
    }
    // With no parts, as for an empty path or ".", this is the base itself, not tested for
    // existence.
    return current;
}
