/*
 * Takes undo snapshots of a slide as XML text and puts them back into the live slide. A record
 * holds the slide, two track lists and the editor's view state; THistoryManager appends records
 * and steps through them with callbacks that take or paste one. Pasting matches layers by id and
 * class and tracks by id, updates these in place, makes the missing ones and deletes the rest. For
 * a layer, the stored picture sources and geometry are compared with what it holds before being
 * overwritten, so that unchanged textures need not be loaded again. The slide is changed under the
 * scene lock.
 */
#include "ActionsHistorySlide.h"

#include "BackgroundData.h"
#include "CommonUtils.h"
#include "DocumentFormat.h"
#include "EffectsAndCropData.h"
#include "Layer.h"
#include "LayerClasses.h"
#include "Numbers.h"
#include "ProjectReader.h"
#include "ProjectReaderParts.h"
#include "ProjectWriter.h"
#include "SceneLock.h"
#include "SimploXML.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideAudio.h"
#include "SlideContainer.h"
#include "SlideEditorLink.h"
#include "SourceDataUtils.h"
#include "StoredPaths.h"
#include "TemplateInfo.h"
#include "TextData.h"
#include "TextureContainerGroup.h"
#include "TimeLineModel.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace {

const QString kHistoryRoot = QStringLiteral("HistoryRoot");
const QString kHistorySlide = QStringLiteral("Slide");

// A stored media name as this system's path. No project folder is known to a
// snapshot, and it names files exactly as the scene held them.
QString SnapshotPath(const QString& stored) {
    // Empty names and data strings, which begin with an asterisk, are not file paths and pass
    // unchanged.
    return stored.isEmpty() || stored.startsWith(QLatin1Char('*')) ? stored : StoredToNative(stored);
}

bool HasTrackLists(const TSlideEditorLink* form) {
    return form && form->TimeLineTracks() && form->TimeLineRecords();
}

} // namespace

// ---- THistoryRecord ------------------------------------------------------------------

void THistoryRecord::FillFromSlide(uint32_t GpuNum, TSlide* Slide, TSlideEditorLink* Form) {
    // Without a slide or both track lists the record stays as it was constructed, with no XML
    // taken.
    if (!Slide || !HasTrackLists(Form)) return;
    // Mode, page, time and selection belong to the editor and are kept beside the XML;
    // PasteToSlide restores them separately.
    EditorMode = Slide->UseCamera.load() ? emCamera : emLayers;
    PageControlIndex = Form->PageIndex();
    TimePos = Form->TrackBarPosition();
    SelectionID = Slide->getSelected();
    TProjectFile pf;
    TElementDocXML* root = pf.AddElementXML(kHistoryRoot);
    SaveSlideToXML(int(GpuNum), Slide, &pf, pf.AddElementXML(kHistorySlide, root), false, false, nullptr,
                   nullptr, false, false, false, false);
    SaveTrackListToXML(&pf, pf.AddElementXML(kTracksElement, root), Form->TimeLineTracks(), false, nullptr,
                       nullptr);
    SaveTrackListToXML(&pf, pf.AddElementXML(kRecordsElement, root), Form->TimeLineRecords(), false, nullptr,
                       nullptr);
    // Kept as text, so later changes to the slide cannot reach into the record.
    XMLData = pf.SimploXML()->AsString();
}

// Reads the snapshot into the slide and the track lists first, then refreshes the editor's
// controls from them, then restores mode and selection. Time and page follow once the lock is
// released.
void THistoryRecord::PasteToSlide(TSlide* Slide, TSlideEditorLink* Form) {
    if (!Slide || !Form) return;
    TProjectFile pf;
    pf.SimploXML()->LoadFromString(XMLData);
    TElementDocXML* root = pf.GetRoot();
    {
        // ReadSlideFromHistoryXML takes the same lock again on this thread, so the scene lock has
        // to be one a thread may hold twice.
        std::unique_lock<TSceneLock> lock(SceneLock());
        // Layers are deleted and moved below; the selection is dropped first and set again once
        // the layers are final.
        Slide->setSelected(-1);
        // The last argument leaves the slide's transition as it is: undo here covers layers, audio
        // and slide values. A snapshot without a root passes null, which reads nothing.
        ReadSlideFromHistoryXML(&pf, root ? pf.GetElementXML(kHistorySlide, root) : nullptr, Slide, false);
        if (root) {
            RestoreTrackListFromXML(&pf, pf.GetElementXML(kTracksElement, root), Form->TimeLineTracks());
            RestoreTrackListFromXML(&pf, pf.GetElementXML(kRecordsElement, root), Form->TimeLineRecords());
        }
        Form->BackgroundToComponents();
        Form->AudioToComponents();
        Form->KeyFrameToComponents();
        Form->UpdateKeyFrameBrowser();
        Form->SnowToComponents();
        Form->ParticlesToComponents();
        // The camera button toggles; it is told that the history calls it, so
        // it records no undo step of its own.
        if (EditorMode == emLayers) {
            if (Slide->UseCamera.load()) Form->ButtonCameraModeClick(true);
            // After the toggle, so the stored selection is the one that remains.
            Slide->setSelected(SelectionID);
        } else if (Slide->UseCamera.load()) {
            // Camera mode is already on, so nothing is toggled and just the selection moves to the
            // camera layer, if the slide has one.
            const int camera = Slide->FoundCameraLayer();
            if (camera >= 0) Slide->setSelected(camera);
        } else {
            Form->ButtonCameraModeClick(true);
        }
    }
    // From here on the scene lock is released. The time is given to the track bar and then to its
    // move handler, so that both hold the restored position.
    Form->RequestLayerPanelsRebuild();
    Form->TimerOpenGLTimer();
    Form->SetTrackBarPosition(TimePos);
    Form->TrackBarChangePosMoving(TimePos);
    Form->SetPageIndex(PageControlIndex);
}

