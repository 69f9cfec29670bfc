/*
 * Prepares slides for templates and supplies small conversions around slide data. For a template,
 * each layer first gets an entry with its media file, a possible placeholder file and the number
 * it already has; a second pass over all entries then numbers the new placeholders, so it needs
 * the first one finished. Separate helpers swap the file name inside picture and mask data strings
 * and pack colours. The transition part maps a slide's kind to a geometry animation, copies that
 * animation's parameters and lays the kind's own values over them.
 */
#include "TemplateInfo.h"

#include "DocumentFormat.h"
#include "EffectsAndCropData.h"
#include "GeometryAnimation.h"
#include "LayerClasses.h"
#include "LayerImage.h"
#include "MaskData.h"
#include "MediaPaths.h"
#include "ProductNames.h"
#include "ProgramFolder.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "SlideRender.h"
#include "SourceDataUtils.h"
#include "VeyAppDataUtils.h"

#include <optional>

namespace {

// The geometry animation whose parameters a transition kind starts from.
// Not the same table as TransitionAnimationIndex in GeometryAnimationLists.cpp,
// and on purpose: that one picks the mesh the renderer draws a kind with,
// this one the defaults a new slide's parameters start from (the radar kinds
// take the second circle's, the plain fade and the mask kinds none). Keep
// them apart; merging them changes either what is drawn or what is stored.
int AnimationOfKind(TSlideAnimation kind) {
    // A plain kind and its background variant share one animation. Kinds that are not listed fall
    // through to the range tests below.
    switch (kind) {
    case saLine:
    case saLineBackground:
        return 0;
    case saLine2:
    case saLine2Background:
        return 1;
    case saLine3:
    case saLine3Background:
        return 2;
    case saLine4:
    case saLine4Background:
        return 3;
    case saDoubleLine:
    case saDoubleLineBackground:
        return 4;
    case saDoubleLine2:
    case saDoubleLine2Background:
        return 5;
    case saFourLine:
    case saFourLineBackground:
        return 6;
    case saCircle:
    case saCircleBackground:
        return 7;
    case saCircle2:
    case saCircle2Background:
    case saRadarVersion1:
    case saRadarVersion2:
        return 8;
    case saMozaikaBox:
    case saMozaikaBoxBackground:
        return 9;
    case saMozaikaRomb:
    case saMozaikaRombBackground:
        return 10;
    case saMozaikaAngle:
    case saMozaikaBackground:
        return 11;
    case saJaluseVert:
    case saJaluseVertBackground:
        return 12;
    case saJaluseHor:
    case saJaluseHorBackground:
        return 13;
    case saBlur:
        return 14;
    case saWave:
        return 20;
    case saTurn:
        return 22;
    default:
        break;
    }
    // These ranges rely on the declaration order of TSlideAnimation: a kind inserted between two
    // bounds silently takes that range's animation.
    if ((kind >= saSegmentsVersion1 && kind <= saRoundPartitionsVersion2) ||
        (kind >= saHalfTurn1 && kind <= saBrushVersion4))
        return 15;
    if (kind >= saRulonTop && kind <= saPageBottomLeft) return 16;
    if (kind >= saExplosionVersion1 && kind <= saExplosionVersion4) return 17;
    if (kind >= saWave2Version1 && kind <= saWave2Version8) return 21;
    // No animation: SetDefaultAnimationParams then returns before it changes anything, overrides
    // included.
    return -1;
}

// The parameters a kind sets over its animation's; nullopt keeps one.
using TOverride = std::array<std::optional<double>, 4>;
std::optional<TOverride> OverrideOfKind(TSlideAnimation kind) {
    // Indexed by the distance from the first kind of a family, so the roll and the page family may
    // each span at most four consecutive kinds. The third page kind, for example, gets 5.0 and
    // 0.24 and keeps the animation's last two parameters.
    constexpr double kRollFirst[4] = {2.0, 4.0, 5.0, 7.0};
    if (kind >= saRulonTop && kind <= saRulonBottomLeft)
        return TOverride{kRollFirst[kind - saRulonTop], 0.04, std::nullopt, std::nullopt};
    if (kind >= saPageTop && kind <= saPageBottomLeft)
        return TOverride{kRollFirst[kind - saPageTop], 0.24, std::nullopt, std::nullopt};
    // The third parameter is the distance from version 1, so version 1 gives 0 and the kind right
    // after it gives 1.
    if (kind >= saWave2Version1 && kind <= saWave2Version8)
        return TOverride{0.5, 0.5, double(kind - saWave2Version1), 0.0};
    // A 0.0 in these rows is a value that gets stored; only nullopt leaves the animation's
    // parameter in place.
    switch (kind) {
    case saExplosionVersion1:
        return TOverride{10.0, 4.0, 1.0, 2.0};
    case saExplosionVersion2:
        return TOverride{1.0, 4.0, 4.0, 0.0};
    case saExplosionVersion3:
        return TOverride{10.0, 4.0, 1.0, 2.0};
    case saExplosionVersion4:
        return TOverride{4.0, 4.0, 2.0, 0.0};
    case saSegmentsVersion1:
        return TOverride{5.0, 0.0, 0.0, 0.0};
    case saSegmentsVersion2:
        return TOverride{5.0, 1.0, 1.0, 0.5};
    case saSegmentsVersion3:
        return TOverride{5.0, 2.0, 0.0, 0.4};
    case saSegmentsVersion4:
        return TOverride{25.0, 2.0, 2.0, 0.2};
    case saBookVersion1:
        return TOverride{0.0, 0.0, 0.0, 0.0};
    case saBookVersion2:
        return TOverride{1.0, 0.0, 0.0, 0.0};
    case saBookVersion3:
        return TOverride{1.0, 3.0, 3.0, 0.0};
    case saBookVersion4:
        return TOverride{1.0, 8.0, 8.0, 0.0};
    case saPartsPartitionsVersion1:
        return TOverride{2.0, 0.0, 0.0, 0.0};
    case saPartsPartitionsVersion2:
        return TOverride{3.0, 0.0, 0.0, 0.0};
    case saRoundPartitionsVersion1:
        return TOverride{0.0, 0.0, 0.0, 0.0};
    case saRoundPartitionsVersion2:
        return TOverride{0.0, 1.0, 0.0, 0.0};
    case saRadarVersion1:
        return TOverride{0.0, 0.0, 0.1, 0.0};
    case saRadarVersion2:
        return TOverride{3.0, 0.0, 0.2, 0.0};
    case saWave:
        return TOverride{0.5, 0.5, 10.0, 0.0};
    case saTurn:
        return TOverride{0.0, 0.3, 0.0, 0.0};
    case saHalfTurn1:
        return TOverride{0.1, 0.0, 0.0, 0.0};
    case saHalfTurn2:
        return TOverride{0.1, 0.0, 1.0, 0.0};
    case saHalfTurn3:
        return TOverride{0.1, 1.0, 0.0, 0.0};
    case saHalfTurn4:
        return TOverride{0.1, 1.0, 1.0, 0.0};
    case saShaderBlur1:
        return TOverride{0.0, 1.5, 0.0, 0.0};
    case saShaderBlur2:
        return TOverride{180.0, 1.5, 0.0, 0.0};
    case saShaderBlur3:
        return TOverride{90.0, 2.0, 0.0, 0.0};
    case saShaderBlur4:
        return TOverride{45.0, 1.0, 0.0, 0.0};
    case saBrushVersion1:
        return TOverride{15.0, 0.0, 360.0, 100.0};
    case saBrushVersion2:
        return TOverride{10.0, 6.0, 90.0, 1.0};
    case saBrushVersion3:
        return TOverride{6.0, 6.0, 90.0, 1.0};
    case saBrushVersion4:
        return TOverride{6.0, 6.0, 45.0, 1.0};
    default:
        return std::nullopt;
    }
}

// The comparison is case-sensitive, so the name must already be in lower case. Every kind other
// than Photo is tested as a video; the caller has sorted out None before.
bool HasPlaceholderExtension(const QString& lowerName, TTemplateLayerFacts::TKind kind) {
    if (kind == TTemplateLayerFacts::Photo)
        return lowerName.endsWith(QStringLiteral(".jpg")) || lowerName.endsWith(QStringLiteral(".jpeg"));
    return lowerName.endsWith(QStringLiteral(".mp4")) || lowerName.endsWith(QStringLiteral(".avi"));
}

// A media file of the user's own, not one shipped or kept by the programs.
bool IsUsersOwnFile(const QString& lowerName) {
    const QString appData = GetAppDataFolder(CompanyName, ProductKeyName).toLower();
    const QString program = ProgramFolder().toLower();
    // The folder counts wherever it occurs in the path, not just at its start. An empty
    // application-data folder has to be skipped, because every string contains the empty string
    // and no file would then count as the user's own.
    return !(!appData.isEmpty() && lowerName.contains(appData)) && !lowerName.contains(program);
}

} // namespace

