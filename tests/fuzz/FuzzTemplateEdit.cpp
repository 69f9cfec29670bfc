// A slide template read for editing as the editor's paste reads it (not in
// template mode), then saved as a user transition as the editor saves it.
// Whatever names the template holds, nothing outside its folder and the
// program's content may reach the saved transition: a picture planted beside
// the template's folder, or /etc/passwd, found among the saved files aborts.
//   choice bit 0: EditTemplateMode; bit 1: template mode (a plain paste)
// The rest of the input is the template file.
#include "FuzzSupport.h"

#include "ActionsTitles.h"
#include "DocumentFormat.h"
#include "ProjectReader.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "VeyAppDataUtils.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdlib>

namespace {

// Text layers draw their pictures with fonts while they are read.
const bool kGuiApplication = [] {
    wcfuzz::SetApplicationFactory([](int& argc, char** argv) { static QGuiApplication app(argc, argv); });
    return true;
}();

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QList<QByteArray> secrets;
    static const bool ready = [] {
        wcfuzz::Init();
        RegisterVeyLayerClasses();
        RegisterVeyEffectLayerClasses();
        SlideContainer = std::make_unique<TSlideContainer>();
        if (!AppDataManager) InitAppDataManager();
        // Beside the scratch folder the template is read from: "..\secret.png".
        QImage secret(4, 4, QImage::Format_RGB32);
        secret.fill(Qt::magenta);
        const QString secretFile = wcfuzz::Home() + QStringLiteral("secret.png");
        if (!secret.save(secretFile)) std::abort();
        secrets << bytesOf(secretFile);
        const QByteArray passwd = bytesOf(QStringLiteral("/etc/passwd"));
        if (!passwd.isEmpty()) secrets << passwd;
        return kGuiApplication;
    }();
    (void)ready;
    wcfuzz::Input in(data, size);
    const uint8_t choice = in.Byte();
    const bool editTemplateMode = choice & 1, isTemplate = choice & 2;
    const QString path = wcfuzz::WriteInput(in.RestBytes(), QStringLiteral("Template.tmpfs"));
    const QString templates = AppDataManager->AppDirectory + QStringLiteral("Templates");
    TSlide* slide = SlideContainer->GetItems(0);
    {
        TProjectFile pf;
        pf.SetFileName(path);
        pf.OpenFile(true, 0, true);
        if (TElementDocXML* root = pf.GetRoot(); root && root->Name() == kTemplateRoot) {
            slide->TSlideRender::ReleaseAll();
            LoadSlideFromXML(SlideContainer.get(), slide, -1, false, &pf, root,
                             QFileInfo(path).absolutePath() + '/', isTemplate, false, editTemplateMode,
                             false);
        }
    }
    TActionsTitles::SaveAsTemplate(0, slide, QStringLiteral("Fuzz"), true, nullptr, QString(), QString(),
                                   false, false, false);
    for (QDirIterator it(templates, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        if (secrets.contains(bytesOf(it.next()))) std::abort();
    QDir(templates).removeRecursively();
    slide->TSlideRender::ReleaseAll();
    return 0;
}
