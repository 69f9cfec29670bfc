// Background, picture, clipart, shape and text layers.
#include "VeyOpenGLLayers.h"

#include "AnimTextLibrary.h"
#include "AnimTextPreset.h"
#include "BackgroundData.h"
#include "EffectsAndCropData.h"
#include "FontSubstitution.h"
#include "InterfaceTexts.h"
#include "SceneLock.h"
#include "SlideContainer.h"
#include "TemplateInfo.h"
#include "TextData.h"
#include "VeyLayerSupport.h"
#include "VeyProjectFile.h"

#include <mutex>

namespace {

// The shapes' fill: pale yellow to pale blue, colour kind.
void setShapeFillDefaults(TBackgroundData& data) {
    // Clear comes first because it would wipe the values set after it. BackgroundType is not set
    // here, so the kind is the one Clear leaves.
    data.Clear();
    // The bytes run blue, green, red from the top: 0xAAFAFF is blue AA, green FA, red FF, a pale
    // yellow, and 0xFFFAAA is blue FF, green FA, red AA, a pale blue.
    data.SingleColor = 0xAAFAFF;
    data.GradientColor1 = 0xAAFAFF;
    data.GradientColor2 = 0xFFFAAA;
    data.TextureSize = 10;
}

// The text fills: a gradient from orange to yellow.
void setTextFillDefaults(TBackgroundData& data) {
    data.Clear();
    // Set after Clear, so that the picture branch of UpdateTexture is taken for a new text layer
    // instead of the plain colour branch.
    data.BackgroundType = btGradient;
    data.SingleColor = 0x00E0FF;
    data.GradientColor1 = 0x0067FF;
    data.GradientColor2 = 0x00E0FF;
    data.TextureSize = 8;
}

// Copies through the string form, so the two fills share no object. A field that SaveToString does
// not write, or LoadFromString does not read, would not reach the copy.
void copyFill(TBackgroundData& to, const TBackgroundData& from) {
    to.LoadFromString(from.SaveToString());
}

// A borrowed pointer: the global keeps ownership. The Copy methods get no scene as a parameter, so
// they rebuild against this one.
TSlideContainer* globalScene() {
    return SlideContainer.get();
}

} // namespace

// ---- background -----------------------------------------------------------------------

TVeyLayerBackground::TVeyLayerBackground() : BackgroundData(std::make_unique<TBackgroundData>()) {}
// Defined here, where BackgroundData.h is included: std::unique_ptr needs the complete type to
// delete what it owns.
TVeyLayerBackground::~TVeyLayerBackground() = default;

// Takes the base fields first, then the fill, and rebuilds last, because UpdateTexture draws from
// BackgroundData and must see the new fill.
void TVeyLayerBackground::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerBackground::Copy(el, ReleaseOldTexture);
    const auto* src = SameClassSource(*this, el);
    // A source of another class gives the base fields and nothing more: the fill stays as it was
    // and no rebuild is run.
    if (!src) return;
    copyFill(*BackgroundData, *src->BackgroundData);
    UpdateTexture(globalScene(), ReleaseOldTexture);
}

// Rebuilds the layer from BackgroundData: drops the old texture, makes the fill, then builds the
// geometry. Changes made to BackgroundData need this call before they show.
void TVeyLayerBackground::UpdateTexture(TSlideContainer* SlideShow, bool ReleaseOldTexture) {
    // Held to the end of the method, so whoever takes the same lock does not meet the layer
    // between the dropped texture and the new geometry.
    std::lock_guard guard(RebuildLock(SlideShow));
    if (ReleaseOldTexture) ReleaseLayerTexture(mTextureId);
    // The id is dropped in both cases. With ReleaseOldTexture false the texture itself is left
    // alone here, and this layer merely forgets it.
    mTextureId.invalidate();
    FillFromBackground(*this, *BackgroundData, SlideShow, true);
    BuildLayerGeometry(*this, FirstCreateGeometry);
}

// ---- photo ------------------------------------------------------------------------------

TVeyLayerImage::TVeyLayerImage() : EffectsAndCropData(std::make_unique<TEffectsAndCropData>()) {}
TVeyLayerImage::~TVeyLayerImage() = default;

