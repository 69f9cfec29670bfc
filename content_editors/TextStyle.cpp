/*
 * Keeps the look of a text as one set of plain values and moves it between style files, layers of
 * the scene and preview pictures. LoadFromFile and LoadFromLayer both start from Clear, so
 * whatever the source does not supply keeps its default. ApplyToLayer goes the other way and
 * writes the part of the values that suits the kind of layer; ApplyToTextData is its step for
 * plain text layers and also feeds the preview. SaveCatalogueEntry stores a style with its picture
 * by way of a staging folder. Styles and layers number alignments differently, so these are
 * converted in both directions.
 */
#include "TextStyle.h"
#include "DeadSaves.h"

#include "ImageUtils.h"
#include "Localization.h"
#include "SceneLock.h"
#include "SlideContainer.h"
#include "SystemColors.h"
#include "TextData.h"
#include "VectorFonts.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Name given to the root element on saving; LoadFromFile takes the root without comparing its
// name.
const QString kRoot = QStringLiteral("StyleParams");

// Packs red into the lowest byte and blue into the third: 1.0, 0.5, 0.0 gives 0x0080FF. Values
// outside 0..1 are clamped after rounding, so 1.2 becomes 255 and cannot spill into the next
// channel.
TColor colourFromUnits(double r, double g, double b) {
    const auto byte = [](double v) { return uint32_t(std::clamp<long>(std::lround(v * 255.0), 0, 255)); };
    return TColor(byte(r) | (byte(g) << 8) | (byte(b) << 16));
}

// The inverse of colourFromUnits: a byte divided by 255 rounds back to the same byte, so a colour
// survives the trip through a key frame. Bits above the lower 24 are dropped.
void colourToUnits(TColor c, double& r, double& g, double& b) {
    r = double(c & 0xFF) / 255.0;
    g = double((c >> 8) & 0xFF) / 255.0;
    b = double((c >> 16) & 0xFF) / 255.0;
}

TFontStyles fontStyles(bool Bold, bool Italic, bool Underline) {
    return (Bold ? TFontStyles(fsBold) : 0u) | (Italic ? TFontStyles(fsItalic) : 0u) |
           (Underline ? TFontStyles(fsUnderline) : 0u);
}

// The weights add up to 256, so the shift by 8 brings the sum back to 0..255: white gives 255 and
// pure red 15555 >> 8 = 60.
int brightness(TColor32 c) {
    return (int(RedComponent(c)) * 61 + int(GreenComponent(c)) * 174 + int(BlueComponent(c)) * 21) >> 8;
}

// The key frame at the playhead, or null.
const TKeyFrame* currentKeyFrame(const TLayer& Layer) {
    // The cast lets a read-only layer reach GetCurrent; the result is const again, so callers can
    // only read through it.
    return const_cast<TKeyFrames&>(Layer.mKeyFrames).GetCurrent();
}

// Hands fn each key frame's values to change in place; a layer without key frames gets no call.
template <class Fn> void forEachKeyFrame(TLayer& Layer, Fn&& fn) {
    for (int i = 0; i < Layer.mKeyFrames.Count(); ++i)
        fn(Layer.mKeyFrames[i]->KeyFrameValue);
}

} // namespace

// Both sides use 0 for left, but a layer has 1 for centre and 2 for right where a style has them
// the other way round. For other numbers -1 tells the callers to leave the alignment as it is.
int TextStyleAlignFromLayer(int LayerAlign) {
    switch (LayerAlign) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return -1;
    }
}

// Swapping 1 and 2 is its own inverse, so one table serves both directions. A change to that table
// that is not a plain swap would need a separate one here.
int TextStyleAlignToLayer(int StyleAlign) {
    return TextStyleAlignFromLayer(StyleAlign);
}

// Background has to exist before Clear runs, since Clear writes through it.
TTextStyle::TTextStyle() : Background(std::make_unique<TBackgroundData>()) {
    Clear();
}

