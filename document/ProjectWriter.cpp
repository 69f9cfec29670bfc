/*
 * Turns the scene, its settings and its two track lists into the elements and keys that the
 * project reader reads back. SaveSlideShowToFile locks the scene, opens the container and calls
 * SaveSlideShowToXML, which writes the settings, the slides and then the tracks and records.
 * WriteSlide handles one slide and calls itself for a transition slide, while WriteLayer goes from
 * the common keys to the picture keys, the class's own keys and the key frames. One
 * TLayerWriteContext serves the layers of a slide and takes the export flag and the name lists to
 * the relocation helpers. Key and element names are the document format.
 */
#include "ProjectWriter.h"

#include "BackgroundData.h"
#include "CommonUtils.h"
#include "DocumentFormat.h"
#include "EffectsAndCropData.h"
#include "ImageUtils.h"
#include "LayerClasses.h"
#include "LayerImage.h"
#include "LayerParticles.h"
#include "LayerSnow.h"
#include "LayerText.h"
#include "MediaPaths.h"
#include "SceneState.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideAudio.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TBitmap32.h"
#include "TemplateInfo.h"
#include "TextureContainerGroup.h"
#include "TimeLineModel.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QBuffer>
#include <QStringList>

#include <mutex>

namespace {

// The data string context 0's cache keeps for a texture; empty without one.
QString CachedDataString(const TID& id) {
    // A missing group or an invalid id gives an empty string. WritePictureKeys takes that as the
    // sign to look for a fallback name.
    TTextureContainerGroup* group = TextureContainerGroups[0];
    return group && IsValidID(id) ? group->getPath(id) : QString();
}

// Takes entry 0 because the overload above asks the group of context 0: the id and the group must
// belong to the same context.
QString CachedDataString(const TContextTexture& texture) {
    return CachedDataString(texture[0]);
}

// The file of a transition mask of the compositor, when it is an existing file.
QString MaskFile(const std::vector<TGradientMask>& masks, int32_t index) {
    // The sign is tested before the cast, since -1 as size_t would become a huge index. With 5
    // masks, index 4 is the last one accepted and 5 gives an empty string, upon which WriteSlide
    // leaves the key out.
    if (index < 0 || size_t(index) >= masks.size()) return QString();
    const QString path = CachedDataString(masks[size_t(index)].ID[0]);
    return FileExistsWithPath(path) ? path : QString();
}

// The picture's data string with the placeholder put in (step c of a layer).
QString ReplacedTexture(const QString& dataString, const QString& replacement) {
    QString result;
    // The image marker is looked for first, so a string holding both markers is treated as an
    // image string. A string with neither, an empty one included, is replaced as a whole.
    if (dataString.contains(kImageMarker))
        ReplaceImageDataFileName(dataString, replacement, result);
    else if (dataString.contains(kMaskMarker))
        ReplaceMaskDataFileName(dataString, replacement, result);
    else
        result = replacement;
    return result;
}

// Relocates the media names inside a marked data string; the first marker found, in the order
// image, mask, background, decides the format. A string without a marker comes back unchanged, as
// the caller passes the result through c.Relocate in any case.
QString CollectedTexture(const TLayerWriteContext& c, const QString& dataString) {
    if (dataString.contains(kImageMarker))
        return RelocateImageDataString(dataString, c.ExportMedia, c.SourceFiles, kCheckRowProgram,
                                       c.NewNames);
    if (dataString.contains(kMaskMarker))
        return RelocateMaskDataString(dataString, c.ExportMedia, c.SourceFiles, kCheckRowProgram, c.NewNames);
    if (dataString.contains(kBackgroundMarker))
        return RelocateBackgroundDataString(dataString, c.ExportMedia, c.SourceFiles, kCheckRowProgram,
                                            c.NewNames);
    return dataString;
}

// Written for a layer of any class. The reader creates the layer from the name under Class,
// matched in exact letter case, so a stored name has to stay one that CreateLayerByClassName
// knows. The keys from UniqueId on are the ones ReadCommonKeys takes back.
void WriteCommonKeys(TProjectFile& pf, TElementDocXML* e, const TLayer& l) {
    pf.WriteString(e, QStringLiteral("Class"), StoredLayerClassName(l));
    pf.WriteInteger(e, QStringLiteral("Id"), l.ID);
    WriteUInt32(pf, e, QStringLiteral("UniqueId"), l.mUniqueId);
    pf.WriteDouble(e, QStringLiteral("Z"), l.z);
    pf.WriteInteger(e, QStringLiteral("Level"), l.renderLevel);
    pf.WriteBoolean(e, QStringLiteral("ChMask"), l.mCheckMask);
    pf.WriteBoolean(e, QStringLiteral("Blur"), l.blur);
    WriteUInt32(pf, e, QStringLiteral("Alias"), l.alias);
    pf.WriteDouble(e, QStringLiteral("Radius1"), l.radius1);
    pf.WriteDouble(e, QStringLiteral("Radius2"), l.radius2);
    pf.WriteDouble(e, QStringLiteral("Radius3"), l.radius3);
    pf.WriteInteger(e, QStringLiteral("NnumPoints"), l.numPoints);
    pf.WriteInteger(e, QStringLiteral("OpIndices"), l.mOpaqueIndices);
    pf.WriteInteger(e, QStringLiteral("OpShIndices"), l.mOpaqueShadowIndices);
    pf.WriteDouble(e, QStringLiteral("CX"), l.mCenterPosX);
    pf.WriteDouble(e, QStringLiteral("CY"), l.mCenterPosY);
    pf.WriteString(e, QStringLiteral("UserName"), l.UserName);
    pf.WriteBoolean(e, QStringLiteral("Visible"), l.Visible);
    pf.WriteBoolean(e, QStringLiteral("NotMaskShow"), l.mNotMaskShow);
    pf.WriteInteger(e, QStringLiteral("RMI"), l.mRenderMode);
    pf.WriteBoolean(e, QStringLiteral("RME"), l.mRenderModeEnabled);
}

// The keys of a layer's show or hide animation group ("ShowPrm1" ...), made once.
struct TAnimationGroupKeys {
    // Suffix 3 is not used: the prefix ShowPrm gives ShowPrm1, ShowPrm2, ShowPrm4, ShowPrm5 and
    // then ShowPrm6_0 to ShowPrm6_9. Closing the gap would rename the start and length keys of
    // documents already saved.
    explicit TAnimationGroupKeys(const QString& prefix)
        : enabled(prefix + QLatin1Char('1')), kind(prefix + QLatin1Char('2')),
          start(prefix + QLatin1Char('4')), length(prefix + QLatin1Char('5')) {
        for (size_t i = 0; i < params.size(); ++i)
            params[i] = prefix + QStringLiteral("6_%1").arg(i);
    }
    QString enabled, kind, start, length;
    // Must stay as long as the parameter array of WriteAnimationGroup, which walks both with one
    // index.
    std::array<QString, 10> params;
};

void WriteAnimationGroup(TProjectFile& pf, TElementDocXML* e, const TAnimationGroupKeys& keys, bool enabled,
                         TSlideAnimation kind, double start, double length,
                         const std::array<double, 10>& params) {
    pf.WriteBoolean(e, keys.enabled, enabled);
    // The kind is stored as the number of its enumerator, so renumbering TSlideAnimation would
    // change the meaning of saved documents. The reader turns a number outside the known kinds
    // into saEmpty.
    pf.WriteInteger(e, keys.kind, int(kind));
    pf.WriteDouble(e, keys.start, start);
    pf.WriteDouble(e, keys.length, length);
    for (size_t i = 0; i < params.size(); ++i)
        pf.WriteDouble(e, keys.params[i], params[i]);
}

// Steps c to e of a layer: the picture keys, then GroupID.
void WritePictureKeys(TLayerWriteContext& c, TElementDocXML* e, const TLayerImage& l,
                      const TLayerClassRow* row, int32_t group, const QString& replacement) {
    TProjectFile& pf = c.ProjectFile;
    // The name is settled in steps: the cache first, the photo's or clip's own record when the
    // cache has none, then the placeholder, then the collecting, and Relocate last. The
    // placeholder has to go in before the collecting, or the export would be handed the picture it
    // stands in for.
    QString texture = CachedDataString(l.mTextureId);
    // A photo read only for its data (no texture) still names its picture.
    if (const auto* photo = dynamic_cast<const TVeyLayerImage*>(&l);
        texture.isEmpty() && photo && !photo->EffectsAndCropData->FileName.isEmpty())
        texture = photo->EffectsAndCropData->SaveToString();
    // A clip whose file is away keeps its name for when it is back.
    const auto* video = dynamic_cast<const TLayerVideo*>(&l);
    if (texture.isEmpty() && video) texture = video->mClipAway;
    // The placeholder put in is stored in the form of the other names, never
    // as this machine's absolute path.
    if (!replacement.isEmpty()) texture = ReplacedTexture(texture, replacement);
    // Only needed when media are gathered: names inside a marked data string are handled here,
    // before the string as a whole goes through Relocate.
    if (c.Collects()) texture = CollectedTexture(c, texture);
    pf.WriteString(e, QStringLiteral("Texture"), c.Relocate(texture));
    // A layer whose class has no row gets the key as well; only a row that says otherwise leaves
    // it out.
    if (!row || row->WritesBackgroundKey)
        pf.WriteString(e, QStringLiteral("Bkgnd"), c.Relocate(CachedDataString(l.mBackgroundId)));
    // As with the picture, a video whose mask is not in the cache falls back to the name it kept.
    // Other layers store an empty string then.
    const QString mask = CachedDataString(l.mMaskId);
    pf.WriteString(e, QStringLiteral("Mask"),
                   c.Relocate(mask.isEmpty() && video ? video->mMaskClipAway : mask));
    pf.WriteString(e, QStringLiteral("ShowMask"), c.Relocate(CachedDataString(l.ShowGradient)));
    pf.WriteString(e, QStringLiteral("HideMask"), c.Relocate(CachedDataString(l.HideGradient)));
    pf.WriteInteger(e, QStringLiteral("Color"), PackColor3(l.mColor.x, l.mColor.y, l.mColor.z));
    pf.WriteBoolean(e, QStringLiteral("WasCreate"), l.mWasCreate);
    pf.WriteInteger(e, QStringLiteral("FirstRender"), l.mFirstRender);
    pf.WriteBoolean(e, QStringLiteral("Ref"), l.mReflection);
    pf.WriteDouble(e, QStringLiteral("RefAlpha"), l.mReflectionAlpha);
    pf.WriteDouble(e, QStringLiteral("RefGrad"), l.mReflectionGradient);
    // Static, so the 14 key strings of each group are built on the first call and shared by the
    // layers that follow.
    static const TAnimationGroupKeys showKeys(QStringLiteral("ShowPrm")), hideKeys(QStringLiteral("HidePrm"));
    WriteAnimationGroup(pf, e, showKeys, l.ShowAnimationEnabled, l.ShowAnimation, l.ShowAnimationStart,
                        l.ShowAnimationLength, l.ShowAnimationParam);
    WriteAnimationGroup(pf, e, hideKeys, l.HideAnimationEnabled, l.HideAnimation, l.HideAnimationStart,
                        l.HideAnimationLength, l.HideAnimationParam);
    // Here -1 means that no template entry applies and the layer's own group is kept. Any other
    // value from the entry wins, 0 included.
    pf.WriteInteger(e, QStringLiteral("GroupID"), group != -1 ? group : l.GroupID);
}

// The options that stay the same for a slide and its layers. It is a plain value, so WriteSlide
// can copy it and change one flag for a nested slide. SaveSlideToXML fills it by position, so the
// order of the fields must match the list there.
struct TSlideWriteArgs {
    int GpuNum;
    bool EmbedCropFiles, ExportMedia;
    QStringList *SourceFiles, *NewNames;
    bool WritePreview, SaveAsUserShowTemplate, SetAutoCropForGroupLayers, SupportVideoLayersForTemplate;
};

// Writes one layer into e. The layer is not const because the automatic crop may set the photo's
// proportion in it. The entry of infos at the layer's own index supplies its group and
// placeholder, and a layer beyond the end of infos is written as in a normal save.
void WriteLayer(TLayerWriteContext& c, const TSlideWriteArgs& a, TElementDocXML* e, TLayer& layer,
                const TDynArraySaveAsTemplateInfo& infos, size_t index) {
    TProjectFile& pf = c.ProjectFile;
    const TLayerClassRow* row = LayerClassOf(layer);
    WriteCommonKeys(pf, e, layer);
    int32_t group = -1;
    QString replacement;
    // The context is shared by the layers of the slide, so the pointer is cleared first; otherwise
    // a layer without an entry would pass the previous layer's entry on to RelocateCropDataPath.
    c.Info = nullptr;
    if (a.SaveAsUserShowTemplate && index < infos.size()) {
        group = infos[index].LayerGroup;
        replacement = infos[index].FileNameReplace;
        // Points into infos, which therefore must not change while the layers are being written.
        c.Info = &infos[index];
    }
    if (auto* image = dynamic_cast<TLayerImage*>(&layer)) {
        WritePictureKeys(c, e, *image, row, group, replacement);
        // A placeholder photo without a fixed crop frame takes its picture's
        // proportion, kept in the layer too.
        const int32_t effectiveGroup = group != -1 ? group : image->GroupID;
        // A proportion of 0 or more counts as fixed and is left alone, and the height test keeps
        // the division from a zero divisor. A layer of 1920 by 1080 gets 1920 / 1080, about 1.778.
        // This comes before the class keys, so a class that stores its photo data there stores the
        // new value.
        if (a.SetAutoCropForGroupLayers && effectiveGroup > 0 && row && row->PhotoData && image->mHeight > 0)
            if (TEffectsAndCropData* photo = row->PhotoData(layer); photo && photo->ImageProportions < 0)
                photo->ImageProportions = float(double(image->mWidth) / double(image->mHeight));
    }
    // A class without a row or without its own writer gets only the common keys, the picture keys
    // if it is a picture layer, and the key frames.
    if (row && row->WriteClassKeys) row->WriteClassKeys(c, layer, e);
    WriteKeyFramesToXML(pf, e, layer.mKeyFrames);
}

// Writes one slide into e, nested transition slide included. The undo snapshots use this same
// element format, so a change here concerns them as well as whole projects.
void WriteSlide(const TSlideWriteArgs& a, TSlide* slide, TProjectFile& pf, TElementDocXML* e) {
    // Held to the end of the slide, so the layer list and the layers cannot change halfway. The
    // call for a transition slide takes the lock again on the same thread, so it has to be a lock
    // that allows this.
    std::lock_guard<TSceneLock> lock(SceneLock());
    pf.WriteInteger(e, QStringLiteral("Ver"), kSlideDocumentVersion);
    pf.WriteInteger(e, QStringLiteral("Id"), slide->ID);
    pf.WriteDouble(e, QStringLiteral("TimeLength"), slide->mTimeLength);
    pf.WriteDouble(e, QStringLiteral("TransitionTime"), slide->mAnimationLength);
    pf.WriteInteger(e, QStringLiteral("Transition"), int(slide->mAnimation));
    pf.WriteBoolean(e, QStringLiteral("IsEffectApply"), slide->mIsEffectApply);
    pf.WriteInteger(e, QStringLiteral("EasingMode"), int(slide->mMode));
    pf.WriteBoolean(e, QStringLiteral("CameraWithBg"), slide->mLayerCameraWithBackground);
    pf.WriteString(e, QStringLiteral("LastBgData"), slide->LastBackgroundData);
    pf.WriteString(e, QStringLiteral("LastBgVideoData"), slide->LastBackgroundVideoData);
    const auto relocate = [&](const QString& path) {
        return RelocateMediaPath(path, a.ExportMedia, a.SourceFiles, kCheckRowProgram, a.NewNames);
    };
    // The slide holds only mask numbers, which mean something only with the mask lists of a
    // compositor. IsGpu is asked before GpuNum serves as an index. Without a compositor both mask
    // keys are left out.
    if (SlideContainer && IsGpu(a.GpuNum) && SlideContainer->mSlideAnimation[size_t(a.GpuNum)]) {
        const TSlidesAnimation& compositor = *SlideContainer->mSlideAnimation[size_t(a.GpuNum)];
        const QString gradient = MaskFile(compositor.mMasks, slide->mGradientNum);
        // The key is written only for an existing file. When it is absent, the reader gives a
        // slide of the show with such a transition one of the shipped masks at random.
        if (!gradient.isEmpty()) pf.WriteString(e, QStringLiteral("TransitionMask"), relocate(gradient));
        const QString brush = MaskFile(compositor.mBrushTextures, slide->mBrushNum);
        if (!brush.isEmpty()) pf.WriteString(e, QStringLiteral("BrushMask"), relocate(brush));
    }
    if (a.WritePreview && slide->PreviewBitmap32) {
        // A preview that cannot be encoded is left out.
        QBuffer png;
        if (png.open(QIODevice::ReadWrite) && SaveBitmap32ToPngStream(slide->PreviewBitmap32.get(), &png))
            pf.WriteStream(e, QStringLiteral("Preview"), &png);
    }
    // Stays empty in a normal save, and then WriteLayer finds no entry for any layer. The largest
    // group number is reported too but not needed here.
    TDynArraySaveAsTemplateInfo infos;
    if (a.SaveAsUserShowTemplate) {
        int32_t maxGroup = 0;
        FillSaveAsTemplateInfo(slide, a.SupportVideoLayersForTemplate, infos, maxGroup);
    }
    pf.WriteString(e, QStringLiteral("TransitionSlidePath"), slide->mTransitionSlidePath);
    if (slide->mTransitionSlide) {
        // The nested slide keeps all options but the preview. It collects template entries of its
        // own, because this call's infos belong to the outer slide's layers.
        TSlideWriteArgs inner = a;
        inner.WritePreview = false;
        WriteSlide(inner, slide->mTransitionSlide.get(), pf, pf.AddElementXML(kTransitionSlideElement, e));
    }
    // A slide without audio parameters passes an empty string on, so the Audio key is present in
    // either case.
    const QString audio = slide->AudioParams ? slide->AudioParams->SaveToString() : QString();
    pf.WriteString(
        e, QStringLiteral("Audio"),
        RelocateSlideAudioString(audio, a.ExportMedia, a.SourceFiles, kCheckRowProgram, a.NewNames));
    // The element number is the position in this list and not the layer's ID: the third layer
    // becomes Layer2. The same position picks the entry in infos, so both have to follow one
    // order.
    const std::vector<TLayer*> layers = slide->Layers();
    pf.WriteInteger(e, QStringLiteral("LayerCount"), qint64(layers.size()));
    // Filled by position, so the values must keep the field order of TLayerWriteContext. The last
    // one is Info, which WriteLayer sets anew for each layer.
    TLayerWriteContext context{pf,         a.GpuNum, a.EmbedCropFiles, a.ExportMedia, a.SourceFiles,
                               a.NewNames, nullptr};
    for (size_t i = 0; i < layers.size(); ++i)
        WriteLayer(context, a, pf.AddElementXML(QStringLiteral("Layer%1").arg(i), e), *layers[i], infos, i);
}

} // namespace

