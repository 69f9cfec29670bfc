#pragma once
// The shared store of mesh data on the GPU for one GPU context.
//
// Layers hand a TGeometry to the container and get back a TGeometryBatch that
// says where it was placed; they later rewrite its vertices and draw it through
// the batch. Meshes of one primitive type and usage are packed into large
// pools, each with one CPU copy (16-bit indices) and one GPU buffer pair that
// is created and refreshed on the render thread when the pool is first drawn
// after a change. Triangle and line meshes that exceed the pool limits are cut
// into chunks across several pools. A batch counts its holders (layers copied
// from one another share their batches): the last `Free`, or a `Load` that
// replaces the batch, gives its space back to the pool, and later meshes of
// the pool's kind fill it before the pool grows. A pool left empty gives back
// its CPU copy at once and its GPU buffer at the render thread's next
// `Frame`, keeping its place; pools are otherwise freed as a whole.
//
// Threads: `Init`, `Render*` and `Frame` run on the render thread of the
// context; `Load`, `Update` and the size queries on any thread that builds a
// layer, under the scene lock; `Release`, `CanBind` and `ReleaseVEY` on the
// user interface, without the scene lock, while the render thread runs.

#include "Geometry.h"
#include "GeometryBatch.h"
#include "GeometryBuffer.h"
#include "ObjectList.h"
#include "Threads.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// A free range of a pool: indices [BeginIndex, EndIndex) and vertices
// [BeginVertex, EndVertex), both within the pool's used part.
struct TMemory {
    Cardinal BeginIndex = 0;
    Cardinal EndIndex = 0;
    Cardinal BeginVertex = 0;
    Cardinal EndVertex = 0;
};

// One pool.
class TGeometryMemory {
public:
    TGeometryMemory();
    ~TGeometryMemory();

    // CPU copy of everything placed in the pool; its allocated sizes are the capacity.
    std::unique_ptr<TSmallGeometry> Geometry;
    std::vector<TMemory> freeMemory;
    Cardinal typeGeometry = 0; // primitive mode (GL_LINES, GL_TRIANGLES, …)
    Cardinal typeUpdate = 0;   // buffer usage hint
    // The GPU copy, created on first draw; its OpenGL names are released on
    // the render thread before the pool is freed.
    std::unique_ptr<TGeometryBuffer> buffer;
    // For a chunk of a split mesh: index in the source mesh of the chunk's first vertex.
    int cpuVertexBegin = 0;
    std::atomic<int> shouldUpdate{0};
    std::atomic<int> shouldRelease{0};
    // The pool holds one chunk of a split mesh: no other mesh is placed in it,
    // since the split draw takes a chunk pool up to its end.
    bool splitChunk = false;
    // Freed by ReleaseVEY: an empty slot kept so later pools keep their
    // positions; never drawn nor filled again.
    bool freed = false;
};

class TGeometryContainer : public TObjectList<TGeometryMemory> {
public:
    // Starts with the standard pool limits (the floors of DriverQuirks.h), so
    // that a layer built before the render thread's Init still gets whole
    // placement in standard pools rather than a pool per primitive.
    TGeometryContainer();
    ~TGeometryContainer() override;

    // Render thread, after LoadGLExtensions: reads the driver's element limits
    // (raised to the floors of DriverQuirks.h) and sizes the standard pool.
    void Init();
    // Sets the limits as Init would from a driver reporting them; tests use it
    // to drive the split path with small limits.
    void InitWithLimits(Cardinal maxIndices, Cardinal maxVertices);

    // Places a mesh drawn as aTypeGeometry with usage aTypeUpdate, with one
    // holder; aOldBatch (the batch the mesh had, or an invalid one) loses one
    // holder first, as by Free. An invalid batch when nothing could be placed.
    TGeometryBatch Load(const TGeometry& aGeometry, Cardinal aTypeGeometry, Cardinal aTypeUpdate,
                        const TGeometryBatch& aOldBatch);
    // One more holder of a placed batch (a copy of the object that holds it).
    void Retain(const TGeometryBatch& aBatch);
    // One holder less; the last one gives the batch's space back. A batch this
    // container did not place (invalid, already freed, of a pool freed by
    // ReleaseVEY) is ignored. The batch must not be drawn afterwards.
    void Free(const TGeometryBatch& aBatch);
    // Rewrites the placed vertices from a mesh of the same shape; the GPU copy
    // follows at the next draw. Vertices beyond the batch are not written.
    void Update(const TGeometryBatch& aBatch, const TGeometry& aGeometry);
    // Draws the batch (render thread).
    void Render(const TGeometryBatch& aBatch);
    // Draws the batch's indices [aFirst, aEnd) (clamped to the batch) as its
    // own primitive; false, drawing nothing, for a batch spread over pools.
    bool RenderPart(const TGeometryBatch& aBatch, Cardinal aFirst, Cardinal aEnd);
    int SizeOfIndices(const TGeometryBatch& aBatch);
    int SizeOfVertices(const TGeometryBatch& aBatch);

