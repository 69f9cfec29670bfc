/*
 * Small helpers that hold no state of their own apart from a checksum table, which is built once
 * and then only read. They fall into groups: paths and folder dialogs, handing files or programs
 * to the desktop, number and time texts, splitting and cleaning of text, and two slider mappings
 * that mirror each other. Most are independent of each other; the time text builds on the zero
 * padding. Failure is reported through the return value, as an empty string, false or a
 * shell-style code, never by an exception thrown here.
 */
#include "CommonUtils.h"

#include "Numbers.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

QString GetTempDir() {
    QString temp = QFileInfo(QDir::tempPath()).canonicalFilePath();
    // canonicalFilePath() resolves symbolic links but gives an empty string for a folder that does
    // not exist; the plain path stands in then.
    if (temp.isEmpty()) temp = QDir::tempPath();
    if (!temp.endsWith(QLatin1Char('/'))) temp += QLatin1Char('/');
    return temp;
}

// The folder is cut off before the dot is looked for, so a dot in a folder name does no harm. Only
// the last extension goes: "a.b/c.tar.gz" gives "c.tar", and ".profile" gives an empty string.
QString ExtractFileNameWithoutExt(const QString& Path) {
    QString name = Path;
    const int slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0) name = name.mid(slash + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

// A bare name gives false even when such a file lies in the working folder, and so does a
// directory.
bool FileExistsWithPath(const QString& FileName) {
    return FileName.contains(QLatin1Char('/')) && QFileInfo(FileName).isFile();
}

int ShellOpen(const QString& Path) {
    if (Path.isEmpty()) return 0;
    // The disk is asked first, so an existing file whose name looks like a URL still opens as a
    // file. Text that names neither a file nor a scheme ends as not found below.
    const QUrl url = QFileInfo::exists(Path) ? QUrl::fromLocalFile(QFileInfo(Path).absoluteFilePath())
                                             : QUrl(Path, QUrl::StrictMode);
    // Web pages and mail only; other schemes could start arbitrary handlers.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (!url.isLocalFile() && scheme != QLatin1String("http") &&
                           scheme != QLatin1String("https") && scheme != QLatin1String("mailto")))
        return kShellFileNotFound;
    return QDesktopServices::openUrl(url) ? kShellOk : kShellFileNotFound;
}

int ShellRun(const QString& Program, const QString& Param) {
    if (Program.isEmpty()) return 0;
    // A bare program name is looked up on the search path, as the shell does.
    QString program = Program;
    if (!program.contains(QLatin1Char('/'))) {
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty()) program = found;
    }
    const QFileInfo info(program);
    // Param travels as one list element, so spaces or quotes in it do not split it. The program
    // runs detached: success means that it started, not how it ended.
    return QProcess::startDetached(info.absoluteFilePath(), {Param}, info.absolutePath())
               ? kShellOk
               : kShellFileNotFound;
}

