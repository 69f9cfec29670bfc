// Queries over the application's layers, the text replacement of the
// wizards and the rows of the layer classes in the document's table.
#include "VeyOpenGLLayers.h"

#include "BackgroundData.h"
#include "CommonUtils.h"
#include "EffectsAndCropData.h"
#include "KeyFrameRects.h"
#include "LayerClasses.h"
#include "ProductNames.h"
#include "ProgramFolder.h"
#include "ProjectWriter.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "TextData.h"
#include "TextMaskBitmap.h"
#include "TextureContainerGroup.h"
#include "VeyAppDataUtils.h"
#include "VeyEffectLayers.h"
#include "VeyLayerSupport.h"
#include "VeyProjectFile.h"

#include <mutex>

// A null layer gives false, because dynamic_cast of a null pointer yields null. The same holds for
// the other class tests here.
bool IsImageLayer(const TLayer* Layer) {
    return dynamic_cast<const TVeyLayerImage*>(Layer) != nullptr;
}

// Collects the file and the layer from whichever of the two photo classes matches, then decides on
// the file's location. A living photo counts only with WithAnimated; otherwise photo stays null
// and the answer is false.
bool IsUserPhotoLayer(const TLayer* Layer, bool WithAnimated) {
    QString file;
    const TLayerImage* photo = nullptr;
    if (const auto* image = dynamic_cast<const TVeyLayerImage*>(Layer)) {
        // An ordinary picture takes its name from its effect and crop data, while a living photo
        // has to ask the texture group for the registered path.
        file = image->EffectsAndCropData->FileName;
        photo = image;
    } else if (const auto* living = dynamic_cast<const TVeyLayerAnimatedImage*>(Layer);
               living && WithAnimated) {
        file = living->GetImageFileName();
        photo = living;
    }
    if (!photo || file.isEmpty() || !FileExistsWithPath(file) || !photo->mTextureId.valid()) return false;
    // A layer with a positive GroupID counts as the user's photo wherever its file lies, so this
    // test must come before the folder tests.
    if (photo->GroupID > 0) return true;
    const QString lower = file.toLower();
    const QString program = ProgramFolder().toLower();
    const QString appData = GetAppDataFolder(CompanyName, ProductKeyName).toLower();
    // An empty folder name has to be skipped: every string starts with the empty string, so
    // without the test no photo would pass.
    if (!program.isEmpty() && lower.startsWith(program)) return false;
    if (!appData.isEmpty() && lower.startsWith(appData)) return false;
    return true;
}

// Only ever turns HasVideo on and NoPhoto off, so the caller must set the starting values,
// normally false and true. Calls for several slides can then share the same two variables and
// gather one result. A null slide leaves both as they are.
void GetSlideMediaFlags(const TSlide* Slide, bool& HasVideo, bool& NoPhoto) {
    if (!Slide) return;
    for (TLayer* layer : Slide->Layers()) {
        if (dynamic_cast<const TVeyLayerVideo*>(layer)) HasVideo = true;
        if (dynamic_cast<const TVeyLayerImage*>(layer) || dynamic_cast<const TVeyLayerAnimatedImage*>(layer))
            NoPhoto = false;
    }
}

bool IsTextLayer(const TLayer* Layer) {
    return dynamic_cast<const TVeyLayerText*>(Layer) || dynamic_cast<const TVeyLayer3DText*>(Layer) ||
           dynamic_cast<const TVeyLayerAnimText*>(Layer);
}

// Each text class keeps its string in a different place. An empty result can mean an empty text or
// a layer that is no text at all; IsTextLayer tells the two apart.
QString GetLayerText(const TLayer* Layer) {
    if (const auto* t = dynamic_cast<const TVeyLayerText*>(Layer)) return t->TextData->Text();
    if (const auto* t = dynamic_cast<const TVeyLayer3DText*>(Layer)) return t->fText;
    if (const auto* t = dynamic_cast<const TVeyLayerAnimText*>(Layer)) return t->mText;
    return {};
}

