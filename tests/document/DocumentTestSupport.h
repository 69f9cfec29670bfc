#pragma once
// Shared by the document tests: a program folder of the test's own, a photo
// layer class with a picture description (the shape of the application's
// photo layers), a class whose keys fail to write, a readable dump of a
// document's element tree and the check of the layer classes' clone factory.

#include "EffectsAndCropData.h"
#include "LayerClasses.h"
#include "LayerImage.h"
#include "LayerVideo.h"
#include "ProgramFolder.h"
#include "ProjectWriter.h"
#include "SimploXML.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <span>
#include <stdexcept>

namespace doctest {

// Points the program folder at a fresh folder for the object's life.
class ScopedProgramFolder {
public:
    ScopedProgramFolder() : mOld(ProgramFolder()) { SetProgramFolder(mDir.path() + QLatin1Char('/')); }
    ~ScopedProgramFolder() { SetProgramFolder(mOld); }
    QString file(const QString& relative) const { return mDir.file(relative); }
    // Creates the file (and its folders) with some bytes; returns its path.
    QString make(const QString& relative, const QByteArray& bytes = "x") const {
        const QString path = file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        return path;
    }

private:
    QString mOld;
    wctest::TempDir mDir;
};

// A photo layer as the application's classes make it.
class TTestPhotoLayer : public TLayerImage {
public:
    TEffectsAndCropData Photo;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TTestPhotoLayer>(); }
};

// A video layer that reports its file and clipart flag.
class TTestVideoLayer : public TLayerImage {
public:
    QString File;
    bool Clipart = false;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TTestVideoLayer>(); }
};

// A layer whose class keys fail half-way through a save.
class TTestFailingLayer : public TLayerImage {
public:
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TTestFailingLayer>(); }
};

inline void RegisterTestLayerClasses() {
    TLayerClassRow photo = MakeLayerClassRow<TTestPhotoLayer>(QStringLiteral("TTestPhotoLayer"));
    photo.PhotoData = [](TLayer& l) { return &static_cast<TTestPhotoLayer&>(l).Photo; };
    photo.TemplateFacts = [](const TLayer& l) {
        const auto& p = static_cast<const TTestPhotoLayer&>(l).Photo;
        return TTemplateLayerFacts{TTemplateLayerFacts::Photo, p.FileName, p.UseAsClipart};
    };
    photo.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        WriteEffectsCropBlock(c, static_cast<TTestPhotoLayer&>(l).Photo, e);
    };
    RegisterLayerClass(std::move(photo));

    TLayerClassRow video = MakeLayerClassRow<TTestVideoLayer>(QStringLiteral("TTestVideoLayer"));
    video.TemplateFacts = [](const TLayer& l) {
        const auto& v = static_cast<const TTestVideoLayer&>(l);
        return TTemplateLayerFacts{TTemplateLayerFacts::Video, v.File, v.Clipart};
    };
    RegisterLayerClass(std::move(video));

    TLayerClassRow failing = MakeLayerClassRow<TTestFailingLayer>(QStringLiteral("TTestFailingLayer"));
    failing.WriteClassKeys = [](TLayerWriteContext&, TLayer&, TElementDocXML*) {
        throw std::runtime_error("disk full");
    };
    RegisterLayerClass(std::move(failing));
}

// One line per element, indented by depth: "Name" or "Name = text".
inline void DumpElement(const TElementDocXML* e, int depth, QString& out) {
    out += QString(depth * 2, QLatin1Char(' ')) + e->Name();
    if (!e->Text().isEmpty()) out += QStringLiteral(" = ") + e->Text();
    out += QLatin1Char('\n');
    for (const TElementDocXML* child : e->Elements())
        DumpElement(child, depth + 1, out);
}

inline QString Dump(const TElementDocXML* e) {
    QString out;
    if (e) DumpElement(e, 0, out);
    return out;
}

// One row per layer class: a marker put into the class's own fields and a
// summary of them, so a clone can be compared with its source.
struct CloneCase {
    const char* name;
    std::function<std::unique_ptr<TLayer>()> make;
    std::function<void(TLayer&)> mark;
    std::function<QString(const TLayer&)> own;
};

template <typename T> std::function<std::unique_ptr<TLayer>()> maker() {
    return [] { return std::unique_ptr<TLayer>(new T()); };
}

// Allocate gives the class itself with its icon and Copy its own fields; a
// source of another class gives only the base settings, never an exception.
inline void ExpectCloneFactory(std::span<const CloneCase> cases) {
    for (const CloneCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TLayer> source = c.make();
        const QString defaults = c.own(*source);
        c.mark(*source);
        const std::unique_ptr<TLayer> clone = source->Allocate();
        ASSERT_TRUE(clone);
        const TLayer &cloned = *clone, &original = *source;
        EXPECT_EQ(typeid(cloned), typeid(original));
        EXPECT_EQ(clone->UserIcon, source->UserIcon);
        clone->Copy(*source, true);
        EXPECT_EQ(c.own(*clone), c.own(*source));
        const std::unique_ptr<TLayer> other = c.make();
        TLayerVideo stranger;
        stranger.mGlobalAlpha = 0.25;
        EXPECT_NO_THROW(other->Copy(stranger, true));
        EXPECT_EQ(c.own(*other), defaults);
    }
}

} // namespace doctest
