/*
 * Reads a stored document into live objects: a whole slide show, one slide or slide template, the
 * show settings or a track list. Each slide element fills the slide's own fields and transition
 * masks first; then every stored layer of a known class is created, added to the slide and filled
 * in a fixed order: common keys, picture files, the keys of its class, key frames. A table keyed
 * by the stored class name supplies the class-specific steps. Stored media names are turned into
 * files with the document's folder and the template options in hand. Numbers that do not fit fall
 * back to defaults, and a layer whose reading fails is removed without ending the slide. Slides
 * are read under the scene lock, and old values are converted by the slide's stored version, which
 * is raised to the current one at the end.
 */
#include "ProjectReader.h"
#include "ProjectReaderParts.h"

#include "AnimTextPreset.h"
#include "BackgroundData.h"
#include "CommonUtils.h"
#include "DocumentFormat.h"
#include "EffectsAndCropData.h"
#include "GeometryContainer.h"
#include "ImageUtils.h"
#include "KeyFrames.h"
#include "LayerClasses.h"
#include "LayerParticles.h"
#include "LayerSnow.h"
#include "LayerText.h"
#include "Localization.h"
#include "MediaPaths.h"
#include "Numbers.h"
#include "ProgramFolder.h"
#include "ProjectWriter.h"
#include "SceneLock.h"
#include "SceneState.h"
#include "Slide.h"
#include "SlideAudio.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "SlideShowSettings.h"
#include "SourceDataUtils.h"
#include "StoredPaths.h"
#include "TBitmap32.h"
#include "TemplateInfo.h"
#include "TextData.h"
#include "TextureContainerGroup.h"
#include "TimeLineModel.h"
#include "VectorFonts.h"
#include "VeyEffectLayers.h"
#include "VeyFilesUtils.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QBuffer>
#include <QFileInfo>

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <mutex>

#ifndef GL_CLAMP_TO_EDGE
// Some platforms' gl.h stops at OpenGL 1.1, which does not have this constant; the number is the
// one the OpenGL standard assigns to it.
#define GL_CLAMP_TO_EDGE 0x812F
#endif

