// 3-D font files (*.bvf): the input is one file in a private fonts folder,
// loaded as start-up loads it; every glyph of every style is then walked as
// the text layer walks it, and the reader's promise (every index within its
// piece's vertices) is checked.
#include "FuzzSupport.h"

#include "VectorFonts.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdlib>

namespace {

void checkPiece(const TFontGeometry& g) {
    for (uint16_t i : g.Indices)
        if (i >= g.Vertices.size()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = wcfuzz::WriteInput(data, size, QStringLiteral("Font.bvf"));
    TFontContainer fonts;
    fonts.LoadFontsFrom(QFileInfo(file).absolutePath());
    QStringList names;
    fonts.GetFontNames(&names);
    for (const TVectorFontFull& full : fonts.Fonts)
        for (const TVectorFont* style :
             {&full.SimpleFont, &full.BoldFont, &full.ItalicFont, &full.BoldItalicFont}) {
            if (style->Symbols->size() < kVectorFontMinGlyphs ||
                style->Symbols->size() > kVectorFontMaxGlyphs)
                std::abort();
            for (const THashItem& item : *style->Symbols) {
                for (const TFontGeometry& g : item.Symbol.PlusPolygons)
                    checkPiece(g);
                for (const TFontGeometry& g : item.Symbol.MinusPolygons)
                    checkPiece(g);
                checkPiece(item.Symbol.Triangles);
            }
        }
    TVectorFont style;
    if (!names.isEmpty()) {
        fonts.GetFont(names.front(), true, true, style);
        (void)style.FindSymbol(uint32_t('A'));
    }
    QString name = QStringLiteral("Times New Roman");
    fonts.CorrectFontName(name);
    return 0;
}