// Defined here, where TBackgroundData is a complete type, as destroying the unique_ptr requires.
TTextStyle::~TTextStyle() = default;

// These values are also the fallbacks for loading: a tag missing from a file, or a field that a
// kind of layer lacks, ends up with what is set here.
void TTextStyle::Clear() {
    FontName = QStringLiteral("Arial");
    FontStyles = 0;
    Align = 0;
    Background->Clear();
    Background->SingleColor = 0xFFFFFF;
    // Red is the low byte, so this is red AA, green FA, blue FF, a light blue; the second colour
    // is a pale yellow.
    Background->GradientColor1 = 0xFFFAAA;
    Background->GradientColor2 = 0xAAFAFF;
    ReflectionUse = false;
    ReflectionSize = -0.95;
    ReflectionTrans = 0.3;
    ContureColor = 0;
    ContureSize = 3.0;
    ShadowColor = 0;
    ShadowPosX = 0.16;
    ShadowPosY = 0.16;
    ShadowTrans = 0.0;
    ShadowSoft = 1.2;
    DepthValue = 0.2;
    DepthColor = 0xB2B2B2;
    Form3dText = TLayerTextFormSimple;
    Form3dTextValue1 = 0.0;
    Form3dTextValue2 = kTwoPi;
    Light3dTextUse = false;
    Light3dTextAngleX = 30.0;
    Light3dTextAngleY = -50.0;
    FormAnimText = 0;
    FormAnimTextValue1 = 0.0;
    FormAnimTextValue2 = kTwoPi;
}

// Reports no failure to the caller: a missing or unopened file leaves the defaults, and an
// exception midway leaves the fields read so far with defaults in the rest.
void TTextStyle::LoadFromFile(const QString& FileName) {
    Clear();
    if (!QFileInfo(FileName).isFile()) return;
    try {
        TProjectFile f;
        f.SetFileName(FileName);
        f.OpenFile(true);
        if (f.FileState() != pfsOpen) return;
        TElementDocXML* e = f.GetRoot();
        if (!e) return;
        // The readers below take the field's present value as the default, which is why Clear must
        // come first.
        const auto rd = [&](const char* tag, double def) { return f.ReadDouble(e, QLatin1String(tag), def); };
        const auto ri = [&](const char* tag, qint64 def) {
            return f.ReadInteger(e, QLatin1String(tag), def);
        };
        const auto rb = [&](const char* tag) { return f.ReadBoolean(e, QLatin1String(tag), false); };
        FontName = f.ReadString(e, QStringLiteral("Font"), FontName);
        // The flags are added to the empty set left by Clear, so a missing tag means off.
        if (rb("Bold")) FontStyles |= fsBold;
        if (rb("Italic")) FontStyles |= fsItalic;
        if (rb("Underline")) FontStyles |= fsUnderline;
        // A number above 2 is kept as it is; applying the style then leaves the target's alignment
        // unchanged.
        Align = uint8_t(ri("Align", Align));
        ReflectionUse = f.ReadBoolean(e, QStringLiteral("RefUse"), ReflectionUse);
        ReflectionSize = rd("RefSize", ReflectionSize);
        ReflectionTrans = rd("RefTrans", ReflectionTrans);
        ContureColor = TColor(ri("ContureColor", ContureColor));
        ContureSize = rd("ContureSize", ContureSize);
        ShadowColor = TColor(ri("ShColor", ShadowColor));
        ShadowPosX = rd("ShPosX", ShadowPosX);
        ShadowPosY = rd("ShPosY", ShadowPosY);
        ShadowTrans = rd("ShTrans", ShadowTrans);
        ShadowSoft = rd("ShSoft", ShadowSoft);
        DepthValue = rd("DepthValue", DepthValue);
        DepthColor = TColor(ri("DepthColor", DepthColor));
        Form3dText = uint8_t(ri("Form", Form3dText));
        Form3dTextValue1 = rd("FormValue1", Form3dTextValue1);
        Form3dTextValue2 = rd("FormValue2", Form3dTextValue2);
        Light3dTextUse = f.ReadBoolean(e, QStringLiteral("LightUse"), Light3dTextUse);
        Light3dTextAngleX = rd("LightAngleX", Light3dTextAngleX);
        Light3dTextAngleY = rd("LightAngleY", Light3dTextAngleY);
        // Without a "Bg" element the fill set by Clear stays.
        if (TElementDocXML* bg = f.GetElementXML(QStringLiteral("Bg"), e)) Background->LoadFromXML(&f, bg);
        FormAnimText = uint8_t(ri("FormAnim", FormAnimText));
        FormAnimTextValue1 = rd("FormAnimValue1", FormAnimTextValue1);
        FormAnimTextValue2 = rd("FormAnimValue2", FormAnimTextValue2);
        f.CloseFile();
    } catch (...) {
    }
}