namespace {

// Key frame rectangles of a flat text follow its measured size, keeping the
// edge its alignment names and the vertical centre. An empty old text (which
// measures its margins only, or nothing) keeps the rectangle's size.
void refitTextFrames(int GpuNum, TVeyLayerText& layer, const QString& Text, TSlideContainer* SlideShow) {
    // Both the old text and its measured size must be taken before SetText, which replaces what
    // they are read from.
    const bool wasEmpty = layer.TextData->Text().trimmed().isEmpty();
    const TPoint before = layer.TextData->GetTextSizeForFont96();
    layer.TextData->SetText(Text);
    const TPoint after = layer.TextData->GetTextSizeForFont96();
    TAABB2 box;
    // Without a container or a valid GPU number the default box is used for placing the frames.
    if (SlideShow && IsGpu(GpuNum)) box = SlideShow->mSlideAnimation[size_t(GpuNum)]->mBox;
    const TGR32_TextHAlign align = layer.TextData->CoreHAlign();
    for (int i = 0; i < layer.mKeyFrames.Count(); ++i) {
        const TFloatRect r = layer.GetPosition(i, box);
        // The new width is the old one times the ratio of the measured sizes. With a frame from
        // 0.4 to 0.6 and a text growing from 100 to 150, w is 0.2 * 150 / 100 = 0.3. A zero old
        // size keeps the frame's extent and avoids dividing by zero.
        const double w = !wasEmpty && before.X > 0 ? double(r.Width()) * after.X / before.X : r.Width();
        const double h = !wasEmpty && before.Y > 0 ? double(r.Height()) * after.Y / before.Y : r.Height();
        const double cy = r.Bottom - r.Height() / 2.0;
        // Left alignment is the default case. For the frame 0.4 to 0.6 growing to 0.3, left stays
        // 0.4; centred text starts at 0.5 - 0.15 = 0.35, and right-aligned text at 0.6 - 0.3 =
        // 0.3.
        double left = r.Left;
        if (align == tahCenter)
            left = (r.Right - r.Width() / 2.0) - w / 2;
        else if (align == tahRight)
            left = r.Right - w;
        SetKeyFrameNewPositionRelative(
            &layer, FloatRect(TFloat(left), TFloat(cy - h / 2), TFloat(left + w), TFloat(cy + h / 2)), i);
    }
}

} // namespace

// Holds the scene lock over the change of the text and the texture rebuild, so the two are seen
// together by others using that lock. Layers that are none of the three text classes are left
// unchanged.
void SetLayerText(int GpuNum, TLayer* Layer, const QString& Text, TSlideContainer* SlideShow) {
    if (!Layer) return;
    std::lock_guard guard(RebuildLock(SlideShow));
    if (auto* t = dynamic_cast<TVeyLayerText*>(Layer)) {
        // An equal text returns before Visible is touched, so a hidden layer given its own text
        // again stays hidden. The other two branches do the same.
        if (t->TextData->Text() == Text) return;
        t->Visible = true;
        // Stores the new text as well as refitting the frames, so it has to run before
        // UpdateTexture. Only this flat text has its frames resized here.
        refitTextFrames(GpuNum, *t, Text, SlideShow);
        t->UpdateTexture(SlideShow, true);
    } else if (auto* t3 = dynamic_cast<TVeyLayer3DText*>(Layer)) {
        if (t3->fText == Text) return;
        t3->Visible = true;
        t3->fText = Text;
        t3->UpdateTexture(SlideShow, true);
    } else if (auto* ta = dynamic_cast<TVeyLayerAnimText*>(Layer)) {
        if (ta->mText == Text) return;
        ta->Visible = true;
        ta->mText = Text;
        ta->UpdateTexture(SlideShow, true);
    }
}

// ---- rows of the document's layer-class table ----------------------------------------------

namespace {

// Asks context 0 for the path the video texture is registered under; empty when there is no group
// or no valid texture.
QString videoFileOf(const TContextTexture& slot) {
    TTextureContainerGroup* g = TextureContainerGroups[0];
    return g && slot.valid() ? g->getPath(slot[0]) : QString();
}

template <typename T> TLayerClassRow vey(const char* name) {
    return MakeLayerClassRow<T>(QString::fromLatin1(name));
}

// Adds to the plain row a writer for the layer's background description. T must have a
// BackgroundData member, or the template does not compile.
template <typename T> TLayerClassRow withFill(const char* name) {
    TLayerClassRow row = vey<T>(name);
    // The cast is unchecked, so the row may be used only with layers of class T. The same rule
    // holds for every writer lambda below.
    row.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        WriteBackgroundDataBlock(c, *static_cast<T&>(l).BackgroundData, e);
    };
    return row;
}

} // namespace