void TVeyLayerImage::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerImage::Copy(el, ReleaseOldTexture);
    const auto* src = SameClassSource(*this, el);
    if (!src) return;
    // The string form carries the effects and crop over; each layer keeps its own
    // TEffectsAndCropData object.
    EffectsAndCropData->LoadFromString(src->EffectsAndCropData->SaveToString());
    // The result is ignored, so a picture that fails to load does not stop the copy; the settings
    // are already taken over by then.
    UpdateTexture(globalScene(), true, ReleaseOldTexture);
}

// Returns whether the picture loaded. Pass CallCreateGeometry as false when the caller builds the
// geometry itself afterwards.
bool TVeyLayerImage::UpdateTexture(TSlideContainer* SlideShow, bool CallCreateGeometry,
                                   bool ReleaseOldTexture) {
    std::lock_guard guard(RebuildLock(SlideShow));
    if (ReleaseOldTexture) ReleaseLayerTexture(mTextureId);
    mTextureId.invalidate();
    // The whole settings string is handed over as the picture source, not a bare file name.
    const bool ok = LoadLayerPicture(*this, EffectsAndCropData->SaveToString());
    // Does not depend on ok: the geometry is built after a failed load too.
    if (CallCreateGeometry) BuildLayerGeometry(*this, FirstCreateGeometry);
    return ok;
}

TVeyLayerClipart::TVeyLayerClipart() {
    UserIcon = VeyIconClipart;
}

// ---- shapes -------------------------------------------------------------------------------

template <typename TBase, int32_t Icon>
TVeyShapeLayer<TBase, Icon>::TVeyShapeLayer() : BackgroundData(std::make_unique<TBackgroundData>()) {
    // The base is a template parameter, so its members are found only through this->; a plain
    // UserIcon would not compile.
    this->UserIcon = Icon;
    setShapeFillDefaults(*BackgroundData);
}

template <typename TBase, int32_t Icon> TVeyShapeLayer<TBase, Icon>::~TVeyShapeLayer() = default;

// Same order as in the background layer: base fields, fill, rebuild.
template <typename TBase, int32_t Icon>
void TVeyShapeLayer<TBase, Icon>::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TBase::Copy(el, ReleaseOldTexture);
    // Each pair of base and icon is a type of its own, so the cast fails between different shapes.
    // A star copied from a rectangle gets what TBase::Copy takes and keeps its own fill.
    const auto* src = dynamic_cast<const TVeyShapeLayer*>(&el);
    if (!src) return;
    copyFill(*BackgroundData, *src->BackgroundData);
    UpdateTexture(globalScene(), ReleaseOldTexture);
}

// Rebuilds the texture and geometry from the fill under the rebuild lock; Copy relies on it to
// show the fill it has just taken over.
template <typename TBase, int32_t Icon>
void TVeyShapeLayer<TBase, Icon>::UpdateTexture(TSlideContainer* SlideShow, bool ReleaseOldTexture) {
    std::lock_guard guard(RebuildLock(SlideShow));
    if (ReleaseOldTexture) ReleaseLayerTexture(this->mTextureId);
    this->mTextureId.invalidate();
    FillFromBackground(*this, *BackgroundData, SlideShow, false);
    BuildLayerGeometry(*this, FirstCreateGeometry);
}

// The member bodies are in this source file, so other sources can link only to the instances named
// here. A new shape needs its own line, or its methods stay undefined at link time.
template class TVeyShapeLayer<TLayerRectangle, VeyIconShape>;
template class TVeyShapeLayer<TLayerTriangle, VeyIconTriangle>;
template class TVeyShapeLayer<TLayerEllipce, VeyIconEllipse>;
template class TVeyShapeLayer<TLayerStar, VeyIconStar>;

TVeyLayerShape::TVeyLayerShape() : BackgroundData(std::make_unique<TBackgroundData>()) {
    // The same icon as the rectangle layer, so the icon alone does not tell the two apart.
    UserIcon = VeyIconShape;
    setShapeFillDefaults(*BackgroundData);
    mSaveProportion = false;
}
TVeyLayerShape::~TVeyLayerShape() = default;

// Takes the picture fields from TLayerImage, then the fill, then rebuilds. The rebuild must follow
// copyFill, since it reads the fill's string form.
void TVeyLayerShape::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerImage::Copy(el, ReleaseOldTexture);
    const auto* src = SameClassSource(*this, el);
    if (!src) return;
    copyFill(*BackgroundData, *src->BackgroundData);
    UpdateTexture(globalScene(), ReleaseOldTexture);
}

