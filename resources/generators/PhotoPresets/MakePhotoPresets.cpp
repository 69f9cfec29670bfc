// Writes the shipped photo effect presets of the program folder through the
// program's own effect classes and preset writer, and draws each thumbnail
// by running the preset through the effect engines on a sample photograph:
//   Resources/Filters/Presets/List.data        names in every language
//   Resources/Filters/Presets/Preset<i>.data   the settings
//   Resources/Filters/Presets/Preset<i>.png    the thumbnails
//   Resources/Filters/PresetsOff.png           the thumbnail of "no style":
//                                              the sample as it is
// Usage: MakePhotoPresets <program folder>
// The sample photograph (Resources/Previews/1.jpg), the colour-correction
// plug-in, its colour tables and the old-photo and vignette masks must be in
// the program folder already.
#include "DlgEffects.h"
#include "GeneratorMain.h"
#include "ImageUtils.h"
#include "PhotoEffectsPresets.h"
#include "ProgramFolder.h"
#include "TBitmap32.h"
#include "VeyEffects.h"
#include "VeyQtEffects.h"

#include <functional>

namespace {

// One preset: its display names and the function that sets it up. Names is read with the same
// index as kSections, so the languages must stay in that order and all ten must be filled.
struct TPresetMaker {
    // Display names: en, ru, fr, de, it, pl, es, cs, nl, pt.
    const char* Names[10];
    // Receives freshly made objects and changes only what the preset needs; everything else keeps
    // its default.
    std::function<void(TEffectsManager&, TVeyQtEffects&)> Set;
};

// Finds the first effect of type T in the manager, or null when there is none, which is why the
// presets test the result. The manager keeps ownership, so the pointer is valid only as long as
// the manager holds that effect.
template <typename T> T* effectIn(TEffectsManager& M) {
    for (const auto& e : M.FEffects)
        if (auto* t = dynamic_cast<T*>(e.get())) return t;
    return nullptr;
}

// Folder must end in '/', since the number follows it directly: "Resources/OldPhoto/" and 2 give
// Resources/OldPhoto/2.jpg below the program folder. SetProgramFolder must have run before.
QString maskOf(const char* Folder, int Index) {
    return ProgramFolder() + QLatin1String(Folder) + QString::number(Index) + QStringLiteral(".jpg");
}

const char* const kSections[10] = {"English", "Russian", "French", "German", "Italian",
                                   "Polish",  "Spanish", "Czech",  "Dutch",  "Portuguese"};

} // namespace