// Adds the context's export flag and name lists to a path, so the writers of the class keys need
// to give only the path and, where it differs, the row.
QString TLayerWriteContext::Relocate(const QString& Path, int Row) const {
    return RelocateMediaPath(Path, ExportMedia, SourceFiles, Row, NewNames);
}

// The data is written first and the paths are then corrected in the element. The order matters,
// and Data itself keeps its own paths.
void WriteBackgroundDataBlock(TLayerWriteContext& Context, const TBackgroundData& Data,
                              TElementDocXML* Element) {
    Data.SaveToXML(&Context.ProjectFile, Element);
    if (Context.Collects())
        RelocateBackgroundPaths(Context.ProjectFile, Element, Context.ExportMedia, kCheckRowProgram,
                                Context.SourceFiles, Context.NewNames);
}

// Works in the same order as the background block: keys first, then the path in the element.
// Context.Info hands over the layer's template entry and is null outside a template save. Note
// that SaveToXML takes the embed flag inverted.
void WriteEffectsCropBlock(TLayerWriteContext& Context, const TEffectsAndCropData& Data,
                           TElementDocXML* Element) {
    // Collected media never carry the rendered crop file: it is made again.
    Data.SaveToXML(&Context.ProjectFile, Element, !Context.EmbedCropFiles, Context.SourceFiles != nullptr);
    if (Context.Collects())
        RelocateCropDataPath(Context.ProjectFile, Element, Context.ExportMedia, Context.Info,
                             kCheckRowProgram, Context.SourceFiles, Context.NewNames);
}

