// The project reader: a project file opened as the project controller opens
// it, or a slide template as the template controllers open it, with the
// reader's options taken from the first byte; whatever was read is then saved
// again by the project writer. The rest of the input is the file.
//   choice bit 0: a slide template (Template.tmpfs) instead of a project
//   bits 1 to 4: IsTemplate, RecreateCropFiles, ReadPreview, EditTemplateMode
//   bit 5: SkipTextures
#include "FuzzSupport.h"

#include "ProjectReader.h"
#include "ProjectWriter.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TimeLineModel.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <QGuiApplication>

namespace {

// Text layers draw their pictures with fonts while they are read.
const bool kGuiApplication = [] {
    wcfuzz::SetApplicationFactory([](int& argc, char** argv) { static QGuiApplication app(argc, argv); });
    return true;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        RegisterVeyLayerClasses();
        RegisterVeyEffectLayerClasses();
        SlideContainer = std::make_unique<TSlideContainer>();
        return kGuiApplication;
    }();
    (void)registered;
    wcfuzz::Input in(data, size);
    const uint8_t choice = in.Byte();
    const bool slideTemplate = choice & 1, isTemplate = choice & 2, recreate = choice & 4,
               preview = choice & 8, editTemplate = choice & 16, skipTextures = choice & 32;
    const QString path = wcfuzz::WriteInput(in.RestBytes(), slideTemplate ? QStringLiteral("Template.tmpfs")
                                                                          : QStringLiteral("in.qvxp"));
    TSlideShowSettings settings;
    TTrackList tracks, records;
    if (slideTemplate) {
        TSlide* slide = SlideContainer->GetItems(0);
        LoadSlideTemplateFile(SlideContainer.get(), slide, path, preview, isTemplate, recreate, editTemplate,
                              skipTextures);
    } else {
        LoadSlideShowFromFile(path, SlideContainer.get(), &tracks, &records, &settings, preview, isTemplate,
                              recreate, nullptr, skipTextures);
    }
    SaveSlideShowToFile(0, wcfuzz::Home() + QStringLiteral("scratch/out.qvxp"), &tracks, &records, &settings,
                        false, false, nullptr, nullptr, preview, false, false, false);
    return 0;
}
