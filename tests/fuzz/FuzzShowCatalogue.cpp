// The show-template catalogue's files (first byte: which): 0 a template's
// Info.txt, 1 its Lang.txt, 2 Order.dat, 3 Lang.dat, 4 an empty template's
// Info.txt read as a language file. The catalogue must stay bounded, its
// paths two plain levels and its previews inside the template.
#include "FuzzSupport.h"

#include "Localization.h"
#include "TemplatesList.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {

// A broken rule ends the process with abort, which the fuzzer reports as a crash on the current
// input. Two entries are expected because the harness makes two template folders, Cat/One and
// Cat/Two, before it scans.
void check(const TTemplatesList& list) {
    if (list.ListTemplates.size() != 2) std::abort();
    for (const auto& hold : list.ListTemplates) {
        // One separator means two levels, as in Cat\One; a path like Cat\One\Sub has two
        // separators and aborts.
        if (hold->Path.count(QLatin1Char('\\')) != 1 || hold->Path.contains(QLatin1String("..")))
            std::abort();
        for (const QString& ratio : hold->RatiosSupport.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!IsShowTemplateRatio(ratio)) std::abort();
        for (const char* r : {"", "16-9", "9-16", "1-1"}) {
            const QString preview = hold->GetPreviewForRatio(QLatin1String(r));
            // An empty preview passes this test.
            if (preview.contains(QLatin1String(".."))) std::abort();
        }
        if (hold->SupportRatios() < 0 || hold->SupportRatios() > 4) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        wcfuzz::Init();
        return true;
    }();
    (void)ready;
    wcfuzz::Input in(data, size);
    // Small takes the first byte modulo 5, so a byte of 7 picks kind 2. An empty input gives kind
    // 0 with an empty payload.
    const int kind = in.Small(0, 4);
    const QByteArray payload = in.RestBytes();
    wcfuzz::ClearScratch();
    const QString root = wcfuzz::Home() + QStringLiteral("shows/");
    // ClearScratch does not reach shows/, which lies beside the scratch folder. Without this
    // removal a Lang.txt or Order.dat from an earlier input would still be there, and a crash
    // might not repeat from its own input.
    QDir(root).removeRecursively();
    const QString shows = root + QStringLiteral("Shows/");
    const QString program = root + QStringLiteral("Program/");
    QDir().mkpath(shows + QStringLiteral("Cat/One"));
    QDir().mkpath(shows + QStringLiteral("Cat/Two"));
    QDir().mkpath(program);
    auto put = [](const QString& name, const QByteArray& bytes) {
        QFile f(name);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    };
    put(shows + QStringLiteral("Cat/Two/ShowTemplate.tmpfs"), "x");
    // Unless Info.txt is itself under test it gets fixed text, so only the payload's file varies
    // between inputs.
    put(shows + QStringLiteral("Cat/One/Info.txt"), kind == 0 ? payload : QByteArray("\nID\nGOLD\n9-16\n"));
    if (kind == 1) put(shows + QStringLiteral("Cat/One/Lang.txt"), payload);
    if (kind == 2) put(program + QStringLiteral("Order.dat"), payload);
    if (kind == 3) {
        put(program + QStringLiteral("Lang.dat"), payload);
        (void)ShowCategoryLocalName(program + QStringLiteral("Lang.dat"), QStringLiteral("English"),
                                    QStringLiteral("Cat"));
        return 0;
    }
    if (kind == 4) {
        TLangIniFile ini;
        ini.LoadFromText(QString::fromUtf8(payload));
        for (const char* key : {"ID", "Version", "Name", "Text1", "Text2", "SpecInfo"})
            (void)ini.ReadString(QStringLiteral("English"), QLatin1String(key), QString());
        return 0;
    }
    // Each month fills a fresh list from the same files, so the count in check holds for every
    // pass.
    for (int month : {1, 6, 12}) {
        TTemplatesList list;
        list.FillFromPath(shows, nullptr, QStringLiteral("English"), program, month);
        check(list);
        (void)list.GetTemplatesFromSearch(QStringLiteral("a"));
        (void)list.GetTemplatesFromFolder(QStringLiteral("Cat"));
    }
    return 0;
}