// The tag names and number kinds must match those in LoadFromFile, which falls back to a default
// for a tag it does not find. Error may be null and is set only on failure.
bool TTextStyle::SaveToFile(const QString& FileName, QString* Error) const {
    try {
        TProjectFile f;
        f.SetFileName(FileName);
        f.OpenFile(false);
        TElementDocXML* e = f.AddElementXML(kRoot);
        f.WriteString(e, QStringLiteral("Font"), FontName);
        f.WriteBoolean(e, QStringLiteral("Bold"), FontStyles & fsBold);
        f.WriteBoolean(e, QStringLiteral("Italic"), FontStyles & fsItalic);
        f.WriteBoolean(e, QStringLiteral("Underline"), FontStyles & fsUnderline);
        f.WriteInteger(e, QStringLiteral("Align"), Align);
        f.WriteBoolean(e, QStringLiteral("RefUse"), ReflectionUse);
        f.WriteDouble(e, QStringLiteral("RefSize"), ReflectionSize);
        f.WriteDouble(e, QStringLiteral("RefTrans"), ReflectionTrans);
        f.WriteInteger(e, QStringLiteral("ContureColor"), ContureColor);
        f.WriteDouble(e, QStringLiteral("ContureSize"), ContureSize);
        f.WriteInteger(e, QStringLiteral("ShColor"), ShadowColor);
        f.WriteDouble(e, QStringLiteral("ShPosX"), ShadowPosX);
        f.WriteDouble(e, QStringLiteral("ShPosY"), ShadowPosY);
        f.WriteDouble(e, QStringLiteral("ShTrans"), ShadowTrans);
        f.WriteDouble(e, QStringLiteral("ShSoft"), ShadowSoft);
        f.WriteDouble(e, QStringLiteral("DepthValue"), DepthValue);
        f.WriteInteger(e, QStringLiteral("DepthColor"), DepthColor);
        f.WriteInteger(e, QStringLiteral("Form"), Form3dText);
        f.WriteDouble(e, QStringLiteral("FormValue1"), Form3dTextValue1);
        f.WriteDouble(e, QStringLiteral("FormValue2"), Form3dTextValue2);
        f.WriteBoolean(e, QStringLiteral("LightUse"), Light3dTextUse);
        f.WriteDouble(e, QStringLiteral("LightAngleX"), Light3dTextAngleX);
        f.WriteDouble(e, QStringLiteral("LightAngleY"), Light3dTextAngleY);
        Background->SaveToXML(&f, f.AddElementXML(QStringLiteral("Bg"), e));
        f.WriteInteger(e, QStringLiteral("FormAnim"), FormAnimText);
        f.WriteDouble(e, QStringLiteral("FormAnimValue1"), FormAnimTextValue1);
        f.WriteDouble(e, QStringLiteral("FormAnimValue2"), FormAnimTextValue2);
        // Flushing and closing stay inside the try, so an exception from either gives false
        // instead of a reported success.
        f.FlushXML();
        f.CloseFile();
        return true;
    } catch (const std::exception& e) {
        if (Error) *Error = ExceptionMessage(e);
    } catch (...) {
        if (Error) *Error = QStringLiteral("unknown error");
    }
    return false;
}