// ---- THistoryManager ------------------------------------------------------------------

THistoryManager::THistoryManager(uint32_t GpuNum) : FGpuNum(GpuNum) {
    Clear();
}

THistoryManager::~THistoryManager() = default;

// Also forgets the form. While FOwnerForm is null, FillFromSlide takes no snapshot, so the owner
// has to set it again before recording.
void THistoryManager::Clear() {
    ClearLadder();
    FSlideLookup = nullptr;
    FOwnerForm = nullptr;
}

void THistoryManager::AddRecord() {
    if (IsLocked()) return;
    // A new step after an undo starts a new branch, so the steps that could be redone are dropped
    // before the new one is appended.
    DropRedoTail();
    auto record = std::make_unique<THistoryRecord>();
    record->FillFromSlide(FGpuNum, Slide(), FOwnerForm);
    Append(std::move(record), 0);
}

// Takes ownership of a record made earlier by CreateRecord. That lets a caller snapshot the state
// before an operation and add it once the operation has really changed something. Null, which
// CreateRecord returns while locked, is ignored.
void THistoryManager::AddRecord(std::unique_ptr<THistoryRecord> Record) {
    if (IsLocked() || !Record) return;
    DropRedoTail();
    Append(std::move(Record), 0);
}

// Takes the snapshot without touching the list, so the steps that can be redone stay until the
// record is handed to AddRecord.
std::unique_ptr<THistoryRecord> THistoryManager::CreateRecord() {
    if (IsLocked()) return nullptr;
    auto record = std::make_unique<THistoryRecord>();
    record->FillFromSlide(FGpuNum, Slide(), FOwnerForm);
    return record;
}

void THistoryManager::Undo() {
    // The first callback records the present state when StepBack asks for it, so that a redo has
    // something to return to; the second pastes the chosen record.
    StepBack([this] { AddRecord(); }, [this](THistoryRecord& r) { r.PasteToSlide(Slide(), FOwnerForm); });
}

void THistoryManager::Redo() {
    StepForward([this](THistoryRecord& r) { r.PasteToSlide(Slide(), FOwnerForm); });
}

// ---- lookups ----------------------------------------------------------------------------

TLayer* FindLayerByIdAndClass(int32_t Id, const QString& ClassName, TSlide* Slide) {
    // The class has to match as well as the id. Otherwise the keys of one kind of layer could be
    // read into a layer of another kind that happens to carry the same id.
    if (!Slide) return nullptr;
    for (TLayer* layer : Slide->Layers())
        if (layer->ID == Id && StoredLayerClassName(*layer) == ClassName) return layer;
    return nullptr;
}

// Gives the first track with the id, or null for a missing list or an unknown id.
TMusicTrack* FindTrackById(int32_t Id, TTrackList* TrackList) {
    if (!TrackList) return nullptr;
    for (int i = 0; i < TrackList->Count(); ++i)
        if (TMusicTrack* track = TrackList->GetTrack(i); track->ID() == Id) return track;
    return nullptr;
}

// ---- reading a snapshot back ---------------------------------------------------------------

