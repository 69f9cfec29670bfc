// The shipped text animations: Resources/Animations/Text/ under the program
// folder given as the argument. Each animation is a ".animtext" preset
// written by the program's own preset class, a ".png" thumbnail (the text at
// rest, with the start of its appearance faintly behind it) and a ".preview"
// animated GIF of the whole run: the letters come in, stay and leave as the
// preset's groups, overlap and random ranges say.
#include "AnimTextPreset.h"
#include "GeneratorMain.h"
#include "StylePreviews.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace {

const QString kSample = QStringLiteral("TEXT ABC");

struct TAnimationSpec {
    const char* Name;
    int SymbolUpdate;
    int NumSymbols;
    float Percent;
    float InTime, OutTime;
    std::vector<TAnimTextMinMax> In, Out;
};

bool writeAnimation(const QString& Folder, const TAnimationSpec& Spec) {
    TAnimTextPreset preset;
    preset.SymbolUpdate = Spec.SymbolUpdate;
    preset.NumSymbols = Spec.NumSymbols;
    preset.PercentIntersections = Spec.Percent;
    preset.AnimTextKeyFrameBegin.Time = Spec.InTime;
    preset.AnimTextKeyFrameBegin.Values = Spec.In;
    preset.AnimTextKeyFrameEnd.Time = Spec.OutTime;
    preset.AnimTextKeyFrameEnd.Values = Spec.Out;
    const QString base = Folder + QString::fromUtf8(Spec.Name);
    preset.SaveToFile(base + QStringLiteral(".animtext"));

    // The gallery draws both again in the interface language when it shows
    // them; these stand in when the preset cannot be read.
    if (!AnimTextThumbnail(preset, kSample).save(base + QStringLiteral(".png"))) return false;
    QFile gif(base + QStringLiteral(".preview"));
    return gif.open(QIODevice::WriteOnly) && gif.write(AnimTextPreviewGif(preset, kSample)) > 0;
}

// The animations with their thumbnails and previews in Folder (ending in '/').
bool writeAnimations(const QString& folder) {
    const std::vector<TAnimationSpec> animations = {
        {"Fly in from the left", 1, 1, 70, 0.3f, 0.2f, {{1, -100000, -100000}}, {{2, 100000, 100000}}},
        {"Drop from above", 1, 1, 60, 0.3f, 0.2f, {{3, -100000, -100000}}, {{4, 100000, 100000}}},
        {"Scatter",
         3,
         1,
         80,
         0.35f,
         0.25f,
         {{5, -60, 60}, {6, -60, 60}, {14, 0, 0}},
         {{15, 200, 300}, {14, 0, 0}}},
        {"Spin and grow", 0, 1, 100, 0.3f, 0.2f, {{10, -180, 180}, {15, 0, 0}}, {{14, 0, 0}}},
        {"Colour wave", 1, 2, 50, 0.4f, 0.1f, {{11, 0, 255}, {12, 0, 255}, {15, 300, 300}, {14, 0, 0}}, {}},
    };
    if (!wcgen::MakeFolder(folder)) return false;
    for (const TAnimationSpec& a : animations)
        if (!writeAnimation(folder, a)) {
            wcgen::Fail(QStringLiteral("could not write ") + QString::fromUtf8(a.Name));
            return false;
        }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakeTextAnimations", "<program folder>", 1,
                               [](const QStringList& Args) {
                                   return writeAnimations(QDir::fromNativeSeparators(Args[0]) +
                                                          QStringLiteral("/Resources/Animations/Text/"))
                                              ? 0
                                              : 1;
                               });
}