// Both files are first written in a staging folder and then renamed into Folder, so a failed write
// leaves no half-written entry in the catalogue. FailedFile and Error may be null and are set only
// on failure.
bool TTextStyle::SaveCatalogueEntry(const QString& Folder, const QString& Base, const TBitmap32& Preview,
                                    QString* FailedFile, QString* Error) const {
    // File names are appended directly to the folder, so it needs its closing slash.
    const QString folder = Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
    // Callers are given the final path, not the staging one, and the false result lets each
    // failure leave in one return.
    const auto fail = [&](const QString& File, const QString& Reason) {
        if (FailedFile) *FailedFile = File;
        if (Error) *Error = Reason;
        return false;
    };
    // The reasons reach the user's message box: in the interface language.
    const auto notWritten = [] {
        return LangText("VERSION2600", "MSG_ERR_SAVE_NOT_WRITTEN", "Не удалось записать файл.");
    };
    const auto notMoved = [] {
        return LangText("VERSION2600", "MSG_ERR_SAVE_NOT_MOVED", "Не удалось переместить файл на место.");
    };
    // The sweep runs before this save's own staging folder exists, so it cannot take that folder
    // away.
    SweepDeadSaves(folder);
    const QString staging = MakeSaveStaging(folder);
    if (staging.isEmpty())
        return fail(folder, LangText("VERSION2600", "MSG_ERR_SAVE_NO_TEMP_FOLDER",
                                     "Не удалось создать в этой папке временную папку."));
    // Runs on every later return, success included. It must stay below the empty check: QDir takes
    // an empty path for the current directory, and removeRecursively would then delete that.
    const auto dropStaging = qScopeGuard([&] { QDir(staging).removeRecursively(); });
    const QString data = Base + QStringLiteral(".txtst"), picture = Base + QStringLiteral(".png");
    QString detail;
    if (!SaveToFile(staging + data, &detail)) {
        // The system's own words go to the log.
        qWarning("text style not written: %s: %s", qPrintable(staging + data), qPrintable(detail));
        return fail(folder + data, notWritten());
    }
    // Both files are complete in staging before the first rename, so a picture that cannot be
    // written leaves Folder without a new style file.
    if (!SaveBitmap32ToFile(&Preview, staging + picture)) return fail(folder + picture, notWritten());
    // QFile::rename does not replace an existing file, so a Base already in use ends in notMoved
    // and the old entry is kept.
    SaveStep(folder + data);
    // The picture goes last: the catalogue lists styles by their pictures.
    if (!QFile::rename(staging + data, folder + data)) return fail(folder + data, notMoved());
    SaveStep(folder + picture);
    if (!QFile::rename(staging + picture, folder + picture)) {
        // Takes back the first move, as a style without its picture would not be listed. The file
        // is this save's own: the rename above could not have succeeded over an older one.
        QFile::remove(folder + data);
        return fail(folder + picture, notMoved());
    }
    return true;
}