void RestoreTrackListFromXML(TProjectFile* ProjectFile, TElementDocXML* Element, TTrackList* TrackList) {
    // Works in three steps: the stored tracks are updated in place or made, tracks the snapshot
    // does not name are deleted, and the list is refilled in the stored order. A list of 1, 2, 3
    // and a snapshot naming 3, 1 end as 3, 1 with the same two objects. A missing element leaves
    // the list alone.
    if (!ProjectFile || !Element || !TrackList) return;
    TProjectFile& pf = *ProjectFile;
    // Missing list settings fall back to fixed values, whereas most missing keys of a track below
    // keep what the track has.
    TrackList->Volume = uint8_t(pf.ReadInteger(Element, QStringLiteral("Vol"), 100));
    TrackList->FadersEnabled = pf.ReadBoolean(Element, QStringLiteral("FA"), true);
    TrackList->FadersStart = int32_t(pf.ReadInteger(Element, QStringLiteral("FS"), 3000));
    TrackList->FadersEnd = int32_t(pf.ReadInteger(Element, QStringLiteral("FE"), 3000));
    // The tracks in the stored order; a track is taken once, so a snapshot
    // naming one id twice cannot hand the list the same track twice.
    std::vector<TMusicTrack*> kept;
    for (const TIndexedItem& item :
         PresentItems(pf, Element, QStringLiteral("TrackCount"), QStringLiteral("Track"))) {
        TElementDocXML* e = item.Element;
        const int32_t id = int32_t(pf.ReadInteger(e, QStringLiteral("ID"), -1));
        TMusicTrack* track = FindTrackById(id, TrackList);
        // Owns a newly made track until the list takes it; empty for a track found in the list,
        // which is how the two cases are told apart below.
        std::unique_ptr<TMusicTrack> fresh;
        if (!track || std::find(kept.begin(), kept.end(), track) != kept.end()) {
            fresh = std::make_unique<TMusicTrack>(TrackList);
            track = fresh.get();
        }
        track->SetID(id);
        track->FileName = SnapshotPath(pf.ReadString(e, QStringLiteral("FN"), QString()));
        track->Title = pf.ReadString(e, QStringLiteral("TL"), track->Title);
        track->Duration = pf.ReadInteger(e, QStringLiteral("DR"), track->Duration);
        track->CutBegin = pf.ReadInteger(e, QStringLiteral("CB"), track->CutBegin);
        track->CutEnd = pf.ReadInteger(e, QStringLiteral("CE"), track->CutEnd);
        track->SilenceDuration = pf.ReadInteger(e, QStringLiteral("SD"), track->SilenceDuration);
        track->FaderIn = int32_t(pf.ReadInteger(e, QStringLiteral("FI"), track->FaderIn));
        track->FaderOut = int32_t(pf.ReadInteger(e, QStringLiteral("FO"), track->FaderOut));
        track->Mute = pf.ReadBoolean(e, QStringLiteral("TM"), track->Mute);
        track->VolumeTrack = int32_t(pf.ReadInteger(e, QStringLiteral("TV"), track->VolumeTrack));
        if (TElementDocXML* sl = NthChildCI(e, QStringLiteral("SL"), 0)) {
            // Emptied just when the snapshot has a volume map, since the points are added one by
            // one and would otherwise join the old ones.
            track->VolumeMapControl.Clear();
            for (const TIndexedItem& point :
                 PresentItems(pf, sl, QStringLiteral("Count"), QStringLiteral("PT"))) {
                TVolumePoint p;
                p.Time = pf.ReadInteger(sl, point.Element->Name(), 0);
                // Time and volume are separate values of the same element, paired by number: the
                // volume for the point with index 3 is read from PV3. A missing volume counts as
                // 100.
                p.Volume = int32_t(pf.ReadInteger(sl, QStringLiteral("PV%1").arg(point.Index), 100));
                track->VolumeMapControl.AddPoint(p, false);
            }
        }
        // A track the list lacks is appended under a new id of the list.
        if (fresh) TrackList->AddTrack(std::move(fresh), true);
        // Moving the unique_ptr into the list does not move the track itself, so the plain pointer
        // still identifies it in the steps below.
        kept.push_back(track);
    }
    // Backwards, so a deletion does not shift the positions still to be visited.
    for (int i = TrackList->Count() - 1; i >= 0; --i)
        if (std::find(kept.begin(), kept.end(), TrackList->GetTrack(i)) == kept.end()) TrackList->DelTrack(i);
    // Takes the tracks out without destroying them, then hands them back in the order of kept. A
    // moved entry becomes null and matches no later track. Unlike the call above, AddTrack is not
    // asked for new ids here.
    std::vector<std::unique_ptr<TMusicTrack>> owned = TrackList->ClearWithoutFree();
    for (TMusicTrack* track : kept)
        for (auto& o : owned)
            if (o.get() == track) TrackList->AddTrack(std::move(o), false);
}

namespace slidehistory {

using namespace projectreader;

// OpenGL's own values for filters, wrap modes and the pixel type. The loaders below get clamp to
// edge for masks and plain clamp for the other pictures.
constexpr uint32_t kLinearMipmapLinear = 0x2703, kLinear = 0x2601, kClamp = 0x2900, kClampToEdge = 0x812F,
                   kUnsignedByte = 0x1401;

// The data string context 0's cache holds for a texture of the layer.
QString CachedPath(const TContextTexture& texture) {
    // An invalid texture or a missing cache gives an empty text, the same as a layer without a
    // source.
    TTextureContainerGroup* group = TextureContainerGroups[0];
    return group && texture.valid() ? group->getPath(texture[0]) : QString();
}

// A stored source differs from the one the layer holds (letter case ignored).
bool SourceDiffers(const QString& stored, const TContextTexture& held) {
    // A layer without a texture and a snapshot without a source both give an empty text and count
    // as equal, so nothing is reloaded for them.
    return stored.compare(CachedPath(held), Qt::CaseInsensitive) != 0;
}

void ReleaseBoth(TContextTexture& texture) {
    // The two contexts have separate texture ids, and each goes back to its own group.
    // Invalidating afterwards keeps the layer from using or releasing them again.
    for (int i = 0; i < 2; ++i)
        if (TTextureContainerGroup* group = TextureContainerGroups[size_t(i)]; group && IsValidID(texture[i]))
            group->Release(texture[i]);
    texture.invalidate();
}

// One layer element being read into the layer it matched (or a new one).
struct TLayerPaste {
    // Holds references, so it must not outlive the PasteLayer call that makes it. The flag below
    // is raised when a difference is found and lowered by the steps that rebuild the texture
    // themselves, so that FinishLayer does not build again.
    TLayerReadContext& c;
    TElementDocXML* e;
    TLayer& layer;
    // The snapshot gives the layer another picture or geometry: textures and
    // geometry are built again.
    bool changed;