// The entry is reset first, so each early return leaves just the layer, with no file and number 0.
// A layer that already has a group above 0 gets the placeholder whatever its file's folder or
// extension, unless it is clipart, which loses its number and keeps its file. A layer without a
// group gets it only for the user's own file with a fitting extension, and its number stays 0 here
// for FillSaveAsTemplateInfo to assign.
void FillTemplateInfoForLayer(TSaveAsTemplateInfo& Info, TLayer* Layer, bool IncludeVideos) {
    Info = TSaveAsTemplateInfo{Layer, QString(), QString(), 0};
    if (!Layer) return;
    const TLayerClassRow* row = LayerClassOf(*Layer);
    if (!row || !row->TemplateFacts) return;
    const TTemplateLayerFacts facts = row->TemplateFacts(*Layer);
    if (facts.Kind == TTemplateLayerFacts::None) return;
    if (facts.Kind == TTemplateLayerFacts::Video && !IncludeVideos) return;
    const auto* image = dynamic_cast<const TLayerImage*>(Layer);
    const QString placeholder =
        facts.Kind == TTemplateLayerFacts::Photo ? GrayImagePlaceholder() : GrayVideoPlaceholder();
    Info.LayerGroup = image ? image->GroupID : 0;
    // Lower case serves the folder and extension tests below and lets FillSaveAsTemplateInfo
    // recognise the same file by plain comparison.
    Info.FileNameOriginal = facts.FileName.toLower();
    if (Info.LayerGroup > 0) {
        if (facts.UseAsClipart)
            Info.LayerGroup = 0;
        else
            Info.FileNameReplace = placeholder;
    } else if (!facts.UseAsClipart && IsUsersOwnFile(Info.FileNameOriginal) &&
               HasPlaceholderExtension(Info.FileNameOriginal, facts.Kind)) {
        Info.FileNameReplace = placeholder;
    }
}