// The string given with each class is its name in the document's table. Changing one would part
// the class from documents that carry the old name.
void RegisterVeyLayerClasses() {
    RegisterLayerClass(withFill<TVeyLayerBackground>("TVeyLayerBackground"));
    RegisterLayerClass(withFill<TVeyLayerRectangle>("TVeyLayerRectangle"));
    RegisterLayerClass(withFill<TVeyLayerTriangle>("TVeyLayerTriangle"));
    RegisterLayerClass(withFill<TVeyLayerEllipse>("TVeyLayerEllipse"));
    RegisterLayerClass(withFill<TVeyLayerStar>("TVeyLayerStar"));
    RegisterLayerClass(withFill<TVeyLayerShape>("TVeyLayerShape"));
    RegisterLayerClass(vey<TVeyLayerClipart>("TVeyLayerClipart"));

    TLayerClassRow image = vey<TVeyLayerImage>("TVeyLayerImage");
    // Elements stored under the scene's plain image class name are read through this row too.
    image.ReadAliases << QStringLiteral("TLayerImage");
    image.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        WriteEffectsCropBlock(c, *static_cast<TVeyLayerImage&>(l).EffectsAndCropData, e);
    };
    // Hands out a plain pointer to data the layer goes on owning, so it must not be deleted or
    // kept beyond the layer's life.
    image.PhotoData = [](TLayer& l) { return static_cast<TVeyLayerImage&>(l).EffectsAndCropData.get(); };
    // A photo reports the file from its crop data, with false as the last value. The video row
    // fills that place with UseAsClipart.
    image.TemplateFacts = [](const TLayer& l) {
        return TTemplateLayerFacts{TTemplateLayerFacts::Photo,
                                   static_cast<const TVeyLayerImage&>(l).EffectsAndCropData->FileName, false};
    };
    RegisterLayerClass(std::move(image));

    TLayerClassRow text = vey<TVeyLayerText>("TVeyLayerText");
    text.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        WriteTextDataKey(c, static_cast<TVeyLayerText&>(l).TextData->SaveToString(), e);
    };
    RegisterLayerClass(std::move(text));

    TLayerClassRow text3d = vey<TVeyLayer3DText>("TVeyLayer3DText");
    // A 3D text has a fill as well as its own keys, so withFill would not be enough: the
    // background block is written first, then the text keys.
    text3d.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        auto& t = static_cast<TVeyLayer3DText&>(l);
        WriteBackgroundDataBlock(c, *t.BackgroundData, e);
        WriteText3DKeys(c, t, e);
    };
    RegisterLayerClass(std::move(text3d));

    TLayerClassRow anim = vey<TVeyLayerAnimText>("TVeyLayerAnimText");
    // This class writes its own block. It takes a pointer to the project file, while the writer
    // context holds the file itself, hence the address.
    anim.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        static_cast<TVeyLayerAnimText&>(l).SaveToXML(&c.ProjectFile, e);
    };
    RegisterLayerClass(std::move(anim));

    TLayerClassRow video = vey<TVeyLayerVideo>("TVeyLayerVideo");
    video.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        static_cast<TVeyLayerVideo&>(l).SaveToXML(&c.ProjectFile, e);
    };
    video.TemplateFacts = [](const TLayer& l) {
        const auto& v = static_cast<const TVeyLayerVideo&>(l);
        return TTemplateLayerFacts{TTemplateLayerFacts::Video, videoFileOf(v.mTextureId), v.UseAsClipart};
    };
    RegisterLayerClass(std::move(video));

    TLayerClassRow background = vey<TVeyLayerVideoBackground>("TVeyLayerVideoBackground");
    background.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        static_cast<TVeyLayerVideoBackground&>(l).SaveToXML(&c.ProjectFile, e);
    };
    RegisterLayerClass(std::move(background));

    // Like the clipart row, this one adds no writer of its own.
    RegisterLayerClass(vey<TVeyLayerGIF>("TVeyLayerGIF"));

    TLayerClassRow mask = vey<TVeyLayerVideoMask>("TVeyLayerVideoMask");
    mask.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        auto& m = static_cast<TVeyLayerVideoMask&>(l);
        // The invert flag is written here, directly into the layer's element, ahead of what the
        // class's SaveToXML adds.
        c.ProjectFile.WriteBoolean(e, QStringLiteral("MaskInvert"), m.mMaskInvert);
        m.SaveToXML(&c.ProjectFile, e);
    };
    RegisterLayerClass(std::move(mask));

    RegisterVeyEffectLayerClasses();
    RegisterTextMaskDrawer();
}