    // For sources given as a file or a data string. A missing key gives an empty text.
    QString stored(const char* key) const {
        return SnapshotPath(c.ProjectFile.ReadString(e, QString::fromLatin1(key), QString()));
    }
};

// Radii (to hundredths) and point count decide the layer's mesh.
bool GeometryDiffers(const TProjectFile& pf, TElementDocXML* e, const TLayer& l) {
    // Rounding hides the tiny differences of a number that went through text: 0.3 and 0.3000001
    // are both 30, while 0.30 and 0.32 differ. A missing key takes the layer's own value and so
    // counts as unchanged.
    const auto hundredths = [](double v) { return Round(v * 100); };
    const auto differs = [&](const char* key, double present) {
        return hundredths(pf.ReadDouble(e, QString::fromLatin1(key), present)) != hundredths(present);
    };
    return differs("Radius1", l.radius1) || differs("Radius2", l.radius2) || differs("Radius3", l.radius3) ||
           ReadInt32(pf, e, QStringLiteral("NnumPoints"), l.numPoints) != l.numPoints;
}

// The picture sources that differ from what the layer holds are loaded again.
void PastePictureSources(TLayerPaste& p, TLayerImage& l) {
    TProjectFile& pf = p.c.ProjectFile;
    // A video's transparency has to be known for loadImage, which runs before the class block
    // reads the rest of the video's keys.
    bool transparent = false;
    if (dynamic_cast<TVeyLayerVideo*>(&l))
        if (TElementDocXML* video = pf.GetElementXML(QStringLiteral("VideoParams"), p.e))
            transparent = pf.ReadBoolean(video, QStringLiteral("TRMSPT"), false);
    const QString texture = p.stored("Texture");
    if (SourceDiffers(texture, l.mTextureId)) {
        // Also set when nothing is loaded here, so the class block knows that it has to make the
        // picture.
        p.changed = true;
        // A data string is made again by the class block.
        if (!texture.isEmpty() && !texture.startsWith(QLatin1Char('*')))
            l.loadImage(texture, kLinearMipmapLinear, kLinear, kClamp, kUnsignedByte, transparent);
    }
    const QString background = p.stored("Bkgnd");
    // Loads just a file that exists; otherwise the layer keeps the background it holds.
    if (SourceDiffers(background, l.mBackgroundId) && FileExistsWithPath(background))
        l.loadBackground(background, kLinearMipmapLinear, kLinear, kClamp, kUnsignedByte);
    const QString mask = p.stored("Mask");
    if (SourceDiffers(mask, l.mMaskId)) {
        p.changed = true;
        // A video mask layer loads its mask in its own class block; here it is merely marked as
        // changed.
        if (!dynamic_cast<TVeyLayerVideoMask*>(&l)) {
            if (FileExistsWithPath(mask)) {
                // The mask only: the picture keeps its own size.
                const uint32_t w = l.mWidth, h = l.mHeight, w2 = l.mWidth2, h2 = l.mHeight2;
                const Single bx = l.mBeginX, by = l.mBeginY, ex = l.mEndX, ey = l.mEndY;
                l.loadMask(mask, kLinearMipmapLinear, kLinear, kClampToEdge, kUnsignedByte);
                l.mWidth = w, l.mHeight = h, l.mWidth2 = w2, l.mHeight2 = h2;
                l.mBeginX = bx, l.mBeginY = by, l.mEndX = ex, l.mEndY = ey;
            } else {
                // The snapshot has no usable mask file, so the present mask must go, or the
                // picture would stay masked after the undo.
                ReleaseBoth(l.mMaskId);
            }
        }
    }
    const QString show = p.stored("ShowMask");
    if (SourceDiffers(show, l.ShowGradient)) {
        p.changed = true;
        if (FileExistsWithPath(show))
            l.loadShowGradientImage(show, kLinearMipmapLinear, kLinear, kClamp, kUnsignedByte);
    }
    const QString hide = p.stored("HideMask");
    if (SourceDiffers(hide, l.HideGradient)) {
        p.changed = true;
        if (FileExistsWithPath(hide))
            l.loadHideGradientImage(hide, kLinearMipmapLinear, kLinear, kClamp, kUnsignedByte);
    }
}

// A fill description read into a scratch one first: only a different one
// makes the layer's texture again.
template <typename T> void PasteFilledShape(TLayerPaste& p, T& l) {
    // The scratch starts as a copy of the layer's own description, so keys missing from the
    // snapshot compare as equal. The comparison has to come before the Assign, after which the two
    // would no longer differ.
    TBackgroundData stored;
    stored.Assign(l.BackgroundData.get());
    ReadBackgroundDataBlock(p.c, stored, p.e);
    if (!stored.EqualsBackground(l.BackgroundData.get())) p.changed = true;
    l.BackgroundData->Assign(&stored);
    if (p.changed) {
        // Also runs when the flag was raised before, by a new layer or another geometry. Clearing
        // it afterwards spares FinishLayer a second build.
        l.UpdateTexture(p.c.SlideShow, true);
        p.changed = false;
    }
}

void PastePhoto(TLayerPaste& p, TVeyLayerImage& l) {
    TEffectsAndCropData& photo = *l.EffectsAndCropData;
    const QString texture = p.stored("Texture");
    // With the marker the text describes a processed photo whose effects and crop are in the
    // element. Without it the text is a plain file name, and effects left from the present state
    // must be cleared.
    if (texture.contains(kImageMarker)) {
        photo.LoadFromXML(&p.c.ProjectFile, p.e, false);
        if (p.changed && photo.IsActive()) {
            photo.UpdateCropFileName();
            photo.ImageCropSaveProportions = 1;
        }
    } else {
        photo.Clear();
        photo.FileName = texture;
    }
    // Comes after the effects and crop are read, since the texture is made from them.
    if (p.changed) {
        l.UpdateTexture(p.c.SlideShow, true, true);
        p.changed = false;
    }
}

void PasteParticles(TLayerPaste& p, TLayerParticles& l) {
    TProjectFile& pf = p.c.ProjectFile;
    const QString texture = p.stored("PartTexture");
    if (SourceDiffers(texture, l.mParticlesTexture)) {
        // Found among the shipped textures when it has moved; read with the other keys.
        ReadParticleKeys(p.c, l, p.e);
    } else {
        l.mMaskPath = SnapshotPath(pf.ReadString(p.e, QStringLiteral("PartMask2"), l.mMaskPath));
        ReadParticleKeys(pf, p.e, l);
    }
}

// The class's own keys (the picture sources and keys are read).
void PasteClassBlock(TLayerPaste& p) {
    // The first matching branch wins. A derived class therefore has to be tested before its base,
    // which is why the general TLayerText and TLayerSnow stand at the end; a new class must be put
    // in with that in mind.
    TProjectFile& pf = p.c.ProjectFile;
    TLayer& layer = p.layer;
    if (auto* photo = dynamic_cast<TVeyLayerImage*>(&layer)) {
        PastePhoto(p, *photo);
    } else if (auto* background = dynamic_cast<TVeyLayerBackground*>(&layer)) {
        PasteFilledShape(p, *background);
    } else if (auto* rectangle = dynamic_cast<TVeyLayerRectangle*>(&layer)) {
        PasteFilledShape(p, *rectangle);
        // Slides of engine version 1 get the third radius at 0.3 of its value, so 10 becomes 3.
        if (p.c.EngineVersion() == 1) layer.radius3 *= 0.3;
    } else if (auto* triangle = dynamic_cast<TVeyLayerTriangle*>(&layer)) {
        PasteFilledShape(p, *triangle);
    } else if (auto* ellipse = dynamic_cast<TVeyLayerEllipse*>(&layer)) {
        PasteFilledShape(p, *ellipse);
    } else if (auto* star = dynamic_cast<TVeyLayerStar*>(&layer)) {
        PasteFilledShape(p, *star);
    } else if (auto* shape = dynamic_cast<TVeyLayerShape*>(&layer)) {
        PasteFilledShape(p, *shape);
    } else if (auto* video = dynamic_cast<TVeyLayerVideo*>(&layer)) {
        // Asked before LoadFromXML, which overwrites the crop that the stored one is compared
        // with.
        if (video->IsChangeCropFromXML(&pf, p.e)) p.changed = true;
        video->LoadFromXML(&pf, p.e);
    } else if (auto* videoMask = dynamic_cast<TVeyLayerVideoMask*>(&layer)) {
        if (videoMask->IsChangeCropFromXML(&pf, p.e)) p.changed = true;
        // Caught here and not left to ReadSlideFromHistoryXML, so that a failure still lets
        // PasteLayer go on to the key frames.
        try {
            videoMask->mMaskInvert = pf.ReadBoolean(p.e, QStringLiteral("MaskInvert"), true);
            const QString mask = p.stored("Mask");
            if (SourceDiffers(mask, videoMask->mMaskId) && FileExistsWithPath(mask))
                videoMask->loadMask(mask, kLinearMipmapLinear, kLinear, kClampToEdge, kUnsignedByte);
            videoMask->LoadFromXML(&pf, p.e);
        } catch (const std::exception&) {
            // The clip stays as it was.
        }
    } else if (auto* videoBackground = dynamic_cast<TVeyLayerVideoBackground*>(&layer)) {
        videoBackground->LoadFromXML(&pf, p.e);
    } else if (auto* text3d = dynamic_cast<TVeyLayer3DText*>(&layer)) {
        // No texture is made at this point; FinishLayer does that for 3D text whether or not
        // something changed.
        ReadBackgroundDataBlock(p.c, *text3d->BackgroundData, p.e);
        ReadText3DKeys(p.c, *text3d, p.e);
    } else if (auto* animText = dynamic_cast<TVeyLayerAnimText*>(&layer)) {
        animText->LoadFromXML(&pf, p.e);
        if (p.changed) animText->UpdateTexture(p.c.SlideShow, true);
    } else if (auto* text = dynamic_cast<TVeyLayerText*>(&layer)) {
        const QString data = pf.ReadString(p.e, QStringLiteral("TextData"), QString());
        // Without stored text data the layer keeps its present text.
        if (!data.isEmpty()) text->TextData->LoadFromString(data);
        if (p.changed) text->UpdateTexture(p.c.SlideShow, true);
    } else if (auto* mask = dynamic_cast<TVeyLayerMask*>(&layer)) {
        mask->LoadFromXML(&pf, p.e);
        if (p.changed) {
            mask->UpdateTexture(p.c.SlideShow, true, true);
            p.changed = false;
        }
    } else if (auto* route = dynamic_cast<TVeyLayerAnimPath*>(&layer)) {
        route->LoadFromXML(&pf, p.e);
        if (p.changed) {
            route->UpdateTexture(p.c.SlideShow, true, true);
            p.changed = false;
        }
    } else if (auto* slideLayer = dynamic_cast<TVeyLayerSlide*>(&layer)) {
        slideLayer->LoadFromXML(&pf, p.e);
    } else if (auto* living = dynamic_cast<TVeyLayerAnimatedImage*>(&layer)) {
        living->LoadFromXML(&pf, p.e);
    } else if (auto* snow = dynamic_cast<TVeyLayerSnow*>(&layer)) {
        // The texture is read again just when its source differs; the remaining keys are read in
        // either case.
        if (SourceDiffers(p.stored("SnowTexture"), snow->SnowTexture)) ReadSnowTextureKey(p.c, *snow, p.e);
        snow->LoadFromXML(&pf, p.e);
    } else if (auto* particles = dynamic_cast<TLayerParticles*>(&layer)) {
        PasteParticles(p, *particles);
    } else if (auto* text3dBase = dynamic_cast<TLayerText*>(&layer)) {
        ReadText3DKeys(p.c, *text3dBase, p.e);
    } else if (auto* snowBase = dynamic_cast<TLayerSnow*>(&layer)) {
        if (SourceDiffers(p.stored("SnowTexture"), snowBase->SnowTexture))
            ReadSnowTextureKey(p.c, *snowBase, p.e);
    }
}

// Textures and meshes after the key frames: rebuilt where the snapshot
// changed the layer (text kinds and effects by their own rules).
void FinishLayer(TLayerPaste& p) {
    // What happens depends on the kind. 3D and animated text are rebuilt unless blank, plain text
    // just when it changed, and snow gets its geometry anew without a look at the flag. Other
    // kinds follow the flag, which the class block has already cleared for those it rebuilt. Like
    // PasteClassBlock, this takes the first matching branch.
    TLayer& layer = p.layer;
    if (auto* text3d = dynamic_cast<TVeyLayer3DText*>(&layer)) {
        // Blank text or a blank font name gives nothing to build, so the texture is left alone.
        if (!text3d->fText.trimmed().isEmpty() && !text3d->fFont.trimmed().isEmpty())
            text3d->UpdateTexture(p.c.SlideShow, true);
    } else if (auto* text = dynamic_cast<TVeyLayerText*>(&layer)) {
        if (p.changed && !text->TextData->Text().trimmed().isEmpty())
            text->UpdateTexture(p.c.SlideShow, true);
    } else if (auto* animText = dynamic_cast<TVeyLayerAnimText*>(&layer)) {
        if (!animText->mText.trimmed().isEmpty()) animText->UpdateTexture(p.c.SlideShow, true);
    } else if (auto* particles = dynamic_cast<TLayerParticles*>(&layer)) {
        // Merely raises a request; the effect is not rebuilt in this call.
        particles->EffectUpdate.exchange(1);
    } else if (dynamic_cast<TLayerSnow*>(&layer)) {
        layer.createGeometry(false);
    } else if (p.changed) {
        layer.createGeometry(false);
    }
}

// Reads one element in a fixed order: common keys, picture sources, picture keys, the class's own
// keys, key frames, then the final build. An exception leaves the layer with what was read so far,
// and the caller goes on with the next element.
void PasteLayer(TLayerReadContext& c, TElementDocXML* e, TLayer& layer, bool isNew, int32_t id) {
    TProjectFile& pf = c.ProjectFile;
    // The geometry is compared here, before a key is read into the layer; afterwards the old
    // values would be gone.
    TLayerPaste p{c, e, layer, isNew || GeometryDiffers(pf, e, layer)};
    ReadCommonKeys(pf, e, layer);
    // Set after the common keys, so a new layer carries the snapshot's id and a later undo step
    // finds it again by that id.
    layer.ID = id;
    if (auto* image = dynamic_cast<TLayerImage*>(&layer)) {
        PastePictureSources(p, *image);
        // Read after the sources, so stored values replace what loading a picture may have set in
        // the layer.
        ReadPictureKeys(pf, e, *image);
    }
    PasteClassBlock(p);
    ReadKeyFrames(c, e, layer);
    // A layer leaves this function with at least one key frame; without a stored one it gets a
    // default frame.
    if (layer.mKeyFrames.Count() == 0) layer.mKeyFrames.Add(std::make_unique<TKeyFrame>());
    FinishLayer(p);
}

// The remembered transition mask: the gradient's file when the slide has a
// valid one in context 0's compositor, else the brush's.
QString PresentTransitionMask(const TSlide& slide) {
    // Looks at context 0 alone. A missing compositor or cache gives an empty text, which makes a
    // stored mask count as different.
    const TSlidesAnimation* compositor = SlideContainer ? SlideContainer->mSlideAnimation[0].get() : nullptr;
    TTextureContainerGroup* group = TextureContainerGroups[0];
    if (!compositor || !group) return QString();
    const auto path = [&](const std::vector<TGradientMask>& masks, int32_t index) {
        // The sign is tested before the cast, as a negative index would turn into a huge one. It
        // stands for no mask and gives an empty text.
        return index >= 0 && size_t(index) < masks.size() ? group->getPath(masks[size_t(index)].ID[0])
                                                          : QString();
    };
    if (slide.mGradientNum >= 0 && size_t(slide.mGradientNum) < compositor->mMasks.size())
        return path(compositor->mMasks, slide.mGradientNum);
    return path(compositor->mBrushTextures, slide.mBrushNum);
}

// Reads the transition's kind, loads the mask that kind uses if it is another one than before, and
// then reads the embedded transition slide and the preview. Without a SlideContainer the masks are
// skipped and the rest is still read.
void PasteTransition(TProjectFile& pf, TElementDocXML* e, TSlide& slide) {
    // Taken before the slide is touched, because it depends on the mask numbers the slide holds
    // now.
    const QString remembered = PresentTransitionMask(slide);
    slide.mAnimation = ReadTransitionKind(pf, e, QStringLiteral("Transition"), saAlphaNew);
    // A mask file that has moved is looked for among the shipped ones.
    const auto mask = [&](const char* key, const QString& shippedFolder) {
        const QString stored = SnapshotPath(pf.ReadString(e, QString::fromLatin1(key), QString()));
        // An empty result means there is nothing to load: no mask is stored, or the slide already
        // has it.
        if (stored.isEmpty() || stored == remembered) return QString();
        return FileExistsWithPath(stored) ? stored : ShippedFile(shippedFolder + FileNameOf(stored));
    };
    if (SlideContainer) {
        if (slide.mAnimation == saGradientMask)
            if (const QString file = mask("TransitionMask", QStringLiteral("Resources\\Transitions\\"));
                !file.isEmpty())
                SlideContainer->loadGradientMaskEx(&slide, file);
        // The range test relies on the four brush kinds having consecutive values.
        if (slide.mAnimation >= saBrushVersion1 && slide.mAnimation <= saBrushVersion4)
            if (const QString file = mask("BrushMask", QStringLiteral("Resources\\Transitions\\Brush\\"));
                !file.isEmpty())
                SlideContainer->loadBrushMaskEx(&slide, file);
    }
    slide.mTransitionSlidePath = pf.ReadString(e, QStringLiteral("TransitionSlidePath"), QString());
    if (TElementDocXML* inner = pf.GetElementXML(kTransitionSlideElement, e)) {
        // The present transition slide is given up just when the snapshot brings another; without
        // the element it stays.
        slide.ClearTransitionSlide();
        slide.mTransitionSlide = std::make_unique<TSlide>();
        LoadSlideFromXML(SlideContainer.get(), slide.mTransitionSlide.get(), -1, false, &pf, inner, QString(),
                         false, false, false, false);
    }
    SetDefaultAnimationParams(&slide);
    ReadPreview(pf, e, &slide);
}

// Missing keys get fixed values, such as 5 seconds of slide and 2 of transition, but a missing id
// keeps the present one.
void PasteSlideValues(TProjectFile& pf, TElementDocXML* e, TSlide& slide) {
    slide.EngineVersion = ReadInt32(pf, e, QStringLiteral("Ver"), kSlideDocumentVersionMissing);
    slide.ID = ReadInt32(pf, e, QStringLiteral("Id"), slide.ID);
    slide.mTimeLength = ReadSeconds(pf, e, QStringLiteral("TimeLength"), 5);
    slide.mAnimationLength = ReadSeconds(pf, e, QStringLiteral("TransitionTime"), 2);
    slide.mIsEffectApply = pf.ReadBoolean(e, QStringLiteral("IsEffectApply"), false);
    slide.mMode = TRynEasingMode(ReadByte(pf, e, QStringLiteral("EasingMode"), em_Linear));
    slide.mLayerCameraWithBackground = pf.ReadBoolean(e, QStringLiteral("CameraWithBg"), false);
    slide.LastBackgroundData = pf.ReadString(e, QStringLiteral("LastBgData"), QString());
    slide.LastBackgroundVideoData = pf.ReadString(e, QStringLiteral("LastBgVideoData"), QString());
}

} // namespace slidehistory

