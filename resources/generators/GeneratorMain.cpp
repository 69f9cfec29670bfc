/*
 * Starts a command-line generator under Qt, runs its body and writes its output files, turning
 * trouble into an exit code. RunGenerator sets the name and zeroes the counter, both kept
 * file-wide; the save helpers report through Fail, which prints with that name and raises that
 * counter. The counter is read last, so a body that ignores a helper's false still ends with 1.
 */
#include "GeneratorMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <exception>

namespace wcgen {

namespace {

const char* gGeneratorName = "generator";
int gGeneratorFailures = 0;

bool makeParentOf(const QString& File) {
    const QString folder = QFileInfo(File).path();
    return QDir().mkpath(folder);
}

} // namespace

QStringList NamedLines(const QString& Key, const TNames& Names) {
    // Names[0] is the English name, so with Key "Title" the list opens with Title= and
    // Title-English= carrying the same text, eleven lines in all.
    QStringList lines{Key + QLatin1Char('=') + Names[0]};
    for (int i = 0; i < kLanguageCount; ++i)
        lines << Key + QLatin1Char('-') + QLatin1String(kLanguageNames[i]) + QLatin1Char('=') +
                     Names[size_t(i)];
    return lines;
}

int RunGenerator(int argc, char** argv, const char* Name, const char* Usage, int ArgCount,
                 const std::function<int(const QStringList& Args)>& Body) {
    gGeneratorName = Name;
    gGeneratorFailures = 0;
    // Must come before the application, whose constructor picks the platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // argv[0] is the program itself, hence the one extra.
    if (argc != ArgCount + 1) {
        std::fprintf(stderr, "usage: %s %s\n", Name, Usage);
        return 2;
    }
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Stays 1 when Body throws before giving a result.
    int result = 1;
    try {
        result = Body(args);
    } catch (const std::exception& e) {
        Fail(QString::fromLocal8Bit(e.what()));
    }
    return result == 0 && gGeneratorFailures == 0 ? 0 : 1;
}

void Fail(const QString& What) {
    std::fprintf(stderr, "%s: %s\n", gGeneratorName, qPrintable(What));
    ++gGeneratorFailures;
}

int FailureCount() {
    return gGeneratorFailures;
}

QString FolderArgument(const QString& Argument) {
    QString folder = QDir(Argument).absolutePath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

bool MakeFolder(const QString& Path) {
    if (QDir().mkpath(Path)) return true;
    Fail(QStringLiteral("cannot make ") + Path);
    return false;
}

bool SaveImage(const QImage& Image, const QString& File, const char* Format, int Quality) {
    if (makeParentOf(File) && Image.save(File, Format, Quality)) return true;
    Fail(QStringLiteral("cannot write ") + File);
    return false;
}

bool SaveBytes(const QByteArray& Bytes, const QString& File) {
    QFile file(File);
    // A short write counts as a failure too.
    if (makeParentOf(File) && file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size())
        return true;
    Fail(QStringLiteral("cannot write ") + File);
    return false;
}

} // namespace wcgen