void TVeyLayerShape::UpdateTexture(TSlideContainer* SlideShow, bool ReleaseOldTexture) {
    std::lock_guard guard(RebuildLock(SlideShow));
    if (ReleaseOldTexture) ReleaseLayerTexture(mTextureId);
    mTextureId.invalidate();
    // The fill is turned into a picture here: its string form stands where a photo layer passes
    // its effects and crop string. The result is not used, so the geometry is built whether or not
    // the load succeeds.
    LoadLayerPicture(*this, BackgroundData->SaveToString());
    BuildLayerGeometry(*this, FirstCreateGeometry);
}

// ---- flat text ----------------------------------------------------------------------------

TVeyLayerText::TVeyLayerText() : TextData(std::make_unique<TTextData>()) {
    UserIcon = VeyIconText;
    mSaveProportion = false;
}
TVeyLayerText::~TVeyLayerText() = default;

// Runs no rebuild, unlike the other Copy methods of this group. ReleaseOldTexture therefore
// matters to the base copy alone.
void TVeyLayerText::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerImage::Copy(el, ReleaseOldTexture);
    const auto* src = SameClassSource(*this, el);
    if (!src) return;
    // The texture id the base copied stays: same text, same picture.
    TextData->Assign(*src->TextData);
}

// Draws the text anew from TextData. Call it after a change of the text settings, as nothing else
// in this class refreshes the picture.
void TVeyLayerText::UpdateTexture(TSlideContainer* SlideShow, bool ReleaseOldTexture) {
    std::lock_guard guard(RebuildLock(SlideShow));
    if (ReleaseOldTexture) ReleaseLayerTexture(mTextureId);
    mTextureId.invalidate();
    // The text settings travel as one string in the place of a picture source, and the loader
    // makes the picture from them.
    LoadLayerPicture(*this, TextData->SaveToString());
    BuildLayerGeometry(*this, FirstCreateGeometry);
}

// ---- 3-D text -----------------------------------------------------------------------------

TVeyLayer3DText::TVeyLayer3DText() : BackgroundData(std::make_unique<TBackgroundData>()) {
    UserIcon = VeyIconText;
    setTextFillDefaults(*BackgroundData);
}
TVeyLayer3DText::~TVeyLayer3DText() = default;

void TVeyLayer3DText::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerText::Copy(el, ReleaseOldTexture);
    const auto* src = SameClassSource(*this, el);
    if (!src) return;
    copyFill(*BackgroundData, *src->BackgroundData);
    // Needed because the fill lives partly in the key frames, as colours and image ids, which this
    // call writes again from the copied BackgroundData.
    UpdateTexture(globalScene(), ReleaseOldTexture);
}

// Spreads the fill over the key frames: a plain colour goes into their colour values, a picture
// kind into their image ids. A kind outside both branches changes neither, but the geometry is
// still built.
void TVeyLayer3DText::UpdateTexture(TSlideContainer* SlideShow, bool ReleaseOldTexture) {
    std::lock_guard guard(RebuildLock(SlideShow));
    if (ReleaseOldTexture) ReleaseLayerTexture(mTextureId);
    mTextureId.invalidate();
    const int32_t kind = BackgroundData->BackgroundType;
    // Writes one colour into each key frame, so the fill does not change from frame to frame. With
    // no key frames it does nothing.
    const auto setColours = [this](const TVector3& c) {
        for (int i = 0; i < mKeyFrames.Count(); ++i) {
            auto& v = mKeyFrames[i]->KeyFrameValue;
            v[KeyFrameValueColorX] = c.x;
            v[KeyFrameValueColorY] = c.y;
            v[KeyFrameValueColorZ] = c.z;
        }
    };
    if (kind == btColor) {
        TVector3 c;
        ColorToVector3(uint32_t(BackgroundData->SingleColor), c);
        // A plain colour needs no picture, so image ids left by an earlier gradient or photo fill
        // are reset.
        for (int i = 0; i < mKeyFrames.Count(); ++i)
            InitID(mKeyFrames[i]->KeyFrameImage);
        setColours(c);
    } else if (kind >= btGradient && kind <= btPhoto) {
        // The range test above depends on the order of the enumerators: a kind placed between
        // btGradient and btPhoto is loaded as a picture.
        LoadLayerPicture(*this, BackgroundData->SaveToString());
        // Frame 0 holds the image to share. With three frames, frames 1 and 2 receive its id, so
        // one texture serves the three; with no frames there is nothing to read.
        if (mKeyFrames.Count() > 0) {
            const TID first = mKeyFrames[0]->KeyFrameImage;
            for (int i = 1; i < mKeyFrames.Count(); ++i)
                mKeyFrames[i]->KeyFrameImage = first;
        }
        // White replaces the colour that an earlier btColor fill left in the frames and leaves the
        // picture untinted.
        setColours(TVector3{1, 1, 1});
    }
    BuildLayerGeometry(*this, FirstCreateGeometry);
}