QString SelectFolder(QWidget* Owner, const QString& Title, const QString& InitialFolder) {
    const QString folder =
        QFileDialog::getExistingDirectory(Owner, Title, InitialFolder, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void RestoreLastFileDialogFolder() {
    const QSettings qtSettings(QSettings::UserScope, QStringLiteral("QtProject"));
    const QUrl stored = qtSettings.value(QStringLiteral("FileDialog/lastVisited")).toUrl();
    const QString folder = stored.isLocalFile() ? stored.toLocalFile() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    // Qt keeps the folder of the last dialog for the next; a dialog set to
    // the folder and dropped unseen leaves it there.
    QFileDialog seed;
    seed.setOption(QFileDialog::DontUseNativeDialog);
    seed.setDirectory(folder);
}

// Width is a minimum: 7 at width 3 gives "007", while 1234 at width 2 stays "1234".
QString ZeroPadInt(int64_t Value, int Width) {
    QString text = QString::number(Value);
    while (text.size() < Width)
        text.prepend(QLatin1Char('0'));
    return text;
}

QString MsToTimeText(int64_t Ms, bool WithMilliseconds, bool WithHours, bool TwoDigitMinutes) {
    const int64_t s = Ms / 1000;
    // Minutes wrap at 60 whether or not hours are shown. 3725042 ms is 3725 s: minutes 62 % 60 = 2
    // and seconds 5 give "2:05"; with all options on it reads "1:02:05.042".
    QString text = (TwoDigitMinutes ? ZeroPadInt(s / 60 % 60, 2) : QString::number(s / 60 % 60)) +
                   QLatin1Char(':') + ZeroPadInt(s % 60, 2);
    if (WithHours) text = QString::number(s / 3600) + QLatin1Char(':') + text;
    if (WithMilliseconds) text += QLatin1Char('.') + ZeroPadInt(Ms % 1000, 3);
    return text;
}

std::vector<QString> SplitText(const QString& Text, const QString& Delimiter) {
    std::vector<QString> result;
    if (Text.isEmpty()) return result;
    QString text = Text;
    // The delimiter becomes a line break, so text splits at delimiters and at its own line breaks
    // alike.
    if (!Delimiter.isEmpty()) text.replace(Delimiter, QStringLiteral("\n"));
    // CR LF must go before the lone CR, or each pair would turn into two breaks and add an empty
    // part.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // One empty part at the end is dropped, others stay: with ";" as delimiter, "a;;b;" gives "a",
    // "" and "b".
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    result.assign(lines.begin(), lines.end());
    return result;
}

QString RandomText(int Count) {
    // Digits and capital letters without 0 and O, which read alike; effect
    // identities already stored use this alphabet.
    static const char kAlphabet[] = "123456789ZYXWVUTSRQPNMLKJIHGFEDCBA";
    // Ties the alphabet's length to the 34 passed to Random below; change both together.
    static_assert(sizeof(kAlphabet) - 1 == 34);
    QString text;
    for (int i = 0; i < Count; ++i)
        text += QLatin1Char(kAlphabet[Random(34)]);
    return text;
}

const std::array<uint32_t, 256>& BuildCrc32Table() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        // Each entry is its index after eight shift steps. Index 128 reaches 1 after seven, and
        // the eighth shifts that bit out and leaves 0xEDB88320.
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// Each run of separators shrinks to one space, and the ends are trimmed: "(1.5) - x" gives "1 5
// x".
QString CollapseSeparators(const QString& Text) {
    QString result;
    bool inRun = false;
    for (QChar c : Text) {
        const bool separator = c.unicode() < 32 || c.unicode() == 127 || c == QLatin1Char(' ') ||
                               QStringLiteral("()-.:;?").contains(c) || c.unicode() == 0x25AA;
        if (separator) {
            if (!inRun) result += QLatin1Char(' ');
            inRun = true;
        } else {
            result += c;
            inRun = false;
        }
    }
    return result.trimmed();
}

QString EscapeText(const QString& Text) {
    QString result;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        // A line break is one "||" however it was written: a text box on this
        // platform gives LF, a pasted or stored text may bring CR LF or CR.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            result += QLatin1String("||");
            // Skips the LF of a CR LF pair, which would otherwise add a second "||".
            if (c == QLatin1Char('\r') && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('\n')) ++i;
        } else if (c.unicode() < 32) {
            continue;
        } else {
            if (c == QLatin1Char('"') || c == QLatin1Char('/') || c == QLatin1Char('\\'))
                result += QLatin1Char('\\');
            result += c;
        }
    }
    return result;
}

// Two straight lines meet at the middle mark; the lower one starts at value 0. With positions 0,
// 50, 100 and values 100, 400, position 25 gives 50 and 75 gives 250. Positions outside the scale
// are not clamped.
int MapPositionToValue(int Pos, int MinPos, int MidPos, int MaxPos, int MidValue, int MaxValue) {
    // A scale without width maps everything to its mark instead of dividing by zero.
    if (Pos <= MidPos) {
        if (MidPos == MinPos) return MidValue;
        return RoundInt((1.0 - double(MidPos - Pos) / (MidPos - MinPos)) * MidValue);
    }
    if (MaxPos == MidPos) return MaxValue;
    return RoundInt(MidValue + double(Pos - MidPos) / (MaxPos - MidPos) * (MaxValue - MidValue));
}

// The inverse of MapPositionToValue, with the values before the positions in its parameters. On
// the same scale 50 gives 25 and 250 gives 75; rounding can keep a round trip from being exact.
int MapValueToPosition(int Value, int MidValue, int MaxValue, int MinPos, int MidPos, int MaxPos) {
    if (Value <= MidValue) {
        if (MidValue == 0) return MidPos;
        return RoundInt(MinPos - double(Value) / MidValue * (MinPos - MidPos));
    }
    if (MaxValue == MidValue) return MaxPos;
    return RoundInt(MidPos + double(Value - MidValue) / (MaxValue - MidValue) * (MaxPos - MidPos));
}
