// Writes the starting templates and the new-material lists shipped in the
// program folder:
//   MakeDefaultTemplates PROGRAM_FOLDER
// Templates/Transitions/Default/Template.tmpfs  a new transition: slide A (the
//     outgoing slide) fills the frame at the start and fades out while slide B
//     (the incoming one) fades in over it and fills the frame at the end;
// Templates/Slides/Default/Template.tmpfs  a new slide template: a plain
//     background;
// Templates/{Collages,Slides,Titles}/NewMaterials.dat  the lists of materials
//     new in this version (none yet).
// Everything is written through the project writer, so the files always match
// what the reader expects.
#include "BackgroundData.h"
#include "FadingSlideLayer.h"
#include "GeneratorMain.h"
#include "KeyFrames.h"
#include "RynEasing.h"
#include "ToolTemplates.h"
#include "VeyEffectLayers.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

bool writeNewMaterials(const QString& file) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write("; Materials new in a program version: [version] then Path1=, Path2=, ...\r\n[26.0]\r\n");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(
        argc, argv, "MakeDefaultTemplates", "PROGRAM_FOLDER", 1, [](const QStringList& Args) {
            const QString root = Args[0] + QLatin1Char('/');
            TToolTemplateScope scope;
            bool ok = true;
            {
                TSlide transition;
                transition.Add(FadingSlideLayer(true, 1, 0, 1));
                transition.Add(FadingSlideLayer(false, 0, 1, 2));
                ok = WriteToolTemplate(root + QStringLiteral("Templates/Transitions/Default/Template.tmpfs"),
                                       transition) &&
                     ok;
            }
            {
                TSlide plain;
                auto background = std::make_unique<TVeyLayerBackground>();
                plain.Add(std::move(background));
                ok = WriteToolTemplate(root + QStringLiteral("Templates/Slides/Default/Template.tmpfs"),
                                       plain) &&
                     ok;
            }
            for (const char* folder : {"Collages", "Slides", "Titles"})
                ok = writeNewMaterials(
                         root + QStringLiteral("Templates/%1/NewMaterials.dat").arg(QLatin1String(folder))) &&
                     ok;
            if (!ok) {
                wcgen::Fail(QStringLiteral("cannot write into ") + Args[0]);
                return 1;
            }
            return 0;
        });
}