// Here the string is relocated before it is written, because the names sit inside one data string
// and not in keys of their own.
void WriteTextDataKey(TLayerWriteContext& Context, const QString& TextDataString, TElementDocXML* Element) {
    Context.ProjectFile.WriteString(Element, QStringLiteral("TextData"),
                                    RelocateTextDataString(TextDataString, Context.ExportMedia,
                                                           Context.SourceFiles, kCheckRowProgram,
                                                           Context.NewNames));
}

// The counterpart of ReadText3DKeys, which keeps the layer's present value for a missing key. A
// key added here therefore needs a sensible default in the layer for older documents.
void WriteText3DKeys(TLayerWriteContext& Context, const TLayerText& Layer, TElementDocXML* Element) {
    TProjectFile& pf = Context.ProjectFile;
    pf.WriteString(Element, QStringLiteral("Txt"), Layer.fText);
    pf.WriteString(Element, QStringLiteral("Fnt"), Layer.fFont);
    pf.WriteDouble(Element, QStringLiteral("TxtZ"), Layer.fZ);
    // Alignment and form are stored as enumerator numbers, so those enumerators must keep their
    // values.
    pf.WriteInteger(Element, QStringLiteral("Alig"), int(Layer.fAlignment));
    pf.WriteBoolean(Element, QStringLiteral("Bld"), Layer.fBold);
    pf.WriteBoolean(Element, QStringLiteral("Itlc"), Layer.fItalic);
    pf.WriteBoolean(Element, QStringLiteral("Under"), Layer.fUnderline);
    pf.WriteInteger(Element, QStringLiteral("Hgh"), Layer.fHigh);
    pf.WriteBoolean(Element, QStringLiteral("Light"), Layer.fUseLighting);
    pf.WriteInteger(Element, QStringLiteral("Form"), int(Layer.fForm));
    pf.WriteDouble(Element, QStringLiteral("SpacY"), Layer.fSpacingY);
}

