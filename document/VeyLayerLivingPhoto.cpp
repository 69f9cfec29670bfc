// The living-photo layer: its grid file, picture and freeze-mask swaps and
// its document block.
#include "VeyEffectLayers.h"

#include "AnimDataBytes.h"
#include "SceneLock.h"
#include "SlideContainer.h"
#include "TextureContainerGroup.h"
#include "VeyLayerSupport.h"
#include "VeyProjectFile.h"

#include <GL/gl.h>

#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace {

// SaveToXML and LoadFromXML both look the block up by this name, so the two stay in step only
// while they share the constant.
const QString kLayerAnimParams = QStringLiteral("LayerAnimParams");
constexpr char kData2Magic[] = "QXANIMLAYER2DATA";
constexpr char kData2Version[] = "1000";
// Far beyond any grid the editor makes; a larger file is not read into memory.
constexpr qint64 kMaxData2Bytes = qint64(256) << 20;

// One value per point, whole triangles, every index a point's.
bool isConsistentGrid(size_t points, size_t colors, const std::vector<int32_t>& indices) {
    // An empty grid passes: zero points, zero values and zero indices satisfy both tests. Five
    // indices fail, because 5 % 3 leaves 2 over and the last triangle would lack a corner.
    if (colors != points || indices.size() % 3 != 0) return false;
    // With 4 points the indices 0, 1, 2, 2, 1, 3 pass, while a 4 or a -1 refuses the whole grid.
    // The sign is tested before the cast, since a negative number turned into size_t becomes a
    // huge one.
    for (int32_t i : indices)
        if (i < 0 || size_t(i) >= points) return false;
    return true;
}

} // namespace

// Reads the blocks strictly in file order: magic, version, points, colours, indices. Everything
// goes into a local grid, which is how a refusal at any step leaves the caller's Grid as it was.
bool ParseAnimData2(const QByteArray& Bytes, TAnimGrid& Grid) {
    TAnimDataReader r(Bytes);
    if (!r.expect(kData2Magic, 16) || !r.expect(kData2Version, 4)) return false;
    TAnimGrid grid;
    int32_t n = 0, m = 0, k = 0;
    // The first argument is the size of one element in bytes: 8 for two floats here, 12 for a
    // colour, 4 for an index. Three points, three colours and one triangle thus take 24, 36 and 12
    // bytes of data. The count has to be accepted before the resize that depends on it.
    if (!r.count(8, n)) return false;
    grid.Points.resize(size_t(n));
    for (TVector2& p : grid.Points) {
        p.x = r.float32();
        p.y = r.float32();
    }
    // The colour count must equal the point count already here, before memory is set aside for the
    // colours.
    if (!r.count(12, m) || m != n) return false;
    grid.Colors.resize(size_t(m));
    for (TVector3& c : grid.Colors) {
        c.x = r.float32();
        c.y = r.float32();
        c.z = r.float32();
    }
    if (!r.count(4, k)) return false;
    grid.Indices.resize(size_t(k));
    for (int32_t& i : grid.Indices)
        r.int32(i);
    // The indices come straight from the file, so their range can be judged only once they have
    // all been read.
    if (!isConsistentGrid(grid.Points.size(), grid.Colors.size(), grid.Indices)) return false;
    Grid = std::move(grid);
    return true;
}

TVeyLayerAnimatedImage::TVeyLayerAnimatedImage() {
    UserIcon = VeyIconLivingPhoto;
}

// The base class copies its part from whatever source it is given. The two file names follow only
// when the source is exactly this class.
void TVeyLayerAnimatedImage::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerAnimatedImage::Copy(el, ReleaseOldTexture);
    const auto* src = SameClassSource(*this, el);
    if (!src) return;
    BinaryDataFile = src->BinaryDataFile;
    AnimDataFile = src->AnimDataFile;
}