// ---- animated text ------------------------------------------------------------------------

TVeyLayerAnimText::TVeyLayerAnimText()
    : BackgroundData(std::make_unique<TBackgroundData>()), Preset(std::make_unique<TAnimTextPreset>()) {
    UserIcon = VeyIconText;
    mText = CAPTION_DEFAULT_TEXT;
    mFont = QStringLiteral("Arial");
    mForm = 0; // simple
    setTextFillDefaults(*BackgroundData);
}
TVeyLayerAnimText::~TVeyLayerAnimText() = default;

void TVeyLayerAnimText::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerAnimationText::Copy(el, ReleaseOldTexture);
    const auto* src = SameClassSource(*this, el);
    if (!src) return;
    // The preset must be in place before UpdateTexture, which reads its symbol settings. Assign
    // gets a borrowed pointer, and the source keeps its preset.
    Preset->Assign(src->Preset.get());
    copyFill(*BackgroundData, *src->BackgroundData);
    UpdateTexture(globalScene(), ReleaseOldTexture);
}

// Works in three steps: the fill, then the font and symbol settings, then the text object if there
// is one. The geometry comes last.
void TVeyLayerAnimText::UpdateTexture(TSlideContainer* SlideShow, bool ReleaseOldTexture) {
    std::lock_guard guard(RebuildLock(SlideShow));
    if (ReleaseOldTexture) ReleaseLayerTexture(mTextureId);
    mTextureId.invalidate();
    const int32_t kind = BackgroundData->BackgroundType;
    if (kind == btColor) {
        // The colour is kept in mColor and mColorText, and setColor passes it on.
        ColorToVector3(uint32_t(BackgroundData->SingleColor), mColor);
        mColorText = mColor;
        setColor(mColor);
    } else if (kind >= btGradient && kind <= btPhoto) {
        LoadLayerPicture(*this, BackgroundData->SaveToString());
        if (mKeyFrames.Count() > 0) {
            const TID first = mKeyFrames[0]->KeyFrameImage;
            for (int i = 1; i < mKeyFrames.Count(); ++i)
                mKeyFrames[i]->KeyFrameImage = first;
        }
    }
    // The stored name stays "Arial"; drawing goes through its substitute.
    if (!IsFontInstalled(mFont)) mFont = QStringLiteral("Arial");
    // The preset has the last word: symbol values read by LoadFromXML into the layer are replaced
    // here by those of Preset.
    mSymbolUpdate = Preset->SymbolUpdate;
    mNumSymbols = Preset->NumSymbols;
    // With SymbolUpdate 0 the percentage is forced to 100. A preset holding 40 gives 100 for
    // SymbolUpdate 0 and 40 for any other value.
    mPercentIntersections = Preset->SymbolUpdate == 0 ? 100.0f : Preset->PercentIntersections;
    // Before the text object exists there is no id to address. The settings wait in the members,
    // and TextObjectMade applies the preset later.
    if (mID != kNoObject) {
        const auto id = int32_t(mID);
        AnimTextSet(id, mText, mFont, mBold, mItalic, int32_t(mFontSize), mForm, mAllign, mSymbolUpdate);
        // The meshes are sized again only if the library call returns true. AnimTextSet runs
        // first, so the symbol settings meet the current text and font.
        if (AnimTextSetSymbolUpdate(id, mSymbolUpdate, mNumSymbols, mPercentIntersections)) sizeMeshes();
        Preset->ApplyToLayer(this);
    }
    BuildLayerGeometry(*this, FirstCreateGeometry);
}