// The path comes from the cache and not from the layer, so a layer without a valid snow texture
// stores an empty string.
void WriteSnowTextureKey(TLayerWriteContext& Context, const TLayerSnow& Layer, TElementDocXML* Element) {
    Context.ProjectFile.WriteString(Element, QStringLiteral("SnowTexture"),
                                    Context.Relocate(CachedDataString(Layer.SnowTexture)));
}

// Extras is optional: with null its four keys are missing from the element. The mask path is
// relocated with the particle row, unlike the other paths here, which use the program row.
void WriteParticleKeys(TLayerWriteContext& Context, const TLayerParticles& Layer, TElementDocXML* Element,
                       const TParticleExtraKeys* Extras) {
    TProjectFile& pf = Context.ProjectFile;
    // The particle texture is stored as the cache holds it.
    pf.WriteString(Element, QStringLiteral("PartTexture"), CachedDataString(Layer.mParticlesTexture));
    pf.WriteString(Element, QStringLiteral("PartMask2"),
                   Context.Relocate(Layer.mMaskPath, kCheckRowParticles));
    if (Extras) {
        pf.WriteString(Element, QStringLiteral("PartMask1"), Extras->LastTextMask);
        pf.WriteBoolean(Element, QStringLiteral("PartUse"), Extras->SpeedUseOtherParams);
        pf.WriteInteger(Element, QStringLiteral("PartSpDisp"), Extras->SpeedDispersion);
        pf.WriteInteger(Element, QStringLiteral("PartSzDisp"), Extras->SizeDispersion);
    }
    pf.WriteInteger(Element, QStringLiteral("PartNum"), Layer.mParticlesNum);
    pf.WriteDouble(Element, QStringLiteral("PartAngle"), Layer.mDirectionAngle);
    pf.WriteInteger(Element, QStringLiteral("PartOpt"), int(Layer.mOptions));
    pf.WriteInteger(Element, QStringLiteral("PartNum"), Layer.mParticlesNum);
    // The number in the key is the position in mProperties, so inserting a property in the middle
    // would shift the meaning of those after it in saved documents.
    for (size_t i = 0; i < Layer.mProperties.size(); ++i)
        pf.WriteDouble(Element, QStringLiteral("PartProp%1").arg(i), Layer.mProperties[i]);
}