namespace {

// The presets' files and thumbnails, and the "no style" thumbnail, for the
// program folder Root.
void writePhotoPresets(const QString& Root) {
    const QString& root = Root;
    // Comes first because the presets folder is asked for without an argument, and maskOf later
    // builds its paths from the program folder.
    SetProgramFolder(root);
    const QString folder = PhotoEffectsPresetsFolder();
    wcgen::MakeFolder(folder);

    TBitmap32 sample;
    const QString error =
        LoadPictureToBitmap32(&sample, root + QStringLiteral("Resources/Previews/1.jpg"), 240, 180);
    // Without a sample no thumbnail can be drawn, so the function stops before it writes any
    // preset, thumbnail or list.
    if (!error.isEmpty() || sample.Empty()) {
        wcgen::Fail(QStringLiteral("no sample photograph: ") + error);
        return;
    }
    // The resampler must be in place before the resize that follows, so that the reduction is
    // interpolated.
    sample.SetResampler(std::make_unique<TLinearResampler>());
    ResizeBitmap32(&sample, 120, 90, false);

    // The position in this array is the preset's number: Warm is Preset1 and Pixels is Preset10. A
    // preset inserted in the middle renumbers the files and list entries of all later ones, so
    // append new ones at the end to keep existing numbers.
    const TPresetMaker presets[] = {
        {{"Warm", "Тёплый", "Chaud", "Warm", "Caldo", "Ciepły", "Cálido", "Teplý", "Warm", "Quente"},
         [](TEffectsManager&, TVeyQtEffects& q) {
             q.Temperature = 45;
             q.Vibrance = 20;
         }},
        {{"Cold", "Холодный", "Froid", "Kalt", "Freddo", "Zimny", "Frío", "Studený", "Koud", "Frio"},
         [](TEffectsManager&, TVeyQtEffects& q) {
             q.Temperature = -45;
             q.Saturation = -10;
         }},
        {{"Black and white", "Чёрно-белый", "Noir et blanc", "Schwarzweiß", "Bianco e nero", "Czarno-biały",
          "Blanco y negro", "Černobílý", "Zwart-wit", "Preto e branco"},
         [](TEffectsManager&, TVeyQtEffects& q) {
             q.GrayscaleMode = true;
             q.Contrast = 25;
         }},
        {{"Vivid", "Сочный", "Éclatant", "Lebhaft", "Vivace", "Żywy", "Vívido", "Sytý", "Levendig", "Vívido"},
         [](TEffectsManager&, TVeyQtEffects& q) {
             q.Saturation = 35;
             q.Vibrance = 35;
             q.Contrast = 20;
         }},
        {{"Old photo", "Старое фото", "Vieille photo", "Altes Foto", "Foto d'epoca", "Stare zdjęcie",
          "Foto antigua", "Stará fotka", "Oude foto", "Foto antiga"},
         [](TEffectsManager& m, TVeyQtEffects& q) {
             q.Saturation = -70;
             q.Temperature = 35;
             // The mask comes on top of the colour correction set above. If the manager has no
             // such effect, the preset still works with its colours alone.
             if (auto* e = effectIn<TOldPhotoEffect>(m)) {
                 e->Enabled = true;
                 e->SetMaskFile(maskOf("Resources/OldPhoto/", 2));
             }
         }},
        {{"Vignette", "Виньетка", "Vignette", "Vignette", "Vignettatura", "Winieta", "Viñeta", "Viněta",
          "Vignet", "Vinheta"},
         [](TEffectsManager& m, TVeyQtEffects& q) {
             q.Exposition = 10;
             if (auto* e = effectIn<TVignetteEffect>(m)) {
                 e->Enabled = true;
                 e->SetMaskFile(maskOf("Resources/Vignette/", 0));
                 e->SetOpacity(220);
             }
         }},
        {{"Dream", "Мечта", "Rêve", "Traum", "Sogno", "Marzenie", "Sueño", "Sen", "Droom", "Sonho"},
         [](TEffectsManager& m, TVeyQtEffects&) {
             // This preset and the last two work through the effects alone and leave the colour
             // correction at its defaults.
             if (auto* e = effectIn<THSLEffect>(m)) {
                 e->Enabled = true;
                 e->SetLightness(45);
             }
             if (auto* e = effectIn<TBlurEffect>(m)) {
                 e->Enabled = true;
                 e->SetBlurValue(8);
             }
         }},
        {{"Sepia", "Сепия", "Sépia", "Sepia", "Seppia", "Sepia", "Sepia", "Sépie", "Sepia", "Sépia"},
         [](TEffectsManager&, TVeyQtEffects& q) {
             q.Lut3DActive = true;
             // Only the table's file name is given here, unlike the masks, which get a full path.
             q.Lut3DPreset = QStringLiteral("Sepia.cube.bin");
             q.Lut3DOpacity = 100;
         }},
        {{"Mosaic", "Мозаика", "Mosaïque", "Mosaik", "Mosaico", "Mozaika", "Mosaico", "Mozaika", "Mozaïek",
          "Mosaico"},
         [](TEffectsManager& m, TVeyQtEffects&) {
             if (auto* e = effectIn<TMosaicEffect>(m)) {
                 e->Enabled = true;
                 e->SetCountElements(600);
                 e->SetTypeCell(2);
                 e->SetLineWidth(20);
             }
         }},
        {{"Pixels", "Пиксели", "Pixels", "Pixel", "Pixel", "Piksele", "Píxeles", "Pixely", "Pixels",
          "Pixels"},
         [](TEffectsManager& m, TVeyQtEffects&) {
             if (auto* e = effectIn<TPixelizedEffect>(m)) {
                 e->Enabled = true;
                 e->SetBlocksCount(40);
             }
         }},
    };

    // The list is INI-like text with one section per language and one line per preset, for example
    // "[English]" followed by "Preset1.data=Warm". The key is the settings file's name, so it has
    // to match the names used in the loop below.
    QString list;
    const int count = int(std::size(presets));
    for (int lang = 0; lang < 10; ++lang) {
        list += QStringLiteral("[%1]\r\n").arg(QLatin1String(kSections[lang]));
        // The names are decoded as UTF-8, so the literals above must be compiled as UTF-8 too.
        for (int i = 0; i < count; ++i)
            list += QStringLiteral("Preset%1.data=%2\r\n")
                        .arg(i + 1)
                        .arg(QString::fromUtf8(presets[i].Names[lang]));
        list += QStringLiteral("\r\n");
    }
    for (int i = 0; i < count; ++i) {
        // New objects for each preset, so that no setting carries over from the one before.
        TEffectsManager effects;
        TVeyQtEffects correction;
        presets[i].Set(effects, correction);
        const QString base = folder + QStringLiteral("Preset%1").arg(i + 1);
        // A preset whose settings cannot be written gets no thumbnail either; the loop goes on
        // with the next one.
        if (!WritePhotoEffectsPresetFile(base + QStringLiteral(".data"), effects.SaveToString(),
                                         correction.SaveToString())) {
            wcgen::Fail(QStringLiteral("cannot write %1.data").arg(base));
            continue;
        }
        TBitmap32 thumbnail;
        // Uses the very objects that were just saved, so the thumbnail shows the settings in the
        // file.
        ApplyPhotoEffectsPreview(sample, thumbnail, effects, correction, 255);
        if (!SaveBitmap32ToFile(&thumbnail, base + QStringLiteral(".png")))
            wcgen::Fail(QStringLiteral("cannot write %1.png").arg(base));
    }
    if (!SaveBitmap32ToFile(&sample, root + QStringLiteral("Resources/Filters/PresetsOff.png")))
        wcgen::Fail(QStringLiteral("cannot write PresetsOff.png"));
    // The three leading bytes are the UTF-8 byte order mark, which tells a reader the encoding of
    // the names.
    wcgen::SaveBytes(QByteArray("\xEF\xBB\xBF") + list.toUtf8(), folder + QStringLiteral("List.data"));
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakePhotoPresets", "<program folder>", 1,
                               [](const QStringList& Args) {
                                   // The paths are built by appending "Resources/..." directly, so
                                   // the root has to end in a slash.
                                   writePhotoPresets(wcgen::FolderArgument(Args[0]));
                                   return 0;
                               });
}