// Makes up for the ApplyToLayer call that UpdateTexture skips while mID is kNoObject.
void TVeyLayerAnimText::TextObjectMade() {
    Preset->ApplyToLayer(this);
}

Single TVeyLayerAnimText::FixAnimationTime(Single aTime, Single aBeginTime, Single aEndTime) {
    return Preset->GetFixAnimationTime(aTime, aBeginTime, aEndTime);
}

// Writes the text settings, with the fill and the preset nested in the same element. The number of
// symbols is not written, as UpdateTexture takes it from the preset.
void TVeyLayerAnimText::SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const {
    if (!ProjectFile || !Element) return;
    TElementDocXML* e = ProjectFile->AddElementXML(QStringLiteral("AnimTextParams"), Element);
    ProjectFile->WriteString(e, QStringLiteral("Text"), mText);
    ProjectFile->WriteString(e, QStringLiteral("Font"), mFont);
    ProjectFile->WriteBoolean(e, QStringLiteral("B"), mBold);
    ProjectFile->WriteBoolean(e, QStringLiteral("I"), mItalic);
    ProjectFile->WriteInteger(e, QStringLiteral("FS"), mFontSize);
    ProjectFile->WriteInteger(e, QStringLiteral("Form"), mForm);
    ProjectFile->WriteInteger(e, QStringLiteral("Align"), mAllign);
    ProjectFile->WriteInteger(e, QStringLiteral("SU"), mSymbolUpdate);
    ProjectFile->WriteDouble(e, QStringLiteral("SUPI"), mPercentIntersections);
    ProjectFile->WriteInteger(e, QStringLiteral("StartMode"), mStartTimeMode);
    ProjectFile->WriteDouble(e, QStringLiteral("Start"), mStartTime);
    ProjectFile->WriteInteger(e, QStringLiteral("DurationMode"), mDurationTimeMode);
    ProjectFile->WriteDouble(e, QStringLiteral("Duration"), mDurationTime);
    BackgroundData->SaveToXML(ProjectFile, e);
    Preset->SaveToXML(ProjectFile, e);
}

// Reads values only. UpdateTexture must follow for the text, font and fill to reach the screen.
void TVeyLayerAnimText::LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) {
    if (!ProjectFile || !Element) return;
    TElementDocXML* e = ProjectFile->GetElementXML(QStringLiteral("AnimTextParams"), Element);
    if (!e) return;
    // The current value is passed as the default, so a key absent from the document leaves the
    // member as it is. The reads below do the same.
    mText = ProjectFile->ReadString(e, QStringLiteral("Text"), mText);
    mFont = ProjectFile->ReadString(e, QStringLiteral("Font"), mFont);
    mBold = ProjectFile->ReadBoolean(e, QStringLiteral("B"), mBold);
    mItalic = ProjectFile->ReadBoolean(e, QStringLiteral("I"), mItalic);
    mFontSize = uint32_t(ProjectFile->ReadInteger(e, QStringLiteral("FS"), mFontSize));
    mForm = int32_t(ProjectFile->ReadInteger(e, QStringLiteral("Form"), mForm));
    mAllign = int32_t(ProjectFile->ReadInteger(e, QStringLiteral("Align"), mAllign));
    mSymbolUpdate = int32_t(ProjectFile->ReadInteger(e, QStringLiteral("SU"), mSymbolUpdate));
    mPercentIntersections = Single(ProjectFile->ReadDouble(e, QStringLiteral("SUPI"), mPercentIntersections));
    mStartTimeMode = int32_t(ProjectFile->ReadInteger(e, QStringLiteral("StartMode"), mStartTimeMode));
    mStartTime = Single(ProjectFile->ReadDouble(e, QStringLiteral("Start"), mStartTime));
    mDurationTimeMode =
        int32_t(ProjectFile->ReadInteger(e, QStringLiteral("DurationMode"), mDurationTimeMode));
    mDurationTime = Single(ProjectFile->ReadDouble(e, QStringLiteral("Duration"), mDurationTime));
    BackgroundData->LoadFromXML(ProjectFile, e);
    Preset->LoadFromXML(ProjectFile, e);
}