// The entry point for a single slide, also used for each slide of a project. Without a slide, a
// document or an element nothing is written and nothing is reported. The two name lists may be
// null.
void SaveSlideToXML(int GpuNum, TSlide* Slide, TProjectFile* ProjectFile, TElementDocXML* Element,
                    bool EmbedCropFiles, bool ExportMedia, QStringList* SourceFiles, QStringList* NewNames,
                    bool WritePreview, bool SaveAsUserShowTemplate, bool SetAutoCropForGroupLayers,
                    bool SupportVideoLayersForTemplate) {
    if (!Slide || !ProjectFile || !Element) return;
    const TSlideWriteArgs args{GpuNum,
                               EmbedCropFiles,
                               ExportMedia,
                               SourceFiles,
                               NewNames,
                               WritePreview,
                               SaveAsUserShowTemplate,
                               SetAutoCropForGroupLayers,
                               SupportVideoLayersForTemplate};
    WriteSlide(args, Slide, *ProjectFile, Element);
}

// With null Settings the element gets none of these keys, but SaveSlideShowToXML still adds its
// own to the same element. The default backgrounds are dereferenced without a test, so Settings
// must own both.
void SaveSlideShowSettingsToXML(TProjectFile* ProjectFile, TElementDocXML* Element,
                                TSlideShowSettings* Settings, bool ExportMedia, QStringList* SourceFiles,
                                QStringList* NewNames) {
    if (!ProjectFile || !Element || !Settings) return;
    TProjectFile& pf = *ProjectFile;
    // Either one is enough: a list to gather the names in, or the export flag. Otherwise the
    // background paths stay as SaveToXML wrote them.
    const bool collects = SourceFiles || ExportMedia;
    pf.WriteBoolean(Element, QStringLiteral("SaveFirstSlide"), Settings->SaveFirstSlide);
    pf.WriteBoolean(Element, QStringLiteral("SaveLastSlide"), Settings->SaveLastSlide);
    pf.WriteInteger(Element, QStringLiteral("DefAnimMode"), Settings->DefaultAnimationMode);
    pf.WriteInteger(Element, QStringLiteral("DefSecondKey"), Settings->DefaultSecondKeyFrame);
    pf.WriteDouble(Element, QStringLiteral("DefTime"), Settings->DefaultTimeLength);
    pf.WriteDouble(Element, QStringLiteral("DefAnimTime"), Settings->DefaultAnimationLength);
    pf.WriteString(Element, QStringLiteral("WatermarkData"),
                   RelocateWatermarkString(Settings->WatermarkData, ExportMedia, SourceFiles,
                                           kCheckRowProgram, NewNames));
    pf.WriteBoolean(Element, QStringLiteral("DefBgIsVideo"), Settings->DefaultBackgroundIsVideo);
    Settings->DefaultBackgroundData->SaveToXML(&pf, Element);
    if (collects) RelocateBackgroundPaths(pf, Element, ExportMedia, kCheckRowProgram, SourceFiles, NewNames);
    pf.WriteString(Element, QStringLiteral("DefBgVideoData"),
                   RelocateMediaPath(Settings->DefaultBackgroundDataVideo, ExportMedia, SourceFiles,
                                     kCheckRowProgram, NewNames));
    // The background for transitions gets a child element, because its SaveToXML block would
    // otherwise share the parent with the default background written above.
    TElementDocXML* trans = pf.AddElementXML(QStringLiteral("BgDataTrans"), Element);
    pf.WriteBoolean(trans, QStringLiteral("BgDataTransEnabled"), Settings->BackgroundDataTransEnabled);
    Settings->DefaultBackgroundDataTrans->SaveToXML(&pf, trans);
    if (collects) RelocateBackgroundPaths(pf, trans, ExportMedia, kCheckRowProgram, SourceFiles, NewNames);
}

