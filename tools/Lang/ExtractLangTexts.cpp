// Lists the texts the program's windows are built with, as keys of the
// language file:
//   ExtractLangTexts OUT.tsv
// opens every window and frame the program has (hidden, on the platform Qt
// is started with; offscreen by default) and writes one line per key that
// TranslateForm reads for a widget holding a text: section, key and the
// built-in text ("||" for a line break). tools/Lang/lang_table.py merges it
// with the interface texts into the language table.
#include "LangWindows.h"
#include "Localization.h"
#include "ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTextStream>

#include <cstdio>

namespace {

struct TRow {
    QString Section, Key, Text;
};

// A text of the program that translators write: not a font's name (the
// font boxes list the machine's fonts), not the tool tip an action makes
// of its own text.
QString translatable(QObject* Component, const QString& Key, const QString& Current) {
    if ((Component->inherits("TFontsBox") || Component->inherits("QFontComboBox")) &&
        Key.contains(QLatin1String(".items[")))
        return QString();
    if (auto* action = qobject_cast<QAction*>(Component))
        if (Key.endsWith(QLatin1String(".Hint")) &&
            Current == QString(action->text()).remove(QLatin1Char('&')))
            return QString();
    return Current;
}

bool hasLetter(const QString& text) {
    for (const QChar ch : text)
        if (ch.isLetter()) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ExtractLangTexts OUT.tsv\n");
        return 2;
    }
    // The tool lies in tools-bin beside the program folder, unless told otherwise.
    QString programFolder = qEnvironmentVariable("WC_PROGRAM_DIR");
    if (programFolder.isEmpty())
        programFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    SetProgramFolder(QDir(programFolder).absolutePath() + QLatin1Char('/'));

    QVector<TRow> rows;
    QHash<QString, int> seen; // folded key -> row, the first section wins
    SetTranslateKeyObserver(
        [&](const QString& Section, const QString& Key, QObject* Component, const QString& Shown) {
            const QString Current = translatable(Component, Key, Shown);
            const QString folded = Key.toCaseFolded();
            if (seen.contains(folded)) {
                // A later section of the same form may be the first with a text.
                TRow& row = rows[seen.value(folded)];
                if (row.Text.isEmpty() && hasLetter(Current)) row.Text = Current;
                return;
            }
            seen.insert(folded, int(rows.size()));
            rows.push_back({Section, Key, hasLetter(Current) ? Current : QString()});
        });
    langwindows::ForEachWindow([](QWidget*, const QString&) {});
    SetTranslateKeyObserver(nullptr);

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream stream(&out);
    stream.setEncoding(QStringConverter::Utf8);
    int written = 0;
    for (const TRow& row : rows) {
        if (row.Text.isEmpty()) continue;
        QString text = row.Text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("||"))
            .replace(QLatin1Char('\n'), QStringLiteral("||"));
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        stream << row.Section << '\t' << row.Key << '\t' << text << '\n';
        ++written;
    }
    std::printf("%d keys with a text\n", written);
    return 0;
}
