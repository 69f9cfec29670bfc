// Language files: the first byte picks the language (and so the code page of
// a file without a byte-order mark), the rest is its file in the Lang folder
// of a private program folder; then texts are looked up as windows do.
#include "FuzzSupport.h"

#include "Localization.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    struct Language {
        int index;
        const char* file;
    };
    static const Language kLanguages[] = {{0, "English.ini"}, {2, "German.ini"}, {4, "Polish.ini"},
                                          {5, "Russian.ini"}, {7, "Czech.ini"},  {999, "Custom.ini"}};
    wcfuzz::Input in(data, size);
    const Language& language = kLanguages[in.Byte() % std::size(kLanguages)];
    const QString program = wcfuzz::Home() + QStringLiteral("program/");
    QDir(program).removeRecursively();
    QDir().mkpath(program + QStringLiteral("Lang"));
    {
        QFile file(program + QStringLiteral("Lang/") + QLatin1String(language.file));
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        file.write(in.RestBytes());
    }
    SetProgramFolder(program);
    LoadLanguage(language.index);
    if (LangIni) {
        (void)GetLangText(QStringLiteral("Main"), QStringLiteral("Caption"), QStringLiteral("x"));
        (void)GetLangText(QStringLiteral("main"), QStringLiteral("caption"), QString());
        (void)GetLangText(QString(), QString(), QString());
        (void)LangIni->SectionExists(QStringLiteral("Messages"));
        (void)GetLangImagesPath();
    }
    UnloadLanguage(); // no language afterwards
    SetProgramFolder(wcfuzz::ProgramDir());
    return 0;
}