// Serves both the Tracks and the Records element. With a null list the element the caller made
// stays empty. The reader leaves out a track whose file does not exist, so fewer tracks may come
// back than TrackCount states.
void SaveTrackListToXML(TProjectFile* ProjectFile, TElementDocXML* Element, TTrackList* TrackList,
                        bool ExportMedia, QStringList* SourceFiles, QStringList* NewNames) {
    if (!ProjectFile || !Element || !TrackList) return;
    TProjectFile& pf = *ProjectFile;
    pf.WriteInteger(Element, QStringLiteral("TrackCount"), TrackList->Count());
    pf.WriteBoolean(Element, QStringLiteral("FA"), TrackList->FadersEnabled);
    pf.WriteInteger(Element, QStringLiteral("FS"), TrackList->FadersStart);
    pf.WriteInteger(Element, QStringLiteral("FE"), TrackList->FadersEnd);
    pf.WriteInteger(Element, QStringLiteral("Vol"), TrackList->Volume);
    for (int i = 0; i < TrackList->Count(); ++i) {
        const TMusicTrack& t = *TrackList->GetTrack(i);
        TElementDocXML* e = pf.AddElementXML(QStringLiteral("Track%1").arg(i), Element);
        pf.WriteInteger(e, QStringLiteral("ID"), t.ID());
        pf.WriteString(e, QStringLiteral("FN"),
                       RelocateMediaPath(t.FileName, ExportMedia, SourceFiles, kCheckRowProgram, NewNames));
        pf.WriteString(e, QStringLiteral("TL"), t.Title);
        pf.WriteInteger(e, QStringLiteral("DR"), t.Duration);
        pf.WriteInteger(e, QStringLiteral("CB"), t.CutBegin);
        pf.WriteInteger(e, QStringLiteral("CE"), t.CutEnd);
        pf.WriteInteger(e, QStringLiteral("SD"), t.SilenceDuration);
        pf.WriteInteger(e, QStringLiteral("FI"), t.FaderIn);
        pf.WriteInteger(e, QStringLiteral("FO"), t.FaderOut);
        pf.WriteBoolean(e, QStringLiteral("TM"), t.Mute);
        pf.WriteInteger(e, QStringLiteral("TV"), t.VolumeTrack);
        // The volume points go into a child element as pairs with a common number: a third point
        // with time 1500 and volume 80 becomes PT2 = 1500 and PV2 = 80.
        TElementDocXML* sl = pf.AddElementXML(QStringLiteral("SL"), e);
        const TVolumeMapControl& points = t.VolumeMapControl;
        pf.WriteInteger(sl, QStringLiteral("Count"), points.Count());
        for (int j = 0; j < points.Count(); ++j) {
            const TVolumePoint p = points.GetPoint(j);
            pf.WriteInteger(sl, QStringLiteral("PT%1").arg(j), p.Time);
            pf.WriteInteger(sl, QStringLiteral("PV%1").arg(j), p.Volume);
        }
    }
}