// Carries the font, alignment, fill and outline only. Reflection and shadow are kept on the layer
// and its key frames, so ApplyToLayer sets them itself.
void TTextStyle::ApplyToTextData(TTextData* TextData) const {
    if (!TextData) return;
    TextData->SetFontName(FontName);
    TextData->SetFontStyle(FontStyles);
    switch (Align) {
    case 0:
        TextData->SetCoreHAlign(tahLeft);
        break;
    case 1:
        TextData->SetCoreHAlign(tahRight);
        break;
    case 2:
        TextData->SetCoreHAlign(tahCenter);
        break;
    default:
        break;
    }
    switch (Background->BackgroundType) {
    case btColor:
        TextData->SetFillMode(tfmSolid);
        break;
    case btGradient:
        TextData->SetFillMode(tfmGradient);
        break;
    case btTexture:
        TextData->SetFillMode(tfmTexture);
        break;
    default:
        break;
    }
    // The colours, gradient and texture of all fill kinds are copied whatever the mode, so a later
    // change of fill mode finds the style's values.
    TextData->SetFillSolid(Color32(Background->SingleColor));
    TextData->FillGradient().SetColor1(Color32(Background->GradientColor1));
    TextData->FillGradient().SetColor2(Color32(Background->GradientColor2));
    // A gradient type outside the enumeration's range is not cast; the text data then keeps the
    // gradient style it has.
    if (Background->GradientType >= gsCustom && Background->GradientType <= gsButterfly)
        TextData->FillGradient().SetStyle(TGR32_GradientStyle(Background->GradientType));
    TextData->SetFillTextureName(Background->TextureFile);
    // A size of 0 or less switches the outline off; PreviewBackground uses the same test to choose
    // the text's colour.
    TextData->SetContureEnable(ContureSize > 0);
    TextData->SetContureColor(Color32(ContureColor));
    TextData->SetContureLength(float(ContureSize));
}

// Each kind of layer fills only its own fields; a null layer or one of another kind leaves the
// style at its defaults.
void TTextStyle::LoadFromLayer(const TLayer* Layer) {
    Clear();
    if (!Layer) return;
    // On a key frame its values; between key frames those the layer shows at
    // the playhead, so a style saved there keeps its shadow and depth colour.
    const TKeyFrame* kf = currentKeyFrame(*Layer);
    const auto value = [&](TKeyFrameValues Id) {
        return kf ? kf->KeyFrameValue[Id] : Layer->GetKeyFrameValue(Id);
    };
    // The depth colour is kept as three 0..1 channels in the key frame values, so it can differ
    // along the timeline and is read through value.
    const auto depthFrom = [&] {
        DepthColor = colourFromUnits(value(KeyFrameValueColorZX), value(KeyFrameValueColorZY),
                                     value(KeyFrameValueColorZZ));
    };
    // An unknown layer alignment keeps the one set by Clear.
    const auto alignFrom = [&](int layerAlign) {
        const int a = TextStyleAlignFromLayer(layerAlign);
        if (a >= 0) Align = uint8_t(a);
    };
    if (const auto* t3 = dynamic_cast<const TVeyLayer3DText*>(Layer)) {
        FontName = t3->fFont;
        FontStyles = fontStyles(t3->fBold, t3->fItalic, t3->fUnderline);
        alignFrom(t3->fAlignment);
        Background->Assign(t3->BackgroundData.get());
        DepthValue = t3->fZ;
        Form3dText = t3->fForm;
        Light3dTextUse = t3->fUseLighting;
        depthFrom();
        // The pair is crossed: the style's first value is the layer's FormValue2 and the second
        // its FormValue1. ApplyToLayer crosses them the same way, so a style taken from a layer
        // and applied again restores both; change the two places together.
        Form3dTextValue1 = value(KeyFrameValueFormValue2);
        Form3dTextValue2 = value(KeyFrameValueFormValue1);
        Light3dTextAngleX = value(KeyFrameValueLightDirPhi);
        Light3dTextAngleY = value(KeyFrameValueLightDirTheta);
    } else if (const auto* at = dynamic_cast<const TVeyLayerAnimText*>(Layer)) {
        FontName = at->mFont;
        // No underline is read for this kind of layer, and ApplyToLayer sets none on it.
        FontStyles = fontStyles(at->mBold, at->mItalic, false);
        alignFrom(at->mAllign);
        Background->Assign(at->BackgroundData.get());
        FormAnimText = uint8_t(at->mForm);
        depthFrom();
        FormAnimTextValue1 = value(KeyFrameValueFormValue2);
        FormAnimTextValue2 = value(KeyFrameValueFormValue1);
    } else if (const auto* ft = dynamic_cast<const TVeyLayerText*>(Layer)) {
        const TTextData* td = ft->TextData.get();
        // Without text data the style stays as Clear left it, reflection and shadow included.
        if (!td) return;
        FontName = td->FontName();
        FontStyles = td->FontStyle();
        alignFrom(td->CoreHAlign());
        // Only gradient and texture are told apart; any other fill mode counts as a single colour.
        Background->BackgroundType = td->FillMode() == tfmGradient  ? btGradient
                                     : td->FillMode() == tfmTexture ? btTexture
                                                                    : btColor;
        // Text data holds TColor32 and the style TColor, so colours go through WinColor here and
        // back through Color32 in ApplyToTextData.
        Background->SingleColor = WinColor(td->FillSolid());
        Background->GradientColor1 = WinColor(td->FillGradient().Color1());
        Background->GradientColor2 = WinColor(td->FillGradient().Color2());
        Background->GradientType = td->FillGradient().Style();
        Background->TextureFile = td->FillTextureName();
        ReflectionUse = ft->mReflection;
        ReflectionSize = ft->mReflectionGradient;
        ReflectionTrans = ft->mReflectionAlpha;
        ContureColor = WinColor(td->ContureColor());
        ContureSize = td->ContureLength();
        // The shadow's colour is in X, Y and Z and its transparency value in W, the same split
        // that ApplyToLayer writes.
        ShadowColor = colourFromUnits(value(KeyFrameValueShadowColorX), value(KeyFrameValueShadowColorY),
                                      value(KeyFrameValueShadowColorZ));
        ShadowPosX = value(KeyFrameValueShadowVecX);
        ShadowPosY = value(KeyFrameValueShadowVecY);
        ShadowTrans = value(KeyFrameValueShadowColorW);
        ShadowSoft = value(KeyFrameValueShadowContur);
    }
}

