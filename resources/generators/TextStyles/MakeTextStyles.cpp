// The shipped text styles: Resources/TextStyles/Base/, 3D/ and Anim/ under
// the program folder given as the argument, each style a ".txtst" written by
// the program's own style class beside the ".png" thumbnail its preview
// routine draws.
#include "GeneratorMain.h"
#include "TextStyle.h"

#include <QDir>

#include <functional>

namespace {

// One shipped style: a name and the function that turns a freshly constructed style into it.
struct TStyleSpec {
    // UTF-8 text used as the file stem, so "Bold red" gives "Bold red.txtst" and "Bold red.png".
    // It must be valid in a file name and unique within its group, or a later style overwrites an
    // earlier one.
    const char* Name;
    std::function<void(TTextStyle&)> Set;
};

// Folder must end in '/', because the names are appended to it directly. Stops at the first failed
// folder or thumbnail; files already written stay on disk.
bool writeStyles(const QString& Folder, const std::vector<TStyleSpec>& Styles) {
    if (!QDir().mkpath(Folder)) return false;
    for (const TStyleSpec& s : Styles) {
        // A new object for each style, so nothing set by one recipe carries over to the next and a
        // recipe lists only what differs from the defaults.
        TTextStyle style;
        s.Set(style);
        const QString base = Folder + QString::fromUtf8(s.Name);
        style.SaveToFile(base + QStringLiteral(".txtst"));
        TBitmap32 preview;
        // Drawn again in the interface language when the gallery shows it.
        style.SaveToPreviewBitmap(preview, clWhite32, QStringLiteral("TEXT ABC"));
        if (!preview.ToImage().save(base + QStringLiteral(".png"))) return false;
    }
    return true;
}

// Colours hold red in the lowest byte: 0x2020D0 is red 0xD0, green 0x20, blue 0x20.
void solid(TTextStyle& s, TColor Fill, TColor Contour, double ContourSize) {
    s.Background->BackgroundType = btColor;
    s.Background->SingleColor = Fill;
    s.ContureColor = Contour;
    s.ContureSize = ContourSize;
}

// Leaves the contour as it was, unlike solid(), so the recipes calling this set ContureSize
// themselves.
void gradient(TTextStyle& s, TColor From, TColor To, int Type) {
    s.Background->BackgroundType = btGradient;
    s.Background->GradientColor1 = From;
    s.Background->GradientColor2 = To;
    s.Background->GradientType = Type;
}

// The three groups of styles under Root, the styles' folder ending in '/'.
bool writeStyleGroups(const QString& root) {
    const std::vector<TStyleSpec> base = {
        {"Classic white", [](TTextStyle& s) { solid(s, 0xFFFFFF, 0x000000, 3); }},
        {"Bold red",
         [](TTextStyle& s) {
             solid(s, 0x2020D0, 0xFFFFFF, 2);
             s.FontStyles = fsBold;
         }},
        {"Sunset gradient",
         [](TTextStyle& s) {
             gradient(s, 0x00C0FF, 0x4000C0, 11);
             s.ContureSize = 0;
             s.FontStyles = fsBold;
         }},
        {"Italic shadow",
         [](TTextStyle& s) {
             solid(s, 0x40E0FF, 0x202020, 1.5);
             s.FontStyles = fsItalic;
             s.ShadowTrans = 0.6;
         }},
    };
    const std::vector<TStyleSpec> threeD = {
        {"Silver", [](TTextStyle& s) { solid(s, 0xE0E0E0, 0, 0); }},
        {"Gold",
         [](TTextStyle& s) {
             solid(s, 0x30B8F0, 0, 0);
             s.DepthColor = 0x106090;
             s.FontStyles = fsBold;
         }},
        {"Ocean wave",
         [](TTextStyle& s) {
             gradient(s, 0xFFC040, 0x803000, 11);
             s.ContureSize = 0;
             s.Form3dText = 1;
             s.DepthValue = 0.3;
         }},
    };
    const std::vector<TStyleSpec> anim = {
        {"White", [](TTextStyle& s) { solid(s, 0xFFFFFF, 0x000000, 2); }},
        {"Lemon",
         [](TTextStyle& s) {
             solid(s, 0x40FFFF, 0x004080, 2);
             s.FontStyles = fsBold;
         }},
        {"Sky gradient",
         [](TTextStyle& s) {
             gradient(s, 0xFFE0A0, 0xC06000, 11);
             s.ContureSize = 0;
         }},
    };
    // The && chain runs in order and stops at the first failure: if Base/ fails, 3D/ and Anim/ are
    // not attempted.
    const bool ok = writeStyles(root + QStringLiteral("Base/"), base) &&
                    writeStyles(root + QStringLiteral("3D/"), threeD) &&
                    writeStyles(root + QStringLiteral("Anim/"), anim);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakeTextStyles", "<program folder>", 1,
                               [](const QStringList& Args) {
                                   // With "C:\App" on Windows the root becomes
                                   // "C:/App/Resources/TextStyles/", to which the groups add
                                   // "Base/", "3D/" and "Anim/".
                                   if (writeStyleGroups(QDir::fromNativeSeparators(Args[0]) +
                                                        QStringLiteral("/Resources/TextStyles/")))
                                       return 0;
                                   // The functions above return only a bool, so the message names
                                   // the folder argument, not the style that failed.
                                   wcgen::Fail(QStringLiteral("could not write into ") + Args[0]);
                                   return 1;
                               });
}
