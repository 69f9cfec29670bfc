// The update descriptor as the site serves it (UTF-16 text): read with the
// variant the first byte picks, every button hit-tested at its corners, the
// download link tagged. No more buttons than lines, no hit outside the list.
#include "FuzzSupport.h"

#include "OnlineDescriptors.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wcfuzz::Input in(data, size);
    const bool variantB = in.Byte() & 1;
    const QStringList lines = DescriptorLines(in.RestBytes());
    const TUpdateDescriptor d =
        ReadUpdateDescriptor(lines, QStringLiteral("26.0"), [variantB](const QString&) { return variantB; });
    if (d.Buttons.size() > size_t(lines.size())) std::abort();
    for (const TButtonInfo& button : d.Buttons) {
        for (const QPoint& p : {QPoint(button.Rect.Left, button.Rect.Top),
                                QPoint(button.Rect.Right - 1, button.Rect.Bottom - 1)}) {
            const int hit = UpdateHitTest(d.Buttons, p);
            if (hit < -1 || hit >= int(d.Buttons.size())) std::abort();
        }
    }
    if (!DownloadLinkWithUtm(QStringLiteral("https://s.test/download2.php"), d.UTMMarkAB)
             .startsWith(QLatin1String("https://s.test/download2.php")))
        std::abort();
    (void)FormatVersionNumber(d.SiteVersion);
    return 0;
}
