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

} // namespace wctest