void FillSaveAsTemplateInfo(const TSlideRender* Slide, bool IncludeVideos, TDynArraySaveAsTemplateInfo& Infos,
                            int32_t& MaxGroup) {
    Infos.clear();
    MaxGroup = 0;
    if (!Slide) return;
    for (TLayer* layer : Slide->Layers()) {
        // Layers without a placeholder get an entry too, so an index in Infos matches the slide's
        // layer order.
        Infos.emplace_back();
        FillTemplateInfoForLayer(Infos.back(), layer, IncludeVideos);
        MaxGroup = std::max(MaxGroup, Infos.back().LayerGroup);
    }
    // New numbers start above the highest one given, one per distinct new
    // file; layers of one file share its number.
    int32_t next = MaxGroup + 1;
    for (TSaveAsTemplateInfo& info : Infos) {
        // What remains are new placeholders: a replacement file is set but no number yet.
        if (info.FileNameReplace.isEmpty() || info.FileNameOriginal.isEmpty() || info.LayerGroup != 0)
            continue;
        // The search covers numbers the template already had, even on later layers, as well as
        // those given earlier in this loop. With a.jpg, b.jpg and a.jpg all unnumbered, the third
        // finds the first's number; if another layer shows a.jpg in group 3, both take 3.
        const auto same = std::find_if(Infos.begin(), Infos.end(), [&](const TSaveAsTemplateInfo& other) {
            return &other != &info && other.LayerGroup != 0 &&
                   other.FileNameOriginal == info.FileNameOriginal;
        });
        info.LayerGroup = same != Infos.end() ? same->LayerGroup : ++next;
    }
    // The highest number given: the caller numbers its next placeholder above it.
    for (const TSaveAsTemplateInfo& info : Infos)
        MaxGroup = std::max(MaxGroup, info.LayerGroup);
}