void ReadSlideFromHistoryXML(TProjectFile* ProjectFile, TElementDocXML* Element, TSlide* Slide,
                             bool IncludeTransition) {
    using namespace slidehistory;
    // Brings the slide to the snapshot's state in place. Layers named in it are updated or made,
    // the others are deleted, and the stored order is restored at the end. Missing arguments leave
    // the slide as it is.
    if (!ProjectFile || !Element || !Slide) return;
    TProjectFile& pf = *ProjectFile;
    std::lock_guard<TSceneLock> lock(SceneLock());
    // Sorted however reading ends.
    struct TSortAtEnd {
        // Declared after the lock and so destroyed before it: the sort runs while the scene is
        // still locked, also when an exception leaves the function.
        TSlide* slide;
        ~TSortAtEnd() { slide->Sort(); }
    } sortAtEnd{Slide};
    PasteSlideValues(pf, Element, *Slide);
    if (IncludeTransition) PasteTransition(pf, Element, *Slide);
    // Damaged audio settings are caught on their own, so the layers are still read.
    if (Slide->AudioParams) {
        try {
            Slide->AudioParams->LoadFromString(pf.ReadString(Element, QStringLiteral("Audio"), QString()));
        } catch (const std::exception&) {
            // Damaged audio settings leave the slide's as they were.
        }
    }

    // One context serves all layers of this snapshot.
    TLayerReadContext context{pf, SlideContainer.get(), Slide, QString(), TSlideReadOptions{}, nullptr};
    // Kept twice for two questions: the set tells quickly whether a layer was named, the vector
    // remembers in which order.
    std::set<TLayer*> kept;
    std::vector<TLayer*> storedOrder;
    for (const TIndexedItem& item :
         PresentItems(pf, Element, QStringLiteral("LayerCount"), QStringLiteral("Layer"))) {
        TElementDocXML* e = item.Element;
        const int32_t id = ReadInt32(pf, e, QStringLiteral("Id"), -1);
        const QString className = pf.ReadString(e, QStringLiteral("Class"), QString());
        TLayer* layer = FindLayerByIdAndClass(id, className, Slide);
        // One layer per element: a second element naming the same layer gets a new one.
        if (layer && kept.count(layer)) layer = nullptr;
        const bool isNew = !layer;
        if (isNew) {
            std::unique_ptr<TLayer> made = CreateLayerByClassName(className);
            // An element of a class that cannot be made is skipped, and the remaining ones are
            // still read.
            if (!made) continue;
            // The plain pointer is taken before the slide becomes the owner, as the unique_ptr is
            // empty after the move.
            layer = made.get();
            Slide->Add(std::move(made));
        }
        // Registered before its keys are read, so a layer whose reading fails is not deleted
        // below.
        kept.insert(layer);
        // If the slide holds A, C and the snapshot names A, B, C, then B is made again and may
        // stand last. The final loop moves A to 0, B to 1 and C to 2.
        storedOrder.push_back(layer);
        try {
            PasteLayer(context, e, *layer, isNew, id);
        } catch (const std::exception&) {
            // The layer keeps what was read of it; the others are read.
        }
    }
    // Deletes what the snapshot does not name, backwards so that the remaining indexes stay valid.
    for (int i = Slide->Count() - 1; i >= 0; --i) {
        TLayer* layer = Slide->GetItems(i);
        if (kept.count(layer)) continue;
        // Releases what the layer holds in both contexts while the layer still exists.
        layer->Release(0);
        layer->Release(1);
        Slide->DeleteLayer(i);
    }
    // The stored order, which the (stable) sort keeps among layers of the
    // same level and depth: a layer made again takes its old place.
    for (size_t i = 0; i < storedOrder.size(); ++i)
        Slide->Move(Slide->IndexOf(storedOrder[i]), int(i));
}
