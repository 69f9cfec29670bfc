#pragma once
// What the content tools share when they write slide templates through the
// project writer: the layer classes registered and texture groups that hold
// nothing (no GPU is used), and the template file itself.
#include "ProjectWriter.h"
#include "Slide.h"
#include "TextureContainerGroup.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFileInfo>

#include <array>

// For the life of the object: the layer classes known to the writer and two
// empty texture groups in place of the GPU contexts'.
class TToolTemplateScope {
public:
    TToolTemplateScope() {
        RegisterVeyLayerClasses();
        for (int i = 0; i < 2; ++i) {
            mGroups[size_t(i)].mThisGpuNum = i;
            TextureContainerGroups[size_t(i)] = &mGroups[size_t(i)];
        }
    }
    ~TToolTemplateScope() { TextureContainerGroups = {nullptr, nullptr}; }
    TToolTemplateScope(const TToolTemplateScope&) = delete;
    TToolTemplateScope& operator=(const TToolTemplateScope&) = delete;

private:
    std::array<TTextureContainerGroup, 2> mGroups;
};

// Writes Slide as the template File (its folder made); whether the file is there.
inline bool WriteToolTemplate(const QString& File, TSlide& Slide) {
    QDir().mkpath(QFileInfo(File).absolutePath());
    TProjectFile pf;
    pf.SetFileName(File);
    pf.OpenFile(false);
    TElementDocXML* root = pf.AddElementXML(QStringLiteral("PictavioProTemplate"));
    SaveSlideToXML(0, &Slide, &pf, root, false, false, nullptr, nullptr, false, false, false, false);
    pf.WriteString(root, QStringLiteral("MinAppVer"), QString());
    pf.WriteString(root, QStringLiteral("MinAppDate"), QString());
    pf.FlushXML();
    pf.CloseFile();
    return QFileInfo(File).isFile();
}