// The string is parsed and written anew rather than edited as text, so the fields besides the file
// name come out as SaveToString writes them. A wrong marker, a failed load or a standard exception
// gives back the input.
void ReplaceImageDataFileName(const QString& DataString, const QString& NewFile, QString& Result) {
    Result = DataString;
    if (!DataString.startsWith(kImageMarker)) return;
    try {
        TEffectsAndCropData data;
        if (!data.LoadFromString(DataString)) return;
        data.FileName = NewFile;
        Result = data.SaveToString();
    } catch (const std::exception&) {
        Result = DataString;
    }
}

// Works like ReplaceImageDataFileName, but accepts only strings that start with the mask marker.
void ReplaceMaskDataFileName(const QString& DataString, const QString& NewFile, QString& Result) {
    Result = DataString;
    if (!DataString.startsWith(kMaskMarker)) return;
    try {
        TMaskData data;
        if (!data.LoadFromString(DataString)) return;
        data.FileName = NewFile;
        Result = data.SaveToString();
    } catch (const std::exception&) {
        Result = DataString;
    }
}

void ColorToVector3(uint32_t Color, TVector3& V) {
    double x = 0, y = 0, z = 0;
    UnpackColor3(Color, x, y, z);
    V = TVector3{Single(x), Single(y), Single(z)};
}

uint32_t Vector3ToColor(const TVector3& V) {
    return PackColor3(V.x, V.y, V.z);
}

uint32_t RGBFloatToColor(double Red, double Green, double Blue) {
    return PackColor3(Red, Green, Blue);
}

// The byte order differs from RGBFloatToColor: opaque full red is 0xFFFF0000 here and 0x000000FF
// there, so the two results are not interchangeable.
uint32_t RGBAFloatToColor32(double Red, double Green, double Blue, double Alpha) {
    return PackColor4(Red, Green, Blue, Alpha);
}

void SetDefaultAnimationParams(TSlideRender* Slide) {
    // The defaults live in the compositor of context 0; until it exists the slide keeps its
    // parameters.
    if (!Slide || !SlideContainer || !SlideContainer->mSlideAnimation[0]) return;
    const int index = AnimationOfKind(Slide->mAnimation);
    TTransitionAnimationList& animations = SlideContainer->mSlideAnimation[0]->mAnimations;
    if (index < 0 || index >= animations.Count()) return;
    const auto& defaults = animations.GetItems(index)->mParam;
    // All four defaults are copied before the overrides, so a parameter the kind does not set
    // holds the animation's value and not one left from the slide's previous kind.
    for (size_t i = 0; i < 4; ++i)
        Slide->mAnimationParam[i] = defaults[i];
    if (const auto over = OverrideOfKind(Slide->mAnimation))
        for (size_t i = 0; i < 4; ++i)
            if ((*over)[i]) Slide->mAnimationParam[i] = *(*over)[i];
}