void TTextStyle::ApplyToLayer(TLayer* Layer) const {
    if (!Layer) return;
    // Held across the whole change so no frame is drawn from a half-styled layer.
    std::lock_guard guard(SceneLock());
    TSlideContainer* scene = SlideContainer.get();
    // -1 for an unknown style alignment; the 3-D and animated branches then keep the layer's own.
    const int layerAlign = TextStyleAlignToLayer(Align);
    if (auto* ft = dynamic_cast<TVeyLayerText*>(Layer)) {
        // ApplyToTextData accepts null, so only the texture update below needs its own check.
        ApplyToTextData(ft->TextData.get());
        ft->mReflection = ReflectionUse;
        ft->mReflectionGradient = ReflectionSize;
        ft->mReflectionAlpha = ReflectionTrans;
        // Written to every key frame, so the shadow becomes the same along the whole timeline and
        // any animation of these values is evened out.
        forEachKeyFrame(*ft, [&](auto& v) {
            colourToUnits(ShadowColor, v[KeyFrameValueShadowColorX], v[KeyFrameValueShadowColorY],
                          v[KeyFrameValueShadowColorZ]);
            v[KeyFrameValueShadowColorW] = ShadowTrans;
            v[KeyFrameValueShadowVecX] = ShadowPosX;
            v[KeyFrameValueShadowVecY] = ShadowPosY;
            v[KeyFrameValueShadowContur] = ShadowSoft;
        });
        if (ft->TextData) ft->UpdateTexture(scene, true);
    } else if (auto* t3 = dynamic_cast<TVeyLayer3DText*>(Layer)) {
        // Styles name system fonts ("Arial"): the 3-D text takes the shipped
        // vector font standing in for it, else it would have no glyphs.
        t3->fFont = FontName;
        // Changes the layer's copy of the name only; the style keeps FontName as it was stored.
        VectorFonts.CorrectFontName(t3->fFont);
        t3->fBold = FontStyles & fsBold;
        t3->fItalic = FontStyles & fsItalic;
        t3->fUnderline = FontStyles & fsUnderline;
        if (layerAlign >= 0) t3->fAlignment = TLayerTextAlignment(layerAlign);
        t3->BackgroundData->Assign(Background.get());
        t3->fZ = Single(DepthValue);
        t3->fForm = TLayerTextForm(Form3dText);
        t3->fUseLighting = Light3dTextUse;
        // Depth colour, form and light also go to all key frames; the remaining key frame values,
        // such as position, are not touched.
        forEachKeyFrame(*t3, [&](auto& v) {
            colourToUnits(DepthColor, v[KeyFrameValueColorZX], v[KeyFrameValueColorZY],
                          v[KeyFrameValueColorZZ]);
            v[KeyFrameValueFormValue2] = Form3dTextValue1;
            v[KeyFrameValueFormValue1] = Form3dTextValue2;
            v[KeyFrameValueLightDirPhi] = Light3dTextAngleX;
            v[KeyFrameValueLightDirTheta] = Light3dTextAngleY;
        });
        // Comes after all fields and key frames are set, and still under the scene lock, so the
        // texture is made from the complete style.
        t3->UpdateTexture(scene, true);
    } else if (auto* at = dynamic_cast<TVeyLayerAnimText*>(Layer)) {
        at->mFont = FontName;
        at->mBold = FontStyles & fsBold;
        at->mItalic = FontStyles & fsItalic;
        if (layerAlign >= 0) at->mAllign = layerAlign;
        at->BackgroundData->Assign(Background.get());
        at->mForm = FormAnimText;
        // Of the key frame values only the two form values are written for this kind of layer,
        // crossed as in LoadFromLayer.
        forEachKeyFrame(*at, [&](auto& v) {
            v[KeyFrameValueFormValue2] = FormAnimTextValue1;
            v[KeyFrameValueFormValue1] = FormAnimTextValue2;
        });
        at->UpdateTexture(scene, true);
    }
}