// Writes the global scene, not one passed in. The result is false only without a ProjectFile; an
// exception thrown while writing passes through to the caller. This function takes no lock of its
// own, so only the single slides are guarded unless the caller holds the lock, as
// SaveSlideShowToFile does.
bool SaveSlideShowToXML(int GpuNum, TProjectFile* ProjectFile, TTrackList* Tracks, TTrackList* Records,
                        TSlideShowSettings* Settings, bool EmbedCropFiles, bool ExportMedia,
                        QStringList* SourceFiles, QStringList* NewNames, bool WritePreview,
                        bool SaveAsUserShowTemplate, bool SetAutoCropForGroupLayers,
                        bool SupportVideoLayersForTemplate) {
    if (!ProjectFile) return false;
    TProjectFile& pf = *ProjectFile;
    TElementDocXML* root = pf.AddElementXML(kProjectRoot);
    TElementDocXML* settings = pf.AddElementXML(kSettingsElement, root);
    SaveSlideShowSettingsToXML(&pf, settings, Settings, ExportMedia, SourceFiles, NewNames);
    pf.WriteString(settings, QStringLiteral("LastPath"), CurrentProjectFolder);
    // May be null: the keys below then get 0 or an empty string, no slide is written, and the
    // document still has its settings and track elements.
    TSlideContainer* scene = SlideContainer.get();
    pf.WriteInteger(settings, QStringLiteral("Aspect"), scene ? scene->GetAspectType() : 0);
    pf.WriteInteger(settings, QStringLiteral("SlideCount"), scene ? scene->Count() : 0);
    pf.WriteString(settings, QStringLiteral("ActiveTS"), scene ? scene->ActiveTemplateShow : QString());
    pf.WriteString(settings, QStringLiteral("ActiveTSId"), scene ? scene->ActiveTemplateShowId : QString());
    pf.WriteString(settings, QStringLiteral("ActiveTSNm"),
                   scene ? scene->ActiveTemplateShowUserName : QString());
    pf.WriteInteger(settings, QStringLiteral("ActiveTSTC"), scene ? scene->ActiveTemplateShowTimeCounter : 0);
    pf.WriteInteger(settings, QStringLiteral("ActiveTSTCM"),
                    scene ? scene->ActiveTemplateShowTimeCounterMax : 0);
    for (int i = 0; scene && i < scene->Count(); ++i)
        SaveSlideToXML(GpuNum, scene->GetItems(i), &pf,
                       pf.AddElementXML(QStringLiteral("Slide%1").arg(i), root), EmbedCropFiles, ExportMedia,
                       SourceFiles, NewNames, WritePreview, SaveAsUserShowTemplate, SetAutoCropForGroupLayers,
                       SupportVideoLayersForTemplate);
    // The element is made even when the list is null.
    SaveTrackListToXML(&pf, pf.AddElementXML(kTracksElement, root), Tracks, ExportMedia, SourceFiles,
                       NewNames);
    SaveTrackListToXML(&pf, pf.AddElementXML(kRecordsElement, root), Records, ExportMedia, SourceFiles,
                       NewNames);
    return true;
}

