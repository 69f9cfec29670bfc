// The notices feed as the site serves it: events.dat (any encoding a text
// file may come in) read block by block as the merge reads it, each kept
// notice written by the program and read back, and the same bytes read as
// the template counter's body. A block never ends before it starts, the
// written notice reads back to the same texts, and a picture is looked for
// only under a plain file name.
#include "FuzzSupport.h"

#include "OnlineDescriptors.h"
#include "TextFiles.h"
#include "VeyEvents.h"

#include <QRegularExpression>

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)ReadTemplateCount(bytes);
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = DecodeText(bytes).split(lineEnd);
    // No picture exists here: whatever a notice names, nothing is read or written.
    const QString folder = QStringLiteral("/nonexistent-notices-folder/");
    std::vector<std::unique_ptr<TVeyEvent>> kept;
    std::vector<TVeyEvent*> keptList;
    int p = 0;
    while (p < lines.size()) {
        auto e = std::make_unique<TVeyEvent>();
        const int next = e->LoadEvent(&lines, p, folder);
        if (next <= p || next > lines.size()) std::abort();
        p = next;
        if (!e->PngImage.isNull()) std::abort();
        if (!e->Init(&keptList)) continue;
        QStringList written;
        e->SaveEvent(&written, folder);
        if (written.size() != 16) std::abort();
        TVeyEvent back;
        if (back.LoadEvent(&written, 1, folder) != written.size()) std::abort();
        if (back.EventID != e->EventID || back.Title != e->Title || back.Text != e->Text ||
            back.EventURL != e->EventURL || back.EventType != e->EventType ||
            back.CountRuns != e->CountRuns + 1)
            std::abort();
        (void)IsPlainEventFileName(back.ImageFileName);
        keptList.push_back(e.get());
        kept.push_back(std::move(e));
    }
    for (const TVeyEvent* e : keptList)
        (void)GetNoticeURL(e->EventURL, QStringLiteral("insoft"), e->EventID);
    return 0;
}
