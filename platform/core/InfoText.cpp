/*
 * Answers queries on key=value lines by scanning them from the top each time. Load or SetLines
 * replaces the lines; the language and caption lookups go through Value, which relies on findKey.
 */
#include "InfoText.h"

#include "TextFiles.h"

bool TInfoText::Load(const QString& FileName, const QString& Language) {
    mLines.clear();
    return ReadTextLines(FileName, &mLines, CodePageForLanguage(Language));
}

void TInfoText::SetLines(const QStringList& Lines) {
    mLines = Lines;
}

static qsizetype findKey(const QStringList& Lines, const QString& Key) {
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const qsizetype eq = Lines[i].indexOf(QLatin1Char('='));
        // Blanks before the = belong to the key, so "Name =x" is not found under "Name".
        if (eq >= 0 && QStringView(Lines[i]).left(eq).compare(Key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

bool TInfoText::Has(const QString& Key) const {
    return findKey(mLines, Key) >= 0;
}

QString TInfoText::Value(const QString& Key) const {
    const qsizetype i = findKey(mLines, Key);
    // Cuts at the first =, so "a=b=c" yields "b=c"; only Has tells a missing key from an empty
    // value.
    return i < 0 ? QString() : mLines[i].mid(mLines[i].indexOf(QLatin1Char('=')) + 1);
}

QString TInfoText::LanguageValue(const QString& Key, const QString& Language) const {
    if (!Language.isEmpty()) {
        const QString own = Value(Key + QLatin1Char('-') + Language);
        if (!own.isEmpty()) return own;
    }
    return Value(Key);
}

QString ShippedFileCaption(const TInfoText& Names, const QString& BaseName, const QString& Language) {
    const QString name = Names.LanguageValue(BaseName, Language).trimmed();
    return name.isEmpty() ? BaseName : name;
}
