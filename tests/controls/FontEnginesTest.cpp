// The glyphs a closed window drew go with the font engines it loaded, even
// where a widget that stays open uses the same font.
#include "FontEngines.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <gtest/gtest.h>

#include <memory>

#ifdef __GLIBC__
namespace {

using wctest::allocatedBytes;

// Several hundred letters the line edit below never shows: Latin, Greek and
// Cyrillic, capitals and small.
QString manyLetters() {
    QString text;
    for (char16_t c = 0x00C0; c < 0x0250; ++c)
        text += QChar(c);
    for (char16_t c = 0x0391; c < 0x03CF; ++c)
        text += QChar(c);
    for (char16_t c = 0x0400; c < 0x0460; ++c)
        text += QChar(c);
    return text;
}

} // namespace

TEST(FontEngines, TheGlyphsOfAClosedWindowGoWhileAnOpenLineEditKeepsItsFont) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(48); // Larger glyphs are drawn as outlines, uncached.
    // The list: a line edit that stays, laid out in that font.
    QLineEdit stays(QStringLiteral("Wipe"));
    stays.setFont(font);
    stays.resize(300, 100);
    const QImage staysBefore = stays.grab().toImage();

    // A window that draws hundreds of other glyphs in the same font, then goes.
    const size_t before = allocatedBytes();
    {
        auto window = std::make_unique<QLabel>(manyLetters());
        window->setFont(font);
        window->setWordWrap(true);
        window->resize(1600, 1200);
        window->grab();
    }
    const size_t afterWindow = allocatedBytes();
    // Under a sanitizer the blocks are its allocator's, not the C library's.
    if (afterWindow < before + 512 * 1024)
        GTEST_SKIP() << (afterWindow - before)
                     << " bytes: the C library's allocator does not serve this process, or no glyph was kept";

    ReleaseFontEngines();
    const size_t released = allocatedBytes();
    EXPECT_LT(released + (afterWindow - before) * 3 / 4, afterWindow)
        << "of " << (afterWindow - before) << " bytes the window's glyphs took, " << (afterWindow - released)
        << " went";

    // The line edit draws as before, from the engines it loads anew.
    EXPECT_EQ(stays.grab().toImage(), staysBefore);
}
#endif