    // Parts of pool num (render thread): ranged draws, then plain indexed draws.
    void Render(int num, Cardinal aIndexBegin, Cardinal aIndexEnd, Cardinal aVertexBegin,
                Cardinal aVertexEnd);
    void Render(int num, Cardinal aIndexBegin, Cardinal aVertexBegin);
    void RenderIndex(int num, Cardinal aIndexBegin, Cardinal aIndexEnd);
    void RenderIndex(int num, Cardinal aIndexBegin);
    void Render(int num);

    // Render thread, every frame: honours a pending release request, and
    // drops the GPU buffers of pools emptied since the last call.
    void Frame();
    // The longest a Release waits for the render thread.
    static constexpr int kMaxReleaseWaitMs = 60000;
    // User interface: asks the render thread to drop every GPU buffer and waits
    // until it has (50 ms polls, processing pending calls of the user-interface
    // thread meanwhile), at most timeoutMs (bounded by kMaxReleaseWaitMs).
    // False when the render thread did not answer in time: the request stays
    // raised and the next Frame honours it (nothing is drawn until CanBind
    // either way).
    bool Release(int timeoutMs = kMaxReleaseWaitMs);
    // User interface: pools may get GPU buffers and be drawn again.
    void CanBind();
    // User interface, after Release: frees every pool whose allocated vertex
    // count is at least the standard pool's. The other pools keep their
    // positions, so their batches stay valid; a freed pool draws nothing.
    void ReleaseVEY();

    // Unique among the containers of the process (never 0).
    Cardinal identity() const { return mIdentity; }
    Cardinal maxNumIndices() const { return mMaxNumIndices; }
    int maxNumVertices() const { return mMaxNumVertices; }
    Cardinal allocatedNumIndices() const { return mAllocatedNumIndices; }
    bool releasePending() const { return mShouldRelease.load() != 0; }

private:
    int FindOrAddPool(Cardinal vertices, Cardinal indices, bool mayReuse, Cardinal typeUpdate,
                      Cardinal typeGeometry);
    // A free range of a pool of the kind that holds the request: the range is
    // taken (what is left of it stays free) and the batch placed at its start.
    bool PlaceInFreeRange(Cardinal vertices, Cardinal indices, TGeometryBatch& batch, Cardinal typeUpdate,
                          Cardinal typeGeometry);
    // Writes the mesh at the batch's position: appended at the pool's end, or
    // over a free range. False when an index would not fit 16 bits.
    bool Place(TGeometryMemory& pool, const TGeometryBatch& batch, const TGeometry& aGeometry);
    void FreeLocked(const TGeometryBatch& aBatch);
    TGeometryBatch LoadLocked(const TGeometry& aGeometry, Cardinal aTypeGeometry, Cardinal aTypeUpdate);
    // Gives a range back to its pool, merging it with its free neighbours; a
    // range that ends the used part shortens the pool instead.
    static void GiveBack(TGeometryMemory& pool, TMemory range);
    void AllocateBatch(Cardinal vertices, Cardinal indices, TGeometryBatch& batch, bool mayReuse,
                       Cardinal typeUpdate, Cardinal typeGeometry);
    TGeometryBuffer* GetRenderBuffer(int num);
    std::unique_ptr<TGeometryBuffer> CreateBuffer(Cardinal vertices, Cardinal indices, Cardinal typeUpdate,
                                                  Cardinal typeGeometry);
    TGeometryBatch LoadSplit(const TGeometry& aGeometry, Cardinal aTypeGeometry, Cardinal aTypeUpdate);
    bool isPool(Cardinal num) const { return num < Cardinal(Count()) && !GetItems(int(num))->freed; }

    bool placedHere(const TGeometryBatch& aBatch) const {
        return aBatch.owners[0] == mIdentity || aBatch.owners[1] == mIdentity;
    }

    const Cardinal mIdentity;
    TCriticalSection mCs;
    Cardinal mMaxNumIndices = 0;
    int mMaxNumVertices = 0;
    Cardinal mAllocatedNumIndices = 0;
    std::atomic<int> mShouldRelease{0};
    std::atomic<int> mWasRelease{0};
    // Some pool was left empty since the last Frame.
    std::atomic<bool> mPoolEmptied{false};
    // Every placed batch and its holders, by its first pool and first index.
    struct THolders {
        TGeometryBatch batch;
        int count = 0;
    };
    std::map<std::pair<Cardinal, Cardinal>, THolders> mHolders;
};

// One container per GPU context (0 the main window's player, 1 the slide
// editor's preview), created by the preview controller.
extern std::array<std::unique_ptr<TGeometryContainer>, 2> GeometryContainers;