namespace {

// The path is asked of context 0 only. With no texture group there, or an invalid texture, the
// answer is an empty string, which callers treat as "no file held".
QString registeredPath(const TContextTexture& texture) {
    TTextureContainerGroup* cache = TextureContainerGroups[0];
    return cache && texture.valid() ? cache->getPath(texture[0]) : QString();
}

// Linux file names differ by letter case: Grid.dat and GRID.DAT are two files.
bool sameFileName(const QString& a, const QString& b) {
    return a == b;
}

} // namespace

QString TVeyLayerAnimatedImage::GetImageFileName() const {
    return registeredPath(mTextureId);
}

QString TVeyLayerAnimatedImage::GetMaskFileName() const {
    return registeredPath(mBackgroundId);
}

namespace {

// The swap of the picture or the freeze mask: nothing for the file held now.
template <class Load>
bool replaceSlot(TVeyLayerAnimatedImage& layer, TContextTexture& slot, const QString& FileName,
                 TSlideContainer* SlideShow, bool CallCreateGeometry, bool ReleaseOldTexture,
                 const Load& load) {
    // An empty FileName on an empty slot also counts as the same file. False therefore means
    // either that nothing was done or that the load failed.
    if (sameFileName(FileName, registeredPath(slot))) return false;
    std::lock_guard guard(RebuildLock(SlideShow));
    // Without ReleaseOldTexture the slot merely forgets its ids and their registration in the
    // texture groups is left alone, so the caller decides who gives the old texture back.
    if (ReleaseOldTexture) ReleaseLayerTexture(slot);
    slot.invalidate();
    // The slot is already empty here, so a failed load does not bring the former picture back. The
    // geometry is still rebuilt afterwards when asked for.
    const bool ok = load();
    if (CallCreateGeometry) layer.createGeometry(false);
    return ok;
}

} // namespace

bool TVeyLayerAnimatedImage::ReplaceTexture(const QString& FileName, TSlideContainer* SlideShow,
                                            bool CallCreateGeometry, bool ReleaseOldTexture) {
    return replaceSlot(*this, mTextureId, FileName, SlideShow, CallCreateGeometry, ReleaseOldTexture,
                       [&] { return LoadLayerPicture(*this, FileName); });
}

bool TVeyLayerAnimatedImage::ReplaceMask(const QString& FileName, TSlideContainer* SlideShow,
                                         bool CallCreateGeometry, bool ReleaseOldTexture) {
    return replaceSlot(*this, mBackgroundId, FileName, SlideShow, CallCreateGeometry, ReleaseOldTexture, [&] {
        return loadBackground(FileName, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE);
    });
}

void TVeyLayerAnimatedImage::ApplyParams(const QString& MaskPath, const QString& DataPath1,
                                         const QString& DataPath2, const std::vector<TVector2>& PointsArray,
                                         const std::vector<TVector3>& ColorsArray,
                                         const std::vector<int32_t>& IndicesArray, Single AnimationSpeed) {
    {
        // The lock covers the three arrays together, because the indices are only valid for the
        // points they came with. Its block ends before ReplaceMask, which takes the lock itself.
        std::lock_guard guard(RebuildLock(SlideContainer.get()));
        // A grid the renderer could not draw safely is not taken.
        if (!sameFileName(DataPath2, AnimDataFile) &&
            isConsistentGrid(PointsArray.size(), ColorsArray.size(), IndicesArray)) {
            mPointsArray = PointsArray;
            mColorsArray = ColorsArray;
            mIndicesArray = IndicesArray;
        }
        mAnimationSpeed = AnimationSpeed;
        // The step is not a parameter: each applied result sets it to this value, replacing one
        // read from a document.
        mAnimationStep = 0.05f;
        BinaryDataFile = DataPath1;
        AnimDataFile = DataPath2;
    }
    // The mask goes last and without a geometry rebuild. If MaskPath is the file already
    // registered, this call does nothing.
    ReplaceMask(MaskPath, SlideContainer.get(), false, true);
}

