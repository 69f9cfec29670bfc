// The news descriptor as the site serves it (UTF-16 text): read, planned for
// a picture whose size the first two bytes give, with the last shown news ID
// and the variant from the third; every button is hit-tested and decorated.
// Buttons and links stay parallel and never outnumber the descriptor's lines.
#include "FuzzSupport.h"

#include "OnlineDescriptors.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wcfuzz::Input in(data, size);
    const QSize picture(in.Byte(), in.Byte());
    const uint8_t flags = in.Byte();
    const QStringList lines = DescriptorLines(in.RestBytes());
    const TNewsPlan plan =
        PlanNews(lines, picture, int(flags >> 1) - 1, flags & 1, QStringLiteral("PictavioPRO"));
    if (plan.ButtonRects.size() != size_t(plan.ButtonURLs.size())) std::abort();
    if (plan.ButtonRects.size() > size_t(lines.size())) std::abort();
    if (plan.Show && plan.ButtonRects.empty()) std::abort();
    for (const TArea& area : plan.ButtonRects) {
        const int hit = NewsHitTest(plan.ButtonRects, QPoint(area.Left, area.Top));
        if (hit >= int(plan.ButtonRects.size())) std::abort();
    }
    for (const QString& url : plan.ButtonURLs) {
        const QString link =
            DecorateNewsLink(url, QStringLiteral("PictavioPRO"), plan.ActiveABTest, flags & 2);
        if (!link.startsWith(url)) std::abort();
        (void)IsWebAddress(url);
    }
    (void)ReadNewsArea(plan.GifArea, TArea{});
    return 0;
}
