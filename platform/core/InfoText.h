#pragma once
// The key=value lines of the program's shipped describing files (an effect's
// Info.txt, the names of a gallery folder's files): keys without regard to
// letter case, the first line of a key counts, and a name in every interface
// language as Key-<Language> beside the plain Key, which stands for a
// language the file lacks.

#include <QString>
#include <QStringList>

class TInfoText {
public:
    // The lines of FileName, read in the code page of Language when the file
    // has no byte-order mark; false when it cannot be read.
    bool Load(const QString& FileName, const QString& Language);
    void SetLines(const QStringList& Lines);
    bool Has(const QString& Key) const;
    QString Value(const QString& Key) const;
    // Key-<Language> when present and non-empty, else Key.
    QString LanguageValue(const QString& Key, const QString& Language) const;
    const QStringList& Lines() const { return mLines; }

private:
    QStringList mLines;
};

// The caption of a shipped file: the name Names (its folder's Info.txt)
// gives its base name in Language, English where that language has none;
// the base name itself where the folder names it nowhere (a file the user
// added).
QString ShippedFileCaption(const TInfoText& Names, const QString& BaseName, const QString& Language);
