#pragma once
// Files of a folder tree, for the template package tests.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace wctest {

// Every file under folder (hidden ones too), relative, sorted.
inline QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.push_back(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// Every entry under folder, folders included (hidden ones too), relative,
// sorted; a folder ends in "/".
inline QStringList entriesUnder(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        entries.push_back(QDir(folder).relativeFilePath(entry.filePath()) +
                          (entry.isDir() && !entry.isSymLink() ? QStringLiteral("/") : QString()));
    }
    entries.sort();
    return entries;
}

} // namespace wctest
