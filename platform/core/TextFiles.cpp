/*
 * Converts between file bytes and QString text. Reading runs from line splitting through
 * whole-file reading to DecodeText, and writing runs from line joining through encoding to the
 * atomic replace, so each layer only adds its own step. The functions share no mutable state. The
 * code page matters only for bytes without a byte-order mark.
 */
#include "TextFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <initializer_list>

namespace {

struct TLanguageCodePage {
    const char* name;
    const char* iso;
    const char* codePage;
};

// Interface languages and the 8-bit code pages their older files are written in.
constexpr TLanguageCodePage kLanguages[] = {
    {"russian", "ru", "windows-1251"},    {"ukrainian", "uk", "windows-1251"},
    {"belarusian", "be", "windows-1251"}, {"bulgarian", "bg", "windows-1251"},
    {"serbian", "sr", "windows-1251"},    {"kazakh", "kk", "windows-1251"},
    {"polish", "pl", "windows-1250"},     {"czech", "cs", "windows-1250"},
    {"slovak", "sk", "windows-1250"},     {"hungarian", "hu", "windows-1250"},
    {"romanian", "ro", "windows-1250"},   {"croatian", "hr", "windows-1250"},
    {"slovenian", "sl", "windows-1250"},  {"greek", "el", "windows-1253"},
    {"turkish", "tr", "windows-1254"},    {"hebrew", "he", "windows-1255"},
    {"arabic", "ar", "windows-1256"},     {"lithuanian", "lt", "windows-1257"},
    {"latvian", "lv", "windows-1257"},    {"estonian", "et", "windows-1257"},
    {"vietnamese", "vi", "windows-1258"}, {"thai", "th", "windows-874"},
    {"japanese", "ja", "Shift_JIS"},      {"chinese", "zh", "GBK"},
    {"korean", "ko", "EUC-KR"},
};

} // namespace

QString CodePageForLanguage(const QString& language) {
    // The table is in lower case, so the key must be too: " Russian " becomes "russian" and
    // matches.
    const QString key = language.trimmed().toLower();
    for (const TLanguageCodePage& entry : kLanguages) {
        if (key == QLatin1String(entry.name) || key == QLatin1String(entry.iso))
            return QString::fromLatin1(entry.codePage);
    }
    // English and German have no table entry and get their code page here, like any unknown name.
    return QStringLiteral("windows-1252");
}

QString DecodeText(const QByteArray& bytes, const QString& codePage) {
    // Marks are tested before codePage, so a marked file ignores the caller's choice. The mark is
    // cut off before decoding: FF FE 41 00 gives just "A".
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return decoder(bytes.mid(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        return decoder(bytes.mid(2));
    }
    const QString name = codePage.isEmpty() ? QStringLiteral("windows-1252") : codePage;
    QStringDecoder decoder(name.toLatin1().constData(), QStringDecoder::Flag::Stateless);
    // A name the decoder does not know falls back to Latin-1, which maps every byte to some
    // character. Nothing fails, but the letters may differ: byte C0 is the Cyrillic А in
    // windows-1251 and becomes À here.
    if (!decoder.isValid()) return QString::fromLatin1(bytes);
    return decoder(bytes);
}

bool ReadTextFile(const QString& fileName, QString* text, const QString& codePage) {
    if (text) text->clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so only error() tells a partial read from
    // a whole one.
    if (file.error() != QFileDevice::NoError) return false;
    if (text) *text = DecodeText(bytes, codePage);
    return true;
}

bool ReadTextLines(const QString& fileName, QStringList* lines, const QString& codePage) {
    QString text;
    if (!ReadTextFile(fileName, &text, codePage)) {
        if (lines) lines->clear();
        return false;
    }
    // CR LF must go first, or each pair would turn into two breaks. "a\r\nb\rc\n" becomes
    // "a\nb\nc\n" and splits into a, b, c and an empty piece, which is then dropped.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList result = text.split(QLatin1Char('\n'));
    // Only one empty piece goes: "a\n\n" keeps its blank second line, and an empty file gives no
    // lines at all.
    if (!result.isEmpty() && result.last().isEmpty()) result.removeLast();
    if (lines) *lines = result;
    return true;
}

bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    // Unbuffered: the count write() returns is what reached the file. On a
    // full disk the system takes part of the bytes without an error, and
    // only the count tells.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool WriteTextFile(const QString& fileName, const QString& text, TTextEncoding encoding) {
    QByteArray bytes;
    if (encoding == TTextEncoding::teUtf16LE) {
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
        // The encoder writes no mark without being asked, so it is put in front by hand.
        bytes = QByteArray("\xFF\xFE", 2) + QByteArray(encoder(text));
    } else {
        bytes = QByteArray("\xEF\xBB\xBF", 3) + text.toUtf8();
    }
    return WriteFileAtomically(fileName, bytes);
}

// An empty list writes a file holding only the mark, which ReadTextLines turns back into an empty
// list. A line that itself contains a break comes back as several.
bool WriteTextLines(const QString& fileName, const QStringList& lines, TTextEncoding encoding) {
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1String("\r\n");
    return WriteTextFile(fileName, text, encoding);
}