bool SaveSlideShowToFile(int GpuNum, const QString& FileName, TTrackList* Tracks, TTrackList* Records,
                         TSlideShowSettings* Settings, bool EmbedCropFiles, bool ExportMedia,
                         QStringList* SourceFiles, QStringList* NewNames, bool WritePreview,
                         bool SaveAsUserShowTemplate, bool SetAutoCropForGroupLayers,
                         bool SupportVideoLayersForTemplate) {
    // Refused before anything is touched, so on this path SourceFiles keeps what it held.
    if (FileName.trimmed().isEmpty() || !SlideContainer) return false;
    if (SourceFiles) SourceFiles->clear();
    // Covers the whole save, so the SlideCount written with the settings agrees with the slides
    // written after it.
    std::lock_guard<TSceneLock> lock(SlideContainer->lock());
    // The container writes beside FileName and renames over it only in
    // FlushXML, once everything is written and synced: until then FileName
    // is untouched, and a failure removes the partial file (CloseFile).
    TProjectFile pf;
    try {
        pf.SetFileName(FileName);
        pf.OpenFile(false);
        // The result is not looked at, because it could be false only for a null document;
        // failures arrive here as exceptions.
        SaveSlideShowToXML(GpuNum, &pf, Tracks, Records, Settings, EmbedCropFiles, ExportMedia, SourceFiles,
                           NewNames, WritePreview, SaveAsUserShowTemplate, SetAutoCropForGroupLayers,
                           SupportVideoLayersForTemplate);
        // Has to come before CloseFile: an exception up to and including this step leads to the
        // handler below and a false result.
        pf.FlushXML();
        pf.CloseFile();
        return true;
    } catch (...) {
        // Reported through the result only; the old file is as it was.
        pf.CloseFile();
        return false;
    }
}