// Keeps Color unless a single-coloured text would be hard to tell from it. White text without an
// outline on white has a difference of 0, so the background becomes grey 255 - 40 = 215; with a
// black outline the difference is 255 and white stays. Gradient and texture fills are not
// examined.
TColor32 TTextStyle::PreviewBackground(TColor32 Color) const {
    if (Background->BackgroundType != btColor) return Color;
    // An outline is what borders on the background, so its colour counts before the fill's.
    const TColor text = ContureSize > 0 ? ContureColor : Background->SingleColor;
    const int bg = brightness(Color);
    const int fg = brightness(Color32(text));
    if (std::abs(bg - fg) > 20) return Color;
    // Starts from the darker of the two, so the grey lies below both, down to 0; the alpha asked
    // for is kept.
    return Gray32(std::max(0, std::min(bg, fg) - 40), AlphaComponent(Color));
}

// Exceptions end here: one thrown before SetSize leaves Bitmap32 as it was passed in, a later one
// leaves the square as far as it was drawn.
void TTextStyle::SaveToPreviewBitmap(TBitmap32& Bitmap32, TColor32 Color, const QString& Text) const {
    try {
        const TColor32 back = PreviewBackground(Color);
        TTextData data;
        ApplyToTextData(&data);
        data.SetText(Text);
        std::unique_ptr<TBitmap32> text = data.CreateBitmap32(false, 0, false);
        // Sized and filled before the text is checked, so a text that yields no bitmap still gives
        // a plain square of the usual size.
        Bitmap32.SetSize(kPreviewSide, kPreviewSide);
        Bitmap32.Clear(back);
        if (!text || text->Width() <= 0 || text->Height() <= 0) return;
        // Blending lets the background show through the transparent parts of the text bitmap; the
        // linear resampler smooths the scaling done by DrawTo.
        text->DrawMode = dmBlend;
        text->CreateResampler<TLinearResampler>();
        const TRect r =
            GetFitRect(TRect{0, 0, kPreviewSide, kPreviewSide}, text->Width(), text->Height(), 2, 2);
        text->DrawTo(Bitmap32, r);
    } catch (...) {
    }
}