// Names here stay out of the anonymous namespace: the library is built as
// one unit with its neighbours, whose helpers have names of their own.
namespace projectreader {

// The shipped transition masks a slide without its own mask gets at random.
constexpr int32_t kRandomGradientMasks = 44; // 0.jpg .. 43.jpg
constexpr int32_t kRandomBrushes = 4;        // Brush\1.png .. Brush\4.png
// The one shipped template whose 3-D text sits exactly on the depth of
// another layer: nudged so the two never fight over the same depth.
constexpr int32_t kNudgedTextSlide = 35;
constexpr double kNudgedTextDepth = 0.000001;

// A stored 32-bit field: the value when it fits, else the default.
int32_t ReadInt32(const TProjectFile& pf, TElementDocXML* e, const QString& key, int32_t def) {
    // Read as 64 bits first, so that a number too large is noticed: 4294967297 would narrow to 1,
    // but here it gives def.
    const qint64 v = pf.ReadInteger(e, key, def);
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max() ? int32_t(v)
                                                                                                : def;
}

// An 8-bit stored value (an easing mode, a count kept in a byte): the value
// when it fits, else the default.
uint8_t ReadByte(const TProjectFile& pf, TElementDocXML* e, const QString& key, uint8_t def) {
    // A plain cast would turn 300 into 44 and -1 into 255; both give def here.
    const qint64 v = pf.ReadInteger(e, key, def);
    return v >= 0 && v <= 255 ? uint8_t(v) : def;
}

// A transition kind: a stored number outside the known kinds would wrap
// into another kind when narrowed; it reads as saEmpty, drawn plainly.
TSlideAnimation ReadTransitionKind(const TProjectFile& pf, TElementDocXML* e, const QString& key,
                                   TSlideAnimation def) {
    // Unlike the other readers here, a number out of range does not give def: def is only what an
    // absent key yields, and it passes the same range check.
    const qint64 v = pf.ReadInteger(e, key, def);
    return v >= 0 && v < saNum ? TSlideAnimation(v) : saEmpty;
}

// A length in seconds: a finite number, else the default.
double ReadSeconds(const TProjectFile& pf, TElementDocXML* e, const QString& key, double def) {
    // Only infinities and "not a number" are replaced. Zero and negative lengths pass, so code
    // that divides by a length has to check it first, as ReadKeyFrames does.
    const double v = pf.ReadDouble(e, key, def);
    return std::isfinite(v) ? v : def;
}

// Shipped content below the program folder, found without regard to case.
QString ShippedFile(const QString& storedRelative) {
    // Takes a path with stored "\" separators. An empty result means that no such file is shipped;
    // callers use it to try something else or to load nothing.
    const QString found = FindCaseInsensitive(ProgramFolder(), storedRelative);
    return FileExistsWithPath(found) ? found : QString();
}

// Cuts at the last separator of either kind, so stored and native names both work: "a\b/c.png"
// gives "c.png". A name that ends in a separator gives an empty string.
QString FileNameOf(const QString& name) {
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? name : name.mid(cut + 1);
}

// The name of the folder that holds a file ("b" of "a\b\c.png").
QString ParentFolderNameOf(const QString& name) {
    // With "a\b\c.png" the last separator is at 3 and the one before it at 1, so one character
    // from position 2 is taken: "b". With "b\c.png" there is no earlier separator, before is -1,
    // and the same sum still gives "b".
    QString s = name;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype cut = s.lastIndexOf(QLatin1Char('/'));
    // A bare file name, or one with only a leading separator, has no named folder. The test also
    // keeps the next search from starting at -1, which Qt would count from the end of the string.
    if (cut <= 0) return QString();
    const qsizetype before = s.lastIndexOf(QLatin1Char('/'), cut - 1);
    return s.mid(before + 1, cut - before - 1);
}

// The result is absolute and ends in "/", so names can be appended to it directly. absolutePath()
// already ends in "/" for a root folder, hence the test before one is added.
QString FolderOf(const QString& fileName) {
    const QFileInfo info(fileName);
    QString folder = info.absolutePath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

// A media name as a native path in lower case, whatever form it is stored
// in, so that it compares with the program's own folders.
QString ComparableName(const QString& name) {
    // Three forms are brought together: a name that begins with "%" is expanded, one that begins
    // with a single "\" is placed below the program folder, and the rest, names with two leading
    // "\" included, only get their separators and letter case changed.
    QString s = name;
    if (s.startsWith(QLatin1Char('%'))) {
        s = StoredToNative(s);
    } else if (s.startsWith(QLatin1Char('\\')) && !s.startsWith(QStringLiteral("\\\\"))) {
        // The leading "\" is dropped because ProgramFolder() already ends in a separator.
        s = ProgramFolder() + s.mid(1);
    }
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s.toLower();
}

// Decides whether a picture is one of the placeholders a user is meant to replace. The names
// compared against are in lower case, so the tested name has to pass through ComparableName first.
bool IsPlaceholderPicture(const QString& fileName) {
    static const QString gray = QStringLiteral("gray_image_pictavio_pro.jpg");
    static const QString doubleClick = QStringLiteral("doubleclick.jpg");
    const QString name = ComparableName(fileName);
    const QString file = FileNameOf(name);
    const QString resources = (ProgramFolder() + QStringLiteral("Resources/")).toLower();
    // The grey picture counts wherever it lies. "doubleclick.jpg" counts anywhere below the
    // program's Resources folder, but otherwise only directly in the language's picture folder, so
    // a user's own photo of that name elsewhere stays an ordinary photo.
    if (name.startsWith(resources) || file == gray) return file == gray || file == doubleClick;
    const QString prefix = ComparableName(GetLangImagesPath());
    if (!name.startsWith(prefix)) return false;
    // The whole rest of the path is compared, not just its last part, so a file in a subfolder of
    // the language's pictures does not match.
    const QString rest = name.mid(prefix.size());
    return rest == gray || rest == doubleClick;
}

// The values that stay the same throughout one reading; the inner transition slide gets the same
// set. Nothing here is owned. SlideShow may be null, for a slide read outside a show, while
// ProjectFile must point to an open container.
struct TSlideReadArgs {
    TSlideContainer* SlideShow;
    TProjectFile* ProjectFile;
    QString Folder;
    TSlideReadOptions Options;
};

// ---- layers ---------------------------------------------------------------------------------

void ReadCommonKeys(const TProjectFile& pf, TElementDocXML* e, TLayer& l) {
    // Each default is the value the new layer already holds, so a key missing from the document
    // leaves the layer as its constructor made it.
    l.SetUniqueId(ReadUInt32(pf, e, QStringLiteral("UniqueId"), l.mUniqueId));
    l.z = pf.ReadDouble(e, QStringLiteral("Z"), l.z);
    l.renderLevel = ReadInt32(pf, e, QStringLiteral("Level"), l.renderLevel);
    l.mCheckMask = pf.ReadBoolean(e, QStringLiteral("ChMask"), l.mCheckMask);
    l.blur = pf.ReadBoolean(e, QStringLiteral("Blur"), l.blur);
    l.alias = ReadUInt32(pf, e, QStringLiteral("Alias"), l.alias);
    l.radius1 = pf.ReadDouble(e, QStringLiteral("Radius1"), l.radius1);
    l.radius2 = pf.ReadDouble(e, QStringLiteral("Radius2"), l.radius2);
    l.radius3 = pf.ReadDouble(e, QStringLiteral("Radius3"), l.radius3);
    // The key has to stay spelled as it is, doubled "n" included: under another spelling the
    // stored value would not be found and the default would be used.
    l.numPoints = ReadInt32(pf, e, QStringLiteral("NnumPoints"), l.numPoints);
    l.mOpaqueIndices = ReadInt32(pf, e, QStringLiteral("OpIndices"), l.mOpaqueIndices);
    l.mOpaqueShadowIndices = ReadInt32(pf, e, QStringLiteral("OpShIndices"), l.mOpaqueShadowIndices);
    l.mCenterPosX = Single(pf.ReadDouble(e, QStringLiteral("CX"), l.mCenterPosX));
    l.mCenterPosY = Single(pf.ReadDouble(e, QStringLiteral("CY"), l.mCenterPosY));
    l.UserName = pf.ReadString(e, QStringLiteral("UserName"), l.UserName);
    l.Visible = pf.ReadBoolean(e, QStringLiteral("Visible"), l.Visible);
    l.mNotMaskShow = pf.ReadBoolean(e, QStringLiteral("NotMaskShow"), l.mNotMaskShow);
    l.mRenderMode = ReadInt32(pf, e, QStringLiteral("RMI"), l.mRenderMode);
    l.mRenderModeEnabled = pf.ReadBoolean(e, QStringLiteral("RME"), l.mRenderModeEnabled);
}

// The picture files of a picture layer (Texture, Bkgnd, Mask and the show
// and hide gradients).
void ReadPictureFiles(TLayerReadContext& c, TElementDocXML* e, TLayerImage& l, bool transparent) {
    // Must run before the key frames are read: the conversion of old shadows asks whether a mask
    // has been registered on the layer.
    TProjectFile& pf = c.ProjectFile;
    // A picture whose file is away is still registered under its name: the
    // layer draws without it, and a save keeps the name for when it is back.
    const auto named = [](const QString& file) {
        // An empty name is one that was not stored or that resolved to nothing. A name that begins
        // with "*" is a string of settings, not a file, and must not be opened as one.
        return !file.isEmpty() && !file.startsWith(QLatin1Char('*'));
    };
    // Resolved even when the texture is then skipped; the skip concerns only the application's
    // photo layers, so other pictures load in a data-only reading too.
    const QString texture = c.Resolve(pf.ReadString(e, QStringLiteral("Texture"), QString()));
    // Photos read only for their data get no texture.
    const bool skipped = c.Options.SkipTextures && dynamic_cast<TVeyLayerImage*>(&l);
    if (!skipped && named(texture))
        l.loadImage(texture, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, transparent);
    const QString background = c.Resolve(pf.ReadString(e, QStringLiteral("Bkgnd"), QString()));
    if (named(background))
        l.loadBackground(background, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE);
    const QString mask = c.Resolve(pf.ReadString(e, QStringLiteral("Mask"), QString()));
    // The video mask layer loads its clip in its own class reading, after its invert flag is set;
    // loading it here as well would do the work twice and too early.
    if (named(mask) && !dynamic_cast<TVeyLayerVideoMask*>(&l)) {
        // Registered as the layer's mask only: the picture keeps its own size.
        const uint32_t w = l.mWidth, h = l.mHeight, w2 = l.mWidth2, h2 = l.mHeight2;
        const Single bx = l.mBeginX, by = l.mBeginY, ex = l.mEndX, ey = l.mEndY;
        l.loadMask(mask, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE);
        l.mWidth = w, l.mHeight = h, l.mWidth2 = w2, l.mHeight2 = h2;
        l.mBeginX = bx, l.mBeginY = by, l.mEndX = ex, l.mEndY = ey;
    }
    const QString show = c.Resolve(pf.ReadString(e, QStringLiteral("ShowMask"), QString()));
    if (named(show))
        l.loadShowGradientImage(show, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE);
    const QString hide = c.Resolve(pf.ReadString(e, QStringLiteral("HideMask"), QString()));
    if (named(hide))
        l.loadHideGradientImage(hide, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE);
}

// Keys are the prefix plus a number: "ShowPrm1" switches the animation on, "ShowPrm2" is its kind,
// "ShowPrm4" its start, "ShowPrm5" its length, and "ShowPrm6_0" to "ShowPrm6_9" are its
// parameters; no key with "3" is read. The references bring in the defaults and take back the
// results.
void ReadAnimationGroup(const TProjectFile& pf, TElementDocXML* e, const QString& prefix, bool& enabled,
                        TSlideAnimation& kind, double& start, double& length,
                        std::array<double, 10>& params) {
    enabled = pf.ReadBoolean(e, prefix + QLatin1Char('1'), enabled);
    kind = ReadTransitionKind(pf, e, prefix + QLatin1Char('2'), kind);
    start = pf.ReadDouble(e, prefix + QLatin1Char('4'), start);
    length = pf.ReadDouble(e, prefix + QLatin1Char('5'), length);
    for (size_t i = 0; i < params.size(); ++i)
        params[i] = pf.ReadDouble(e, prefix + QStringLiteral("6_%1").arg(i), params[i]);
}

void ReadPictureKeys(const TProjectFile& pf, TElementDocXML* e, TLayerImage& l) {
    // The smallest 64-bit number stands for "no key", in which case the layer keeps its colour.
    // Zero could not serve, because it is a colour itself.
    const qint64 color = pf.ReadInteger(e, QStringLiteral("Color"), std::numeric_limits<qint64>::min());
    if (color != std::numeric_limits<qint64>::min()) {
        double x = 0, y = 0, z = 0;
        // Only the low 24 bits count, so a colour stored as a negative number works too: -1
        // becomes 0xFFFFFF.
        UnpackColor3(uint32_t(quint64(color) & 0xFFFFFFu), x, y, z);
        l.mColor = TVector3{Single(x), Single(y), Single(z)};
    }
    l.mWasCreate = pf.ReadBoolean(e, QStringLiteral("WasCreate"), l.mWasCreate);
    l.mFirstRender = ReadInt32(pf, e, QStringLiteral("FirstRender"), l.mFirstRender);
    l.mReflection = pf.ReadBoolean(e, QStringLiteral("Ref"), l.mReflection);
    l.mReflectionAlpha = pf.ReadDouble(e, QStringLiteral("RefAlpha"), l.mReflectionAlpha);
    l.mReflectionGradient = pf.ReadDouble(e, QStringLiteral("RefGrad"), l.mReflectionGradient);
    ReadAnimationGroup(pf, e, QStringLiteral("ShowPrm"), l.ShowAnimationEnabled, l.ShowAnimation,
                       l.ShowAnimationStart, l.ShowAnimationLength, l.ShowAnimationParam);
    // The flag is only ever set here: when the animation is off it keeps the value the layer was
    // built with.
    if (l.ShowAnimationEnabled) l.mFirstAnimateShow = true;
    ReadAnimationGroup(pf, e, QStringLiteral("HidePrm"), l.HideAnimationEnabled, l.HideAnimation,
                       l.HideAnimationStart, l.HideAnimationLength, l.HideAnimationParam);
    if (l.HideAnimationEnabled) l.mFirstAnimateHide = true;
    // Zero means "in no group". This has to be read before the class reading, since ReadVeyImage
    // numbers only those placeholder pictures whose GroupID is still 0.
    l.GroupID = ReadInt32(pf, e, QStringLiteral("GroupID"), 0);
}

// Shadow values of documents before version 4 meant something else.
void ConvertOldShadow(TLayer& layer, TKeyFrame& k) {
    // Works on one key frame in place and must be applied once only: a second pass would move the
    // shadow again.
    auto& v = k.KeyFrameValue;
    // A masked picture loses its shadow altogether. This comes first, so that the offset step
    // below, which asks for a shadow above 0, then leaves the key frame alone.
    if (auto* image = dynamic_cast<TLayerImage*>(&layer);
        image && image->mMaskId.valid() && v[KeyFrameValueShadowColorW] > 0)
        v[KeyFrameValueShadowColorW] = 0;
    // Raises the contour to its lower limit whether or not the key frame has a shadow; larger
    // values stay.
    if (v[KeyFrameValueShadowContur] < 1.014) v[KeyFrameValueShadowContur] = 1.014;
    if (v[KeyFrameValueShadowColorW] > 0 && v[KeyFrameValueBorder] > 1) {
        // The shadow moves by one and a half times the border's excess over 1. A border of 1.2
        // gives a shift of 0.3, so an offset of 0.5 becomes 0.2.
        const double shift = (v[KeyFrameValueBorder] - 1) * 1.5;
        v[KeyFrameValueShadowVecX] -= shift;
        v[KeyFrameValueShadowVecY] -= shift;
    }
}

// Replaces the layer's key frames with the stored ones. The slide's version and length must
// already be set, as both take part in the conversion of old values.
void ReadKeyFrames(TLayerReadContext& c, TElementDocXML* e, TLayer& layer) {
    TProjectFile& pf = c.ProjectFile;
    // Without stored key frames the list stays as the class made it; ReadLayerKeys adds a plain
    // key frame later if it is still empty.
    if (pf.ReadInteger(e, QStringLiteral("KeyFrameCount"), 0) <= 0) return;
    TKeyFrames& list = layer.mKeyFrames;
    list.Clear();
    ReadKeyFrameEasings(pf, e, list);
    const int32_t version = c.EngineVersion();
    const double slideLength = c.Slide ? c.Slide->mTimeLength : 0;
    // Rectangles of version 1 documents need their scales doubled; the class and the version are
    // tested once, before the loop.
    const bool oldRectangle = version == 1 && dynamic_cast<TVeyLayerRectangle*>(&layer);
    for (const TIndexedItem& item :
         PresentItems(pf, e, QStringLiteral("KeyFrameCount"), QStringLiteral("KeyFrame"))) {
        auto owned = std::make_unique<TKeyFrame>();
        TKeyFrame& k = *owned;
        // The list takes ownership before the key frame is filled. The reference stays good
        // because only the pointer moves, not the object.
        list.Add(std::move(owned));
        ReadKeyFrameFromXML(pf, item.Element, k);
        // The conversion works on the values just read, so it has to follow ReadKeyFrameFromXML
        // directly.
        if (version < kSlideDocumentVersion) ConvertOldShadow(layer, k);
        // Each key frame has its own new-position group after its element.
        ReadNewPositionGroup(pf, e, item.Index, k);
        if (pf.TagExists(item.Element, QStringLiteral("timesec"))) {
            // Seconds of older documents; a slide without a length keeps the time.
            const double seconds = pf.ReadDouble(item.Element, QStringLiteral("timesec"), k.time);
            // Key frame times are shares of the slide's length: 2 seconds in a slide of 5 seconds
            // give 0.4. The division is made only for a length above 0 and a finite number of
            // seconds.
            if (slideLength > 0 && std::isfinite(seconds)) k.time = seconds / slideLength;
        } else {
            k.time = pf.ReadDouble(item.Element, QStringLiteral("time"), k.time);
        }
        if (oldRectangle) {
            // A stored scale of 0.5 becomes 1. The matching change of the corner radius is made in
            // the class reading of TVeyLayerRectangle.
            k.KeyFrameValue[KeyFrameValueScaleX] *= 2;
            k.KeyFrameValue[KeyFrameValueScaleY] *= 2;
        }
    }
}

// The reading of a class's own keys, by the stored name of its row; classes
// not listed have none.
using TClassReader = std::function<void(TLayerReadContext&, TLayer&, TElementDocXML*)>;
// What happens after the key frames are read; false removes the layer.
using TAfterRead = std::function<bool(TLayerReadContext&, TLayer&, TElementDocXML*)>;
// One entry of the class table. Read runs once the common and picture keys are in place and before
// the key frames; After runs once the key frames are in and may reject the finished layer. Either
// may be empty and is tested before it is called.
struct TClassReading {
    TClassReader Read;
    TAfterRead After;
    // Picture files of the base are read unless false.
    bool PictureFiles = true;
};
std::map<QString, TClassReading>& ClassReadings();

// Reads a layer added to the slide; false when it is to be removed again.
bool ReadLayerKeys(TLayerReadContext& c, TElementDocXML* e, const QString& elementName, TLayer* layer) {
    // The layer must already belong to the slide of the context. A false result asks the caller to
    // delete it; this function does not remove it itself.
    TProjectFile& pf = c.ProjectFile;
    ReadCommonKeys(pf, e, *layer);
    const TLayerClassRow* row = LayerClassOf(*layer);
    // The entry is found through the object's own class row, not through the string in the
    // document. A class without a row or an entry still gets its common keys, its picture files if
    // it is a picture layer, and its key frames.
    const auto found = row ? ClassReadings().find(row->StoredName) : ClassReadings().end();
    const TClassReading* reading = found != ClassReadings().end() ? &found->second : nullptr;
    bool transparent = false;
    // The transparency setting of a clip lies in a child element that the class reads later, but
    // loadImage needs it now, so it is fetched ahead.
    if (dynamic_cast<TVeyLayerVideo*>(layer))
        if (TElementDocXML* video = pf.GetElementXML(QStringLiteral("VideoParams"), e))
            transparent = pf.ReadBoolean(video, QStringLiteral("TRMSPT"), false);
    if (auto* image = dynamic_cast<TLayerImage*>(layer)) {
        // Files first, then keys, then the class's own reading: the class steps find the pictures
        // registered and the group number known.
        if (!reading || reading->PictureFiles) ReadPictureFiles(c, e, *image, transparent);
        ReadPictureKeys(pf, e, *image);
    }
    if (reading && reading->Read) reading->Read(c, *layer, e);
    ReadKeyFrames(c, e, *layer);
    // The depth nudge is tied to a place, not to a template's name: slide index 35, which is the
    // 36th slide, element "Layer7", and a 3-D text. It is reached because the 3-D text has an
    // After step in the table; without that step the nudge would be passed over too.
    if (reading && reading->After) {
        // The one shipped template's 3-D text that needs a depth nudge.
        if (c.SlideShow && c.Slide && c.SlideShow->IndexOf(c.Slide) == kNudgedTextSlide &&
            elementName == QLatin1String("Layer7") && dynamic_cast<TVeyLayer3DText*>(layer))
            layer->z += kNudgedTextDepth;
        if (!reading->After(c, *layer, e)) return false;
    }
    // Every layer that is kept has at least one key frame, even when the document stored none.
    if (layer->mKeyFrames.Count() == 0) layer->mKeyFrames.Add(std::make_unique<TKeyFrame>());
    // A reading for data only builds no geometry, so its layers are not ready for drawing.
    if (!c.Options.SkipTextures) layer->createGeometry(true);
    return true;
}

void ReadLayer(TLayerReadContext& c, TElementDocXML* e, const QString& elementName) {
    // A class name that is missing or unknown gives no layer, and the element is passed over; the
    // other layers of the slide are still read.
    std::unique_ptr<TLayer> created =
        CreateLayerByClassName(c.ProjectFile.ReadString(e, QStringLiteral("Class"), QString()));
    if (!created) return;
    TLayer* layer = created.get();
    // From here the slide owns the layer, and the raw pointer serves for reading and, if need be,
    // for deletion. The layer is added first, so that reading works on a layer that already has
    // its slide.
    c.Slide->Add(std::move(created));
    bool keep = false;
    try {
        keep = ReadLayerKeys(c, e, elementName, layer);
    } catch (const std::exception&) {
        // A layer whose reading or geometry fails leaves the slide, not half read.
    }
    // One exit for both cases: keep is still false when an exception cut the reading short and
    // when the class rejected the layer.
    if (!keep) c.Slide->DeleteLayer(layer);
}

// ---- slides ---------------------------------------------------------------------------------

void LoadSlideMask(TSlideContainer* show, TSlide* slide, bool brush, const QString& file) {
    // A null show or an empty name loads nothing: callers pass on the result of a search without
    // testing it.
    if (!show || file.isEmpty()) return;
    if (brush)
        show->loadBrushMaskEx(slide, file);
    else
        show->loadGradientMaskEx(slide, file);
}

// The transition masks of a slide (steps of the gradient and the brush mask).
void ReadSlideMasks(const TSlideReadArgs& a, TSlide* slide, bool inShow, TElementDocXML* e,
                    TSlideAnimation remembered) {
    // With inShow false no mask is loaded. A mask transition that has no stored mask then goes
    // back to the kind the slide had before the reading, since no random mask can be given to it.
    TProjectFile& pf = *a.ProjectFile;
    const auto stored = [&](const QString& key) { return pf.ReadString(e, key, QString()); };
    // Random(n) is used as a number from 0 to n - 1. The gradient files start at 0.jpg and take it
    // as it is; the brush files start at 1.png, hence the + 1.
    const auto randomMask = [](bool brush) {
        return brush
                   ? ShippedFile(QStringLiteral("Resources\\Transitions\\Brush\\%1.png")
                                     .arg(Random(kRandomBrushes) + 1))
                   : ShippedFile(
                         QStringLiteral("Resources\\Transitions\\%1.jpg").arg(Random(kRandomGradientMasks)));
    };
    // A moved mask is looked for among the shipped ones by its file name.
    const auto located = [&](const QString& folder, const QString& name) {
        // Two tries: the name as the document means it, then its file name alone in the shipped
        // folder. A stored "\Old\Place\7.jpg" that is gone leads to "Resources\Transitions\7.jpg".
        // When both fail the result is empty.
        const QString resolved =
            ResolveMediaPath(a.Folder, name, a.Options.IsTemplate, a.Options.TemplateNames);
        return FileExistsWithPath(resolved) ? resolved : ShippedFile(folder + FileNameOf(name));
    };
    const QString gradient = stored(QStringLiteral("TransitionMask"));
    if (!gradient.isEmpty()) {
        const QString file = located(QStringLiteral("Resources\\Transitions\\"), gradient);
        if (inShow) LoadSlideMask(a.SlideShow, slide, false, file);
    } else if (slide->mAnimation == saGradientMask) {
        // Leaving saGradientMask in place would give the slide a mask transition without a mask.
        if (!inShow)
            slide->mAnimation = remembered;
        else
            LoadSlideMask(a.SlideShow, slide, false, randomMask(false));
    }
    const QString brushStored = stored(QStringLiteral("BrushMask"));
    // Worked out only after the gradient step, because that step may have put the remembered kind
    // back.
    const bool brushKind = slide->mAnimation >= saBrushVersion1 && slide->mAnimation <= saBrushVersion4;
    if (!brushStored.isEmpty()) {
        if (inShow) {
            QString file = located(QStringLiteral("Resources\\Transitions\\Brush\\"), brushStored);
            // A brush mask that is stored but cannot be found is replaced by a random shipped one.
            // For the gradient mask a random one is chosen only when no name was stored at all.
            if (file.isEmpty()) file = randomMask(true);
            LoadSlideMask(a.SlideShow, slide, true, file);
        }
    } else if (brushKind) {
        if (!inShow)
            slide->mAnimation = remembered;
        else
            LoadSlideMask(a.SlideShow, slide, true, randomMask(true));
    }
}

// The preview is a mere extra: when its data is missing or damaged, the slide keeps the preview it
// had and the reading goes on.
void ReadPreview(TProjectFile& pf, TElementDocXML* e, TSlide* slide) {
    try {
        QBuffer bytes;
        bytes.open(QIODevice::ReadWrite);
        if (pf.ReadStream(e, QStringLiteral("Preview"), &bytes) <= 0) return;
        // Writing has left the buffer's position at its end; without the rewind the picture reader
        // would find no data.
        bytes.seek(0);
        // Kept at the size the timeline shows: a template's embedded picture
        // may be of any size, and every slide keeps its own.
        auto bitmap = std::make_unique<TBitmap32>();
        // The returned text is empty on success. The bitmap is handed to the slide only then, so a
        // failed load never replaces a preview.
        if (LoadPictureToBitmap32(bitmap.get(), &bytes, kSlidePreviewWidth, kSlidePreviewHeight).isEmpty()) {
            ShrinkBitmap32ToFit(bitmap.get(), kSlidePreviewWidth, kSlidePreviewHeight);
            slide->PreviewBitmap32 = std::move(bitmap);
        }
    } catch (const std::exception&) {
        // A preview that cannot be read is left out.
    }
}

void ReadSlide(const TSlideReadArgs& a, TSlide* slide, int32_t index, TElementDocXML* e) {
    // The lock is taken again for the inner transition slide while the outer slide still holds it,
    // so it must be one that the same thread can take repeatedly. The order below matters as well:
    // version and length come before the layers, whose key frames are converted with them, and the
    // transition kind before the masks.
    std::lock_guard<TSceneLock> lock(SceneLock());
    TProjectFile& pf = *a.ProjectFile;
    // Holds the document's version while the slide is read, because the layers' conversions ask
    // for it; the last line of this function sets it to the current one.
    slide->EngineVersion = ReadInt32(pf, e, QStringLiteral("Ver"), kSlideDocumentVersionMissing);
    slide->mTimeLength = ReadSeconds(pf, e, QStringLiteral("TimeLength"), 5);
    slide->mAnimationLength = ReadSeconds(pf, e, QStringLiteral("TransitionTime"), 2);
    slide->mIsEffectApply = pf.ReadBoolean(e, QStringLiteral("IsEffectApply"), false);
    slide->mMode = TRynEasingMode(ReadByte(pf, e, QStringLiteral("EasingMode"), em_Linear));
    slide->mLayerCameraWithBackground = pf.ReadBoolean(e, QStringLiteral("CameraWithBg"), false);
    slide->LastBackgroundData = pf.ReadString(e, QStringLiteral("LastBgData"), QString());
    slide->LastBackgroundVideoData = pf.ReadString(e, QStringLiteral("LastBgVideoData"), QString());
    if (a.Options.Confined()) {
        // Kept for a later switch of the background's kind, which opens the
        // files named inside: a template's names like every other.
        slide->LastBackgroundData =
            ResolveTemplateDataString(slide->LastBackgroundData, a.Folder, a.Options.IsTemplate);
        // The clip's name lies inside a packed string. A temporary layer unpacks it, the name is
        // resolved under the template rules, and the string is packed again; an empty string needs
        // none of this.
        if (!slide->LastBackgroundVideoData.isEmpty()) {
            TVeyLayerVideoBackground video;
            video.LoadFromString(slide->LastBackgroundVideoData);
            video.VideoFileName = ResolveMediaPath(a.Folder, video.VideoFileName, a.Options.IsTemplate, true);
            slide->LastBackgroundVideoData = video.SaveToString();
        }
    }
    // Kept for ReadSlideMasks, which returns to this kind when a mask transition cannot get a
    // mask.
    const TSlideAnimation remembered = slide->mAnimation;
    slide->mAnimation = ReadTransitionKind(pf, e, QStringLiteral("Transition"), saAlphaNew);
    // An index of -1 marks a slide read on its own, as a template file is; only a slide that has
    // its place in a show gets masks loaded.
    ReadSlideMasks(a, slide, index != -1 && a.SlideShow, e, remembered);

    const QString transitionSlidePath = pf.ReadString(e, QStringLiteral("TransitionSlidePath"), QString());
    // The inner slide goes through the same function with the index of the outer one, so the same
    // rule about masks holds for it. The slide owns it, and a slide held earlier is cleared away
    // first.
    if (TElementDocXML* inner = pf.GetElementXML(kTransitionSlideElement, e)) {
        slide->ClearTransitionSlide();
        slide->mTransitionSlide = std::make_unique<TSlide>();
        ReadSlide(a, slide->mTransitionSlide.get(), index, inner);
    }
    // Assigned only after the inner slide is in place, so the stored path stands whatever
    // ClearTransitionSlide does to the field.
    slide->mTransitionSlidePath = transitionSlidePath;
    // Follows the mask step because that step may still change the transition kind.
    SetDefaultAnimationParams(slide);
    if (a.Options.ReadPreview) ReadPreview(pf, e, slide);

    if (slide->AudioParams) {
        try {
            // The names of the two tracks are inside the string, so they can be resolved only
            // after it is unpacked. Either track may be absent.
            slide->AudioParams->LoadFromString(pf.ReadString(e, QStringLiteral("Audio"), QString()));
            for (TMusicTrack* track :
                 {slide->AudioParams->SlideTrack.get(), slide->AudioParams->TransitionTrack.get()})
                if (track)
                    track->FileName = ResolveMediaPath(a.Folder, track->FileName, a.Options.IsTemplate,
                                                       a.Options.TemplateNames);
        } catch (const std::exception&) {
            // Damaged audio settings leave the slide silent.
        }
    }

    // Counting starts at 1 because a GroupID of 0 means "no group". Each slide starts its own
    // count, the inner transition slide too.
    int32_t placeholders = 1;
    TLayerReadContext c{pf, a.SlideShow, slide, a.Folder, a.Options, &placeholders};
    for (const TIndexedItem& item :
         PresentItems(pf, e, QStringLiteral("LayerCount"), QStringLiteral("Layer")))
        ReadLayer(c, item.Element, item.Element->Name());
    slide->Sort();
    // The values have been converted by now. With the old number kept, anything that asks for the
    // slide's version would take them for old ones and could convert them a second time.
    slide->EngineVersion = kSlideDocumentVersion;
}

} // namespace projectreader

using namespace projectreader;

// ---- the read context and the class blocks -----------------------------------------------------

QString TLayerReadContext::Resolve(const QString& Stored) const {
    // A template's data string would open the files named inside it as they stand.
    if (Options.Confined() && Stored.startsWith(QLatin1Char('*')))
        return ResolveTemplateDataString(Stored, Folder, Options.IsTemplate);
    // Data strings of the user's own project come this way too; ResolveMediaPath returns them
    // unchanged.
    return ResolveMediaPath(Folder, Stored, Options.IsTemplate, Options.TemplateNames);
}

// Without a slide the current version is reported, which switches off all conversions of old
// values.
int32_t TLayerReadContext::EngineVersion() const {
    return Slide ? Slide->EngineVersion : kSlideDocumentVersion;
}

// The names are resolved inside the element itself and LoadFromXML then reads the changed element,
// so the two calls cannot change places. The element holds resolved names afterwards.
void ReadBackgroundDataBlock(TLayerReadContext& Context, TBackgroundData& Data, TElementDocXML* Element) {
    ResolveBackgroundPaths(Context.ProjectFile, Element, Context.Folder, Context.Options.IsTemplate,
                           Context.Options.TemplateNames);
    Data.LoadFromXML(&Context.ProjectFile, Element);
    // The shape picture is not a media name: a template keeps it only where
    // the template's and the program's content lie.
    if (Context.Options.Confined() && !Data.MaskFile.isEmpty() &&
        !IsInTemplateReach(Data.MaskFile, Context.Folder))
        Data.MaskFile.clear();
}

// Serves both the scene's own text layer and the application's 3-D text. Absent keys keep the
// values the layer already has.
void ReadText3DKeys(TLayerReadContext& Context, TLayerText& Layer, TElementDocXML* Element) {
    const TProjectFile& pf = Context.ProjectFile;
    Layer.fText = pf.ReadString(Element, QStringLiteral("Txt"), Layer.fText);
    Layer.fFont = pf.ReadString(Element, QStringLiteral("Fnt"), Layer.fFont);
    Layer.fZ = Single(pf.ReadDouble(Element, QStringLiteral("TxtZ"), Layer.fZ));
    Layer.fAlignment =
        decltype(Layer.fAlignment)(ReadByte(pf, Element, QStringLiteral("Alig"), uint8_t(Layer.fAlignment)));
    Layer.fBold = pf.ReadBoolean(Element, QStringLiteral("Bld"), Layer.fBold);
    Layer.fItalic = pf.ReadBoolean(Element, QStringLiteral("Itlc"), Layer.fItalic);
    Layer.fUnderline = pf.ReadBoolean(Element, QStringLiteral("Under"), Layer.fUnderline);
    Layer.fHigh = ReadInt32(pf, Element, QStringLiteral("Hgh"), Layer.fHigh);
    Layer.fUseLighting = pf.ReadBoolean(Element, QStringLiteral("Light"), Layer.fUseLighting);
    Layer.fForm = decltype(Layer.fForm)(ReadByte(pf, Element, QStringLiteral("Form"), uint8_t(Layer.fForm)));
    Layer.fSpacingY = pf.ReadDouble(Element, QStringLiteral("SpacY"), Layer.fSpacingY);
    // Comes last because it corrects, in place, the name that was just read.
    VectorFonts.CorrectFontName(Layer.fFont);
}

void ReadSnowTextureKey(TLayerReadContext& Context, TLayerSnow& Layer, TElementDocXML* Element) {
    // Tries the stored name, then the shipped snow effects. Both the folder and the file name are
    // kept for the second try: "\Old\Snow1\Flake.png" leads to
    // "Resources\SnowEffects\Snow1\Flake.png".
    const QString stored = Context.ProjectFile.ReadString(Element, QStringLiteral("SnowTexture"), QString());
    QString file = Context.Resolve(stored);
    if (!stored.isEmpty() && !stored.startsWith(QLatin1Char('*')) && !FileExistsWithPath(file)) {
        // Moved with the shipped snow effects: their folder and file name.
        const QString shipped =
            ShippedFile(QStringLiteral("Resources\\SnowEffects\\") + ParentFolderNameOf(stored) +
                        QLatin1Char('\\') + FileNameOf(stored));
        // When the second try fails too, the first result stays. If that is a name without a file,
        // the layer still registers it, and if it is empty nothing is loaded.
        if (!shipped.isEmpty()) file = shipped;
    }
    if (!file.isEmpty() && !file.startsWith(QLatin1Char('*')))
        Layer.loadImage(file, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false);
}

// Reads the two files of a particle layer, each with its own shipped folder to fall back on, and
// leaves the remaining settings to the overload of the same name.
void ReadParticleKeys(TLayerReadContext& Context, TLayerParticles& Layer, TElementDocXML* Element) {
    const TProjectFile& pf = Context.ProjectFile;
    // Each file: as stored, else by its name among the shipped ones.
    const auto located = [&](const QString& stored, const QString& shippedFolder) {
        const QString file = Context.Resolve(stored);
        // An empty stored name must not reach the second try, where it would become the path of
        // the shipped folder itself.
        if (stored.isEmpty() || FileExistsWithPath(file)) return file;
        const QString shipped = ShippedFile(shippedFolder + FileNameOf(stored));
        return shipped.isEmpty() ? file : shipped;
    };
    const QString texture = located(pf.ReadString(Element, QStringLiteral("PartTexture"), QString()),
                                    QStringLiteral("Resources\\Particles\\Textures\\"));
    if (!texture.isEmpty())
        Layer.loadImage(texture, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE);
    // The layer's present mask path is the default, so a document without this key sends that path
    // through the same search.
    Layer.mMaskPath = located(pf.ReadString(Element, QStringLiteral("PartMask2"), Layer.mMaskPath),
                              QStringLiteral("Resources\\Particles\\Masks\\"));
    // This is no recursion: the overload that takes the container reads the particle settings
    // other than the two files.
    ReadParticleKeys(pf, Element, Layer);
}

namespace projectreader {

// The crop file of a photo and its placeholder group (the class part of the
// application's photo layer).
void ReadVeyImage(TLayerReadContext& c, TVeyLayerImage& l, TElementDocXML* e) {
    // Works in three stages: note the stored picture name, resolve the names and load the edit
    // settings, then decide whether the crop file has to be made anew. The texture is built only
    // after that, since the decision settles which crop file the photo has.
    TProjectFile& pf = c.ProjectFile;
    const TSlideReadOptions& o = c.Options;
    // The picture's name as stored: a placeholder is one by its name, also
    // where its file is not found.
    const QString storedTexture = pf.ReadString(e, QStringLiteral("Texture"), QString());
    // Normally the texture key is the picture's name. When it contains the marker it is a data
    // string instead, and the name is taken from "FN" of the crop element.
    QString storedName = storedTexture;
    if (storedTexture.contains(kImageMarker))
        if (TElementDocXML* crop = pf.GetElementXML(QStringLiteral("EffectsCropData"), e))
            storedName = pf.ReadString(crop, QStringLiteral("FN"), QString());
    // Rewrites "FN" inside the element, so storedName has to be taken before this line.
    ResolveCropDataPath(pf, e, c.Folder, o.IsTemplate, o.TemplateNames);
    const QString texture = c.Resolve(storedTexture);
    TEffectsAndCropData& photo = *l.EffectsAndCropData;
    // With the marker the photo has a settings block to load; without it the texture is a plain
    // file, and settings left in the object are cleared before its name is set.
    if (texture.contains(kImageMarker)) {
        photo.LoadFromXML(&pf, e, false);
        // A crop name that ends in a separator has no file part and counts as no crop at all.
        const bool hasCrop = !photo.CropFileName.isEmpty() && !FileNameOf(photo.CropFileName).isEmpty();
        // Under the template rules a named crop file counts as missing even when it exists, so
        // that it is made again rather than used.
        const bool cropMissing = hasCrop && (o.Confined() || !FileExistsWithPath(photo.CropFileName));
        bool rendered = false;
        // A photo with active edits gets its crop made when this was asked for, when the file is
        // missing or when none is named; a data-only reading makes no file and only sets the
        // proportions field. A photo without active edits never gets a crop here, and its field
        // changes only if its proportions are known.
        if ((o.RecreateCropFiles || cropMissing || photo.CropFileName.isEmpty()) && photo.IsActive()) {
            if (!o.SkipTextures) {
                photo.UpdateCropFileName();
                rendered = true;
            }
            photo.ImageCropSaveProportions = 1;
        } else if ((o.RecreateCropFiles || cropMissing) && photo.ImageProportions > 0) {
            photo.ImageCropSaveProportions = 1;
        }
        // A template's stored crop file is never opened: it counts as missing.
        if (o.Confined() && !rendered) photo.CropFileName.clear();
    } else {
        photo.Clear();
        photo.FileName = texture;
    }
    if (!o.SkipTextures) l.UpdateTexture(c.SlideShow, true, true);
    // A group number from the document is kept, and only ungrouped placeholders are numbered: the
    // first in the slide gets 1, the next 2. The photo's file is judged when it exists, otherwise
    // the name noted at the start.
    if (c.PlaceholderCounter && l.GroupID == 0 &&
        IsPlaceholderPicture(FileExistsWithPath(photo.FileName) ? photo.FileName : storedName))
        l.GroupID = (*c.PlaceholderCounter)++;
}

// A template's living photo names its working files by paths (when they are
// not embedded): an absolute one is looked for in the template's folder and
// otherwise left naming nothing here.
void ContainLivingPhotoFiles(TLayerReadContext& c, TElementDocXML* e) {
    // Changes the element in place, so it must run before the layer loads itself from that
    // element.
    TElementDocXML* params = c.ProjectFile.GetElementXML(QStringLiteral("LayerAnimParams"), e);
    if (!params) return;
    // For each key only the first child of that name counts, with letter case ignored. A child
    // with "BeginPos" holds embedded data, not a path, and its text is left alone.
    for (const char* key : {"Freez", "Data1", "Data2"}) {
        for (TElementDocXML* child : params->Elements()) {
            if (child->Name().compare(QLatin1String(key), Qt::CaseInsensitive) != 0) continue;
            if (!c.ProjectFile.TagExists(child, QStringLiteral("BeginPos")))
                child->SetText(c.Resolve(child->Text()));
            break;
        }
    }
}

// T must be the class under whose stored name the entry stands: the cast is not checked at run
// time and rests on the table alone. UpdateTexture comes last because it needs the fill just read.
template <class T> void ReadFilledShape(TLayerReadContext& c, TLayer& layer, TElementDocXML* e) {
    auto& l = static_cast<T&>(layer);
    ReadBackgroundDataBlock(c, *l.BackgroundData, e);
    l.UpdateTexture(c.SlideShow, true);
}

bool TextNotEmpty(const QString& text) {
    return !text.trimmed().isEmpty();
}

// The keys must match the stored names of the class rows exactly; an entry under another name
// would simply not be found, and the class would lose its own keys without any error.
std::map<QString, TClassReading> MakeClassReadings() {
    std::map<QString, TClassReading> r;
    r[QStringLiteral("TVeyLayerImage")].Read = [](TLayerReadContext& c, TLayer& l, TElementDocXML* e) {
        ReadVeyImage(c, static_cast<TVeyLayerImage&>(l), e);
    };
    r[QStringLiteral("TVeyLayerBackground")].Read = ReadFilledShape<TVeyLayerBackground>;
    r[QStringLiteral("TVeyLayerTriangle")].Read = ReadFilledShape<TVeyLayerTriangle>;
    r[QStringLiteral("TVeyLayerEllipse")].Read = ReadFilledShape<TVeyLayerEllipse>;
    r[QStringLiteral("TVeyLayerStar")].Read = ReadFilledShape<TVeyLayerStar>;
    r[QStringLiteral("TVeyLayerShape")].Read = ReadFilledShape<TVeyLayerShape>;
    // Version 1 rectangles are corrected in two places: the radius here, where 10 becomes 3, and
    // the scales in ReadKeyFrames.
    r[QStringLiteral("TVeyLayerRectangle")].Read = [](TLayerReadContext& c, TLayer& l, TElementDocXML* e) {
        ReadFilledShape<TVeyLayerRectangle>(c, l, e);
        // Version 1 kept the corner radius in other units.
        if (c.EngineVersion() == 1) l.radius3 *= 0.3;
    };
    r[QStringLiteral("TVeyLayerVideo")].Read = [](TLayerReadContext& c, TLayer& l, TElementDocXML* e) {
        static_cast<TVeyLayerVideo&>(l).LoadFromXML(&c.ProjectFile, e);
    };
    r[QStringLiteral("TVeyLayerVideoBackground")].Read = [](TLayerReadContext& c, TLayer& l,
                                                            TElementDocXML* e) {
        auto& video = static_cast<TVeyLayerVideoBackground&>(l);
        video.LoadFromXML(&c.ProjectFile, e);
        // The clip a switch of the background's kind opens again.
        if (c.Options.Confined()) video.VideoFileName = c.Resolve(video.VideoFileName);
    };
    // The fill's names are resolved in the child element before the layer reads it, but the
    // preset's file only afterwards, as it becomes known through LoadFromXML.
    r[QStringLiteral("TVeyLayerAnimText")].Read = [](TLayerReadContext& c, TLayer& layer, TElementDocXML* e) {
        auto& l = static_cast<TVeyLayerAnimText&>(layer);
        ResolveBackgroundPaths(c.ProjectFile,
                               c.ProjectFile.GetElementXML(QStringLiteral("AnimTextParams"), e), c.Folder,
                               c.Options.IsTemplate, c.Options.TemplateNames);
        l.LoadFromXML(&c.ProjectFile, e);
        l.Preset->FileNamePreset = c.Resolve(l.Preset->FileNamePreset);
        l.UpdateTexture(c.SlideShow, true);
    };
    // The reference stays valid while more entries are added, which std::map guarantees.
    TClassReading& text = r[QStringLiteral("TVeyLayerText")];
    text.Read = [](TLayerReadContext& c, TLayer& layer, TElementDocXML* e) {
        auto& l = static_cast<TVeyLayerText&>(layer);
        const QString data = c.ProjectFile.ReadString(e, QStringLiteral("TextData"), QString());
        // A document without text data leaves the layer's own; the fill texture's name is resolved
        // in either case.
        if (!data.isEmpty()) l.TextData->LoadFromString(data);
        l.TextData->SetFillTextureName(c.Resolve(l.TextData->FillTextureName()));
        l.UpdateTexture(c.SlideShow, true);
    };
    text.After = [](TLayerReadContext& c, TLayer& layer, TElementDocXML*) {
        auto& l = static_cast<TVeyLayerText&>(layer);
        // A text of nothing but spaces counts as empty, and the layer is taken out of the slide.
        // Otherwise the texture is updated once more, now with the key frames in place.
        if (!TextNotEmpty(l.TextData->Text())) return false;
        l.UpdateTexture(c.SlideShow, true);
        return true;
    };
    TClassReading& text3d = r[QStringLiteral("TVeyLayer3DText")];
    text3d.Read = [](TLayerReadContext& c, TLayer& layer, TElementDocXML* e) {
        auto& l = static_cast<TVeyLayer3DText&>(layer);
        ReadBackgroundDataBlock(c, *l.BackgroundData, e);
        ReadText3DKeys(c, l, e);
    };
    // The texture is built here and not in Read, so a layer with a blank text or font is rejected
    // before any work is done. A failure while building rejects the layer in the same way.
    text3d.After = [](TLayerReadContext& c, TLayer& layer, TElementDocXML*) {
        auto& l = static_cast<TVeyLayer3DText&>(layer);
        if (!TextNotEmpty(l.fText) || !TextNotEmpty(l.fFont)) return false;
        try {
            l.UpdateTexture(c.SlideShow, true);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    };
    TClassReading& videoMask = r[QStringLiteral("TVeyLayerVideoMask")];
    videoMask.Read = [](TLayerReadContext& c, TLayer& layer, TElementDocXML* e) {
        auto& l = static_cast<TVeyLayerVideoMask&>(layer);
        // Caught here rather than in ReadLayer, where the same exception would remove the whole
        // layer.
        try {
            const QString mask = c.Resolve(c.ProjectFile.ReadString(e, QStringLiteral("Mask"), QString()));
            // A clip whose file is away is read all the same: it keeps its name and timing.
            if (mask.isEmpty()) return;
            // Set before the clip is loaded. A layer without a mask name returns earlier and keeps
            // the setting it was built with, while one with a mask but without this key counts as
            // inverted.
            l.mMaskInvert = c.ProjectFile.ReadBoolean(e, QStringLiteral("MaskInvert"), true);
            l.loadMask(mask, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE);
            l.LoadFromXML(&c.ProjectFile, e);
        } catch (const std::exception&) {
            // A mask that cannot be read leaves the layer without one.
        }
    };
    // The scene's own kinds that carry class keys.
    r[QStringLiteral("TLayerText")].Read = [](TLayerReadContext& c, TLayer& l, TElementDocXML* e) {
        ReadText3DKeys(c, static_cast<TLayerText&>(l), e);
    };
    r[QStringLiteral("TLayerParticles")].Read = [](TLayerReadContext& c, TLayer& l, TElementDocXML* e) {
        ReadParticleKeys(c, static_cast<TLayerParticles&>(l), e);
    };
    // Copies the function from the entry above, so it has to come after it; placed earlier it
    // would copy an empty one.
    r[QStringLiteral("TVeyLayerParticles")].Read = r[QStringLiteral("TLayerParticles")].Read;
    // Snow is stored as "TLayerSnow" for the application's class too.
    r[QStringLiteral("TLayerSnow")].Read = [](TLayerReadContext& c, TLayer& l, TElementDocXML* e) {
        ReadSnowTextureKey(c, static_cast<TLayerSnow&>(l), e);
        if (auto* own = dynamic_cast<TVeyLayerSnow*>(&l)) own->LoadFromXML(&c.ProjectFile, e);
    };
    r[QStringLiteral("TVeyLayerMask")].Read = [](TLayerReadContext& c, TLayer& layer, TElementDocXML* e) {
        auto& l = static_cast<TVeyLayerMask&>(layer);
        // Changes the stored name inside the element, which LoadFromXML reads next.
        ResolveMaskParamsPath(c.ProjectFile, e, c.Folder, c.Options.IsTemplate, c.Options.TemplateNames);
        l.LoadFromXML(&c.ProjectFile, e);
        l.UpdateTexture(c.SlideShow, true, true);
    };
    r[QStringLiteral("TVeyLayerAnimPath")].Read = [](TLayerReadContext& c, TLayer& layer, TElementDocXML* e) {
        auto& l = static_cast<TVeyLayerAnimPath&>(layer);
        l.LoadFromXML(&c.ProjectFile, e);
        l.UpdateTexture(c.SlideShow, true, true);
    };
    TClassReading& slideLayer = r[QStringLiteral("TVeyLayerSlide")];
    // Without this the base would look for picture files of its own under the usual keys; this
    // class takes what it needs in LoadFromXML.
    slideLayer.PictureFiles = false;
    slideLayer.Read = [](TLayerReadContext& c, TLayer& l, TElementDocXML* e) {
        static_cast<TVeyLayerSlide&>(l).LoadFromXML(&c.ProjectFile, e);
    };
    slideLayer.After = [](TLayerReadContext& c, TLayer& l, TElementDocXML*) {
        if (!c.Options.EditTemplateMode) static_cast<TVeyLayerSlide&>(l).UpdateBlurBordersMode();
        return true;
    };
    r[QStringLiteral("TVeyLayerAnimatedImage")].Read = [](TLayerReadContext& c, TLayer& l,
                                                          TElementDocXML* e) {
        if (c.Options.Confined()) ContainLivingPhotoFiles(c, e);
        static_cast<TVeyLayerAnimatedImage&>(l).LoadFromXML(&c.ProjectFile, e);
    };
    r[QStringLiteral("TLayerVideoMask")].Read = [](TLayerReadContext& c, TLayer& l, TElementDocXML* e) {
        auto& m = static_cast<TLayerVideoMask&>(l);
        m.mMaskInvert = c.ProjectFile.ReadBoolean(e, QStringLiteral("MaskInvert"), true);
    };
    return r;
}

// Built at the first call and shared from then on; the language makes sure that this happens once
// even when several threads come here together. Nothing here changes the table afterwards.
std::map<QString, TClassReading>& ClassReadings() {
    static std::map<QString, TClassReading> readings = MakeClassReadings();
    return readings;
}

} // namespace projectreader

// ---- entry points -------------------------------------------------------------------------------

std::unique_ptr<TLayer> CreateLayerByClassName(const QString& ClassName) {
    // Gives null for an unknown name and also for a known class whose row has no creator. The
    // caller owns the result.
    const TLayerClassRow* row = LayerClassByStoredName(ClassName);
    return row && row->Create ? row->Create() : nullptr;
}

void LoadSlideFromXML(TSlideContainer* SlideShow, TSlide* Slide, int32_t Index, bool ReadPreview,
                      TProjectFile* ProjectFile, TElementDocXML* Element, const QString& Folder,
                      bool IsTemplate, bool RecreateCropFiles, bool EditTemplateMode, bool SkipTextures) {
    // Does nothing when the slide, the container or the element is missing. SlideShow is not
    // tested, as a slide may be read without a show.
    if (!Slide || !ProjectFile || !Element) return;
    // A template read for editing (IsTemplate false) still holds a
    // template's names: they must not reach files a save would copy.
    const bool templateNames = Element->Name() == kTemplateRoot;
    const TSlideReadArgs args{SlideShow, ProjectFile, Folder,
                              TSlideReadOptions{ReadPreview, IsTemplate, RecreateCropFiles, EditTemplateMode,
                                                SkipTextures, templateNames}};
    ReadSlide(args, Slide, Index, Element);
}

bool LoadSlideTemplateFile(TSlideContainer* SlideShow, TSlide* Slide, const QString& FileName,
                           bool ReadPreview, bool IsTemplate, bool RecreateCropFiles, bool EditTemplateMode,
                           bool SkipTextures) {
    // The result is true only when the file has the template root and the slide holds at least one
    // layer at the end. Exceptions are turned into false, so the caller learns that it failed but
    // not why.
    if (!Slide || !FileExistsWithPath(FileName)) return false;
    try {
        std::lock_guard<TSceneLock> lock(SceneLock());
        TProjectFile pf;
        pf.SetFileName(FileName);
        // Called before the file is opened, so the slide's render resources are released even if
        // the file then proves unreadable. The qualified name calls exactly the version of
        // TSlideRender.
        Slide->TSlideRender::ReleaseAll();
        pf.OpenFile(true, 0, !ReadPreview);
        TElementDocXML* root = pf.GetRoot();
        // A whole project has another root element and is refused here, before anything in the
        // slide is overwritten.
        if (!root || root->Name() != kTemplateRoot) return false;
        LoadSlideFromXML(SlideShow, Slide, -1, ReadPreview, &pf, root, FolderOf(FileName), IsTemplate,
                         RecreateCropFiles, EditTemplateMode, SkipTextures);
        return Slide->Count() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

void LoadSlideShowSettingsFromXML(TProjectFile* ProjectFile, TElementDocXML* Element,
                                  TSlideShowSettings* Settings, const QString& Folder, bool IsTemplate) {
    if (!ProjectFile || !Element || !Settings) return;
    TProjectFile& pf = *ProjectFile;
    TSlideShowSettings& s = *Settings;
    // Clearing comes first because most of the reads below use the present value as their default;
    // without it, settings of the previous document would show through where a key is absent.
    s.Clear();
    s.SaveFirstSlide = pf.ReadBoolean(Element, QStringLiteral("SaveFirstSlide"), s.SaveFirstSlide);
    s.SaveLastSlide = pf.ReadBoolean(Element, QStringLiteral("SaveLastSlide"), s.SaveLastSlide);
    s.DefaultAnimationMode = ReadByte(pf, Element, QStringLiteral("DefAnimMode"), s.DefaultAnimationMode);
    s.DefaultSecondKeyFrame = ReadByte(pf, Element, QStringLiteral("DefSecondKey"), s.DefaultSecondKeyFrame);
    s.DefaultTimeLength = float(ReadSeconds(pf, Element, QStringLiteral("DefTime"), s.DefaultTimeLength));
    s.DefaultAnimationLength =
        float(ReadSeconds(pf, Element, QStringLiteral("DefAnimTime"), s.DefaultAnimationLength));
    s.WatermarkData = ResolveWatermarkString(
        pf.ReadString(Element, QStringLiteral("WatermarkData"), s.WatermarkData), Folder, IsTemplate);
    // The names of the default background are resolved in the element before the next line reads
    // it.
    ResolveBackgroundPaths(pf, Element, Folder, IsTemplate);
    s.DefaultBackgroundData->LoadFromXML(&pf, Element);
    s.DefaultBackgroundIsVideo =
        pf.ReadBoolean(Element, QStringLiteral("DefBgIsVideo"), s.DefaultBackgroundIsVideo);
    s.DefaultBackgroundDataVideo = ResolveMediaPath(
        Folder, pf.ReadString(Element, QStringLiteral("DefBgVideoData"), s.DefaultBackgroundDataVideo),
        IsTemplate);
    TElementDocXML* trans = pf.GetElementXML(QStringLiteral("BgDataTrans"), Element);
    ResolveBackgroundPaths(pf, trans, Folder, IsTemplate);
    // Without its element the transition background is off, and the next step clears its data, so
    // nothing of an earlier document remains.
    s.BackgroundDataTransEnabled =
        trans && pf.ReadBoolean(trans, QStringLiteral("BgDataTransEnabled"), false);
    s.DefaultBackgroundDataTrans->Clear();
    if (trans) s.DefaultBackgroundDataTrans->LoadFromXML(&pf, trans);
}

void LoadTrackListFromXML(TProjectFile* ProjectFile, TElementDocXML* Element, TTrackList* TrackList,
                          const QString& Folder) {
    // A document without the element returns here and leaves the list as it was; with the element,
    // the list is cleared even if no track follows.
    if (!ProjectFile || !Element || !TrackList) return;
    TProjectFile& pf = *ProjectFile;
    TTrackList& list = *TrackList;
    list.Clear(true, false);
    list.Volume = ReadByte(pf, Element, QStringLiteral("Vol"), 100);
    list.FadersEnabled = pf.ReadBoolean(Element, QStringLiteral("FA"), true);
    list.FadersStart = ReadInt32(pf, Element, QStringLiteral("FS"), 3000);
    list.FadersEnd = ReadInt32(pf, Element, QStringLiteral("FE"), 3000);
    for (const TIndexedItem& item :
         PresentItems(pf, Element, QStringLiteral("TrackCount"), QStringLiteral("Track"))) {
        TElementDocXML* e = item.Element;
        auto track = std::make_unique<TMusicTrack>(&list);
        TMusicTrack& t = *track;
        // Music is the user's own: never resolved as a template's media.
        t.FileName = ResolveMediaPath(Folder, pf.ReadString(e, QStringLiteral("FN"), QString()), false);
        t.Title = pf.ReadString(e, QStringLiteral("TL"), QString());
        t.Duration = pf.ReadInteger(e, QStringLiteral("DR"), 0);
        t.CutBegin = pf.ReadInteger(e, QStringLiteral("CB"), 0);
        t.CutEnd = pf.ReadInteger(e, QStringLiteral("CE"), 0);
        t.SilenceDuration = pf.ReadInteger(e, QStringLiteral("SD"), 0);
        t.FaderIn = ReadInt32(pf, e, QStringLiteral("FI"), 0);
        t.FaderOut = ReadInt32(pf, e, QStringLiteral("FO"), 0);
        t.Mute = pf.ReadBoolean(e, QStringLiteral("TM"), false);
        t.VolumeTrack = ReadInt32(pf, e, QStringLiteral("TV"), 100);
        if (TElementDocXML* sl = pf.GetElementXML(QStringLiteral("SL"), e)) {
            for (const TIndexedItem& point :
                 PresentItems(pf, sl, QStringLiteral("Count"), QStringLiteral("PT"))) {
                TVolumePoint p;
                // The time of a point stands under the item's own name and the volume under "PV"
                // with the same index, so the two keys form a pair. A point without a stored
                // volume gets 100.
                p.Time = pf.ReadInteger(sl, point.Element->Name(), 0);
                p.Volume = ReadInt32(pf, sl, QStringLiteral("PV%1").arg(point.Index), 100);
                t.VolumeMapControl.AddPoint(p, false);
            }
        }
        // A track whose file is away (its drive unplugged) keeps its place
        // and name: playback passes it over meanwhile, and a save keeps it. A name
        // that finds nothing and could find another file later names nothing.
        if (!t.FileName.isEmpty()) list.AddTrack(std::move(track), true);
    }
}

// Ties the start of certain videos and animated texts to the end of the transition from the slide
// before. It walks from the current slide to the last one; earlier slides are left as they are.
// Meant to be run again whenever lengths or the order of slides change.
TSlideContainer* UpdateLayerStartTimes(TSlideContainer* SlideShow) {
    if (!SlideShow) return SlideShow;
    const int count = SlideShow->Count();
    const int current = SlideShow->IndexOf(SlideShow->getCurrentSlide());
    // For the first slide, or when there is no current one, there is no slide before, and tied
    // layers start at 0.
    TSlide* previous = current > 0 && current < count ? SlideShow->GetItems(current - 1) : nullptr;
    for (int i = std::max(current, 0); i < count; ++i) {
        TSlide* slide = SlideShow->GetItems(i);
        // The transition into this slide takes the previous slide's transition length, so with a
        // length of 2 seconds the tied layers start at 2.
        const Single start = previous ? Single(previous->mAnimationLength) : 0;
        for (TLayer* layer : slide->Layers()) {
            if (auto* video = dynamic_cast<TVeyLayerVideo*>(layer); video && video->BeginPositionMode == 1)
                video->mBegin = start;
            if (auto* text = dynamic_cast<TVeyLayerAnimText*>(layer); text && text->mStartTimeMode == 1) {
                text->mStartTime = start;
                // In mode 1 the text lasts for the slide's length without its own transition: 5
                // seconds with a transition of 2 give 3. In mode 2 the stored duration stays, and
                // only a negative one is raised to 0.1.
                if (text->mDurationTimeMode == 1)
                    text->mDurationTime = Single(slide->mTimeLength - slide->mAnimationLength);
                else if (text->mDurationTimeMode == 2 && text->mDurationTime < 0)
                    text->mDurationTime = 0.1f;
            }
        }
        previous = slide;
    }
    return SlideShow;
}

bool LoadSlideShowFromFile(const QString& FileName, TSlideContainer* SlideShow, TTrackList* Tracks,
                           TTrackList* Records, TSlideShowSettings* Settings, bool ReadPreview,
                           bool IsTemplate, bool RecreateCropFiles, TProgressData* Progress,
                           bool SkipTextures) {
    if (FileName.trimmed().isEmpty() || !SlideShow) return false;
    // Held for the whole reading, so nothing that uses this lock sees the show half filled.
    std::lock_guard<TSceneLock> lock(SlideShow->lock());
    const TFolderListingScope listings;
    TProjectFile pf;
    const QString folder = FolderOf(FileName);
    bool result = false;
    // Tells the last step whether the old content is gone. Until then a failure leaves the show
    // untouched and there is nothing to mend.
    bool emptied = false;
    try {
        pf.SetFileName(FileName);
        pf.OpenFile(true, 0, !ReadPreview);
        // A file that is unreadable or no container at all yields no
        // document: the show stays as it was.
        TElementDocXML* root = pf.GetRoot();
        // Leaves before the show is cleared and before finish exists, so neither the clearing nor
        // the retying of start times takes place.
        if (!root) return false;
        // Whatever way the reading ends, the container closes and the start
        // times are tied again.
        struct TFinish {
            TProjectFile& pf;
            TSlideContainer* show;
            // Runs when the try block is left, by an exception too, and so before the step for an
            // emptied show further down. A destructor may not let an exception out, so neither
            // call may throw.
            ~TFinish() {
                pf.CloseFile();
                UpdateLayerStartTimes(show);
            }
        } finish{pf, SlideShow};

        SlideShow->Clear();
        emptied = true;
        if (TTextureContainerGroup* group = TextureContainerGroups[0]) group->canBind();
        if (GeometryContainers[0]) GeometryContainers[0]->CanBind();

        qint64 count = 0;
        std::vector<TIndexedItem> slides;
        if (TElementDocXML* settings = pf.GetElementXML(kSettingsElement, root)) {
            LoadSlideShowSettingsFromXML(&pf, settings, Settings, folder, IsTemplate);
            count = pf.ReadInteger(settings, QStringLiteral("SlideCount"), 0);
            // The slides are found only through the count in the settings element; without that
            // element the list stays empty and count stays 0.
            slides = PresentItems(root, QStringLiteral("Slide"), count);
            SlideShow->SetAspect(ReadInt32(pf, settings, QStringLiteral("Aspect"), 0));
            SlideShow->ActiveTemplateShow = pf.ReadString(settings, QStringLiteral("ActiveTS"), QString());
            SlideShow->ActiveTemplateShowId =
                pf.ReadString(settings, QStringLiteral("ActiveTSId"), QString());
            SlideShow->ActiveTemplateShowUserName =
                pf.ReadString(settings, QStringLiteral("ActiveTSNm"), QString());
            SlideShow->ActiveTemplateShowTimeCounter =
                pf.ReadInteger(settings, QStringLiteral("ActiveTSTC"), 0);
            SlideShow->ActiveTemplateShowTimeCounterMax =
                pf.ReadInteger(settings, QStringLiteral("ActiveTSTCM"), 0);
        }
        const bool stopped = [&] {
            TProgressBarIntf* bar = Progress ? Progress->ProgressBar : nullptr;
            const auto stopSet = [&] { return Progress && Progress->IsStop && Progress->IsStop->load(); };
            // No event loop runs while the scene lock is held: the bar is set
            // directly and the stop flag read between slides.
            if (bar) bar->SetPosition(Progress->MinProgress);
            const TSlideReadArgs args{
                SlideShow, &pf, folder,
                TSlideReadOptions{ReadPreview, IsTemplate, RecreateCropFiles, false, SkipTextures}};
            for (const TIndexedItem& item : slides) {
                if (stopSet()) return true;
                // Counts the slide about to be read as done: with limits 10 and 90, 4 slides and
                // index 1 the bar goes to 10 + 2/4 * 80 = 50.
                if (bar)
                    bar->SetPosition(int(std::lround(Progress->MinProgress +
                                                     double(item.Index + 1) / double(count) *
                                                         (Progress->MaxProgress - Progress->MinProgress))));
                auto slide = std::make_unique<TSlide>();
                TSlide* raw = slide.get();
                // The show takes ownership before the slide is read: ReadSlide needs the index,
                // and the masks are loaded through the show. The raw pointer is used from here on.
                const int index = SlideShow->Add(slide.release(), true);
                ReadSlide(args, raw, index, item.Element);
            }
            // Asked once more after the loop, so a stop requested during the last slide still
            // counts.
            return stopSet();
        }();
        // With progress data the result is false for a stopped reading and for a stored count of
        // 0; without it, a document with no slides also counts as read.
        result = Progress ? !stopped && count > 0 : true;
        // A stopped reading keeps the slides it has and leaves both track lists as they were. The
        // transition background needs the settings and all the slides, so it comes last.
        if (!stopped) {
            LoadTrackListFromXML(&pf, pf.GetElementXML(kTracksElement, root), Tracks, folder);
            LoadTrackListFromXML(&pf, pf.GetElementXML(kRecordsElement, root), Records, folder);
            ApplyTransitionBackground(SlideShow, Settings);
        }
        SlideShow->updateSlideTime();
        // Set for a stopped reading too, since its slides come from this folder; an exception
        // skips the line and the former folder stays.
        CurrentProjectFolder = folder;
    } catch (const std::exception&) {
        // Reported through the result; the slides read so far stay.
    }
    // Once cleared, the show gets at least one slide again, also after an exception or an early
    // stop. A failure in this step does not change the result already found.
    if (emptied) {
        try {
            if (SlideShow->Count() == 0) SlideShow->Add(new TSlide(), true);
            // The slides that held the render threads' references are gone.
            SlideShow->ResetRenderRefs();
        } catch (const std::exception&) {
        }
    }
    return result;
}