bool TVeyLayerAnimatedImage::ReadFromAnimDataFile() {
    QFile file(AnimDataFile);
    // The size is checked before opening, so readAll never starts on a file over the bound. The
    // isFile test also turns away directories.
    if (AnimDataFile.isEmpty() || !QFileInfo(file).isFile() || file.size() > kMaxData2Bytes ||
        !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    TAnimGrid grid;
    if (!ParseAnimData2(bytes, grid)) return false;
    // Reading and parsing are finished before the lock is taken, so it is held only for three
    // moves and never during disk access.
    std::lock_guard guard(RebuildLock(SlideContainer.get()));
    mPointsArray = std::move(grid.Points);
    mColorsArray = std::move(grid.Colors);
    mIndicesArray = std::move(grid.Indices);
    return true;
}

void TVeyLayerAnimatedImage::SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const {
    if (!ProjectFile || !Element) return;
    TElementDocXML* e = ProjectFile->AddElementXML(kLayerAnimParams, Element);
    ProjectFile->WriteDouble(e, QStringLiteral("Speed"), mAnimationSpeed);
    ProjectFile->WriteDouble(e, QStringLiteral("Step"), mAnimationStep);
    // A container with a file carries the files themselves; an empty name
    // stays an empty value either way.
    const bool embed = !ProjectFile->FileName().isEmpty();
    // The same choice between WriteFile and WriteString is mirrored by get in LoadFromXML. Both
    // depend on the container having a file name, so a change to one needs the same change in the
    // other.
    const auto put = [&](const QString& key, const QString& file) {
        if (embed && !file.isEmpty())
            ProjectFile->WriteFile(e, key, file);
        else
            ProjectFile->WriteString(e, key, file);
    };
    put(QStringLiteral("Data1"), BinaryDataFile);
    put(QStringLiteral("Data2"), AnimDataFile);
    // The mask has no file name field of its own; its name is taken from the texture registered on
    // context 0.
    put(QStringLiteral("Freez"), GetMaskFileName());
}

void TVeyLayerAnimatedImage::LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) {
    TElementDocXML* e =
        ProjectFile && Element ? ProjectFile->GetElementXML(kLayerAnimParams, Element) : nullptr;
    // A layer without the block keeps its speed, step, files and grid.
    if (!e) return;
    mAnimationSpeed = Single(ProjectFile->ReadDouble(e, QStringLiteral("Speed"), mAnimationSpeed));
    mAnimationStep = Single(ProjectFile->ReadDouble(e, QStringLiteral("Step"), mAnimationStep));
    const bool embedded = !ProjectFile->FileName().isEmpty();
    const auto get = [&](const QString& key, const QString& current) {
        return embedded ? ProjectFile->ReadFile(e, key, current) : ProjectFile->ReadString(e, key, current);
    };
    // Each missing file keeps the layer's own current one.
    const QString freez = get(QStringLiteral("Freez"), GetMaskFileName());
    const QString data1 = get(QStringLiteral("Data1"), BinaryDataFile);
    const QString data2 = get(QStringLiteral("Data2"), AnimDataFile);
    // This name is taken without looking for the file, unlike the mask and the grid below, which
    // must exist on disk before they replace anything.
    BinaryDataFile = data1;
    // The mask is reloaded only for an existing file other than the one held, so a document naming
    // the current mask costs no texture work.
    if (!freez.isEmpty() && freez != GetMaskFileName() && QFileInfo(freez).isFile()) {
        std::lock_guard guard(RebuildLock(SlideContainer.get()));
        // The mask held so far is given back, not left registered.
        ReleaseLayerTexture(mBackgroundId);
        loadBackground(freez, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE);
    }
    if (!data2.isEmpty() && data2 != AnimDataFile && QFileInfo(data2).isFile()) {
        // The name must be set first, since ReadFromAnimDataFile opens whatever AnimDataFile
        // holds. It takes the scene lock itself.
        AnimDataFile = data2;
        ReadFromAnimDataFile();
    }
}
