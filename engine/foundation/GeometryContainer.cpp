#include "GeometryContainer.h"

#include "DriverQuirks.h"
#include "GLExtensions.h"
#include "RenderWake.h"
#include "Threads.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <mutex>

std::array<std::unique_ptr<TGeometryContainer>, 2> GeometryContainers;

namespace {

// A 16-bit indexed pool addresses at most this many vertices.
constexpr Cardinal kMaxPoolVertices = 65536;

void pumpUserInterface() {
    // Keeps the user interface alive while it waits for a render thread, and
    // runs the render thread's own pending Synchronize calls so that neither
    // waits for the other.
    if (QCoreApplication* app = QCoreApplication::instance();
        app && QThread::currentThread() == app->thread()) {
        CheckSynchronize();
        QCoreApplication::processEvents();
    }
}

} // namespace

TGeometryMemory::TGeometryMemory() : Geometry(std::make_unique<TSmallGeometry>()) {}

TGeometryMemory::~TGeometryMemory() = default;

namespace {
std::atomic<Cardinal> gContainers{0};

// The positions of two batches agree (whoever placed them).
bool samePlace(const TGeometryBatch& a, const TGeometryBatch& b) {
    return a.beginbuffer == b.beginbuffer && a.vertexBegin == b.vertexBegin && a.indexBegin == b.indexBegin &&
           a.endBuffer == b.endBuffer && a.vertexEnd == b.vertexEnd && a.indexEnd == b.indexEnd;
}
} // namespace

TGeometryContainer::TGeometryContainer() : mIdentity(++gContainers) {
    InitWithLimits(wc::gl::quirks::kMinElementsIndicesHint, wc::gl::quirks::kMinElementsVerticesHint);
}

TGeometryContainer::~TGeometryContainer() {
    Clear();
}

void TGeometryContainer::Init() {
    GLint maxIndices = 0, maxVertices = 0;
    glGetIntegerv(GL_MAX_ELEMENTS_INDICES, &maxIndices);
    glGetIntegerv(GL_MAX_ELEMENTS_VERTICES, &maxVertices);
    // The driver's numbers are only a hint for ranged draws; see DriverQuirks.h.
    const Cardinal indices =
        std::max<Cardinal>(Cardinal(std::max(maxIndices, 0)), wc::gl::quirks::kMinElementsIndicesHint);
    const Cardinal vertices =
        std::max<Cardinal>(Cardinal(std::max(maxVertices, 0)), wc::gl::quirks::kMinElementsVerticesHint);
    InitWithLimits(indices, vertices);
}

void TGeometryContainer::InitWithLimits(Cardinal maxIndices, Cardinal maxVertices) {
    const int vertices = int(std::min<Cardinal>(maxVertices, 65535));
    const Cardinal allocated = maxIndices < 65535 ? maxIndices : 65535;
    // Each render thread initialises both contexts' containers, the second
    // while the first may already be placing meshes: writing only what
    // changes keeps the repeated Init from racing with those readers.
    if (mMaxNumIndices != maxIndices) mMaxNumIndices = maxIndices;
    if (mMaxNumVertices != vertices) mMaxNumVertices = vertices;
    if (mAllocatedNumIndices != allocated) mAllocatedNumIndices = allocated;
}

int TGeometryContainer::FindOrAddPool(Cardinal vertices, Cardinal indices, bool mayReuse, Cardinal typeUpdate,
                                      Cardinal typeGeometry) {
    for (int i = 0; i < Count(); ++i) {
        TGeometryMemory* pool = GetItems(i);
        if (pool->freed || pool->splitChunk || pool->typeGeometry != typeGeometry ||
            pool->typeUpdate != typeUpdate)
            continue;
        const TSmallGeometry& g = *pool->Geometry;
        // Without reuse a pool must be as good as new: one emptied by Free is.
        if (!mayReuse && (g.sizeOfIndices() > 0 || g.sizeOfVertices() > 0)) continue;
        const int64_t freeIndices = int64_t(g.sizeOfAllocatedIndices()) - int64_t(g.sizeOfIndices());
        const int64_t freeVertices = int64_t(g.sizeOfAllocatedVertices()) - int64_t(g.sizeOfVertices());
        if (freeIndices >= int64_t(indices) && freeVertices >= int64_t(vertices)) return i;
    }
    auto pool = std::make_unique<TGeometryMemory>();
    pool->typeGeometry = typeGeometry;
    pool->typeUpdate = typeUpdate;
    const bool standard = indices <= mAllocatedNumIndices && int64_t(vertices) <= int64_t(mMaxNumVertices);
    pool->Geometry->setAllocatedIndicesSize(standard ? mAllocatedNumIndices : indices);
    pool->Geometry->setAllocatedVerticesSize(standard ? Cardinal(mMaxNumVertices) : vertices);
    return Add(std::move(pool));
}

void TGeometryContainer::AllocateBatch(Cardinal vertices, Cardinal indices, TGeometryBatch& batch,
                                       bool mayReuse, Cardinal typeUpdate, Cardinal typeGeometry) {
    const int num = FindOrAddPool(vertices, indices, mayReuse, typeUpdate, typeGeometry);
    const TSmallGeometry& g = *GetItems(num)->Geometry;
    batch.beginbuffer = Cardinal(num);
    batch.endBuffer = Cardinal(num);
    batch.indexBegin = g.sizeOfIndices();
    batch.vertexBegin = g.sizeOfVertices();
    batch.indexEnd = batch.indexBegin + indices - 1;
    batch.vertexEnd = batch.vertexBegin + vertices - 1;
}

bool TGeometryContainer::PlaceInFreeRange(Cardinal vertices, Cardinal indices, TGeometryBatch& batch,
                                          Cardinal typeUpdate, Cardinal typeGeometry) {
    for (int i = 0; i < Count(); ++i) {
        TGeometryMemory* pool = GetItems(i);
        if (pool->freed || pool->splitChunk || pool->typeGeometry != typeGeometry ||
            pool->typeUpdate != typeUpdate)
            continue;
        for (auto r = pool->freeMemory.begin(); r != pool->freeMemory.end(); ++r) {
            if (r->EndIndex - r->BeginIndex < indices || r->EndVertex - r->BeginVertex < vertices) continue;
            batch.beginbuffer = batch.endBuffer = Cardinal(i);
            batch.indexBegin = r->BeginIndex;
            batch.vertexBegin = r->BeginVertex;
            batch.indexEnd = batch.indexBegin + indices - 1;
            batch.vertexEnd = batch.vertexBegin + vertices - 1;
            r->BeginIndex += indices;
            r->BeginVertex += vertices;
            if (r->BeginIndex == r->EndIndex && r->BeginVertex == r->EndVertex) pool->freeMemory.erase(r);
            return true;
        }
    }
    return false;
}

bool TGeometryContainer::Place(TGeometryMemory& pool, const TGeometryBatch& batch,
                               const TGeometry& aGeometry) {
    TSmallGeometry& target = *pool.Geometry;
    if (batch.indexBegin == target.sizeOfIndices() && batch.vertexBegin == target.sizeOfVertices())
        return target.add(aGeometry);
    // Inside a free range every index of the mesh must name one of its own
    // vertices, or it would reach the neighbouring meshes.
    const Cardinal vertexCount = aGeometry.sizeOfVertices();
    for (Cardinal i : aGeometry.indices)
        if (i >= vertexCount) return false;
    std::copy(aGeometry.vertices.begin(), aGeometry.vertices.end(),
              target.vertices.begin() + long(batch.vertexBegin));
    for (size_t i = 0; i < aGeometry.indices.size(); ++i)
        target.indices[batch.indexBegin + i] = uint16_t(aGeometry.indices[i] + batch.vertexBegin);
    return true;
}

void TGeometryContainer::GiveBack(TGeometryMemory& pool, TMemory range) {
    TSmallGeometry& g = *pool.Geometry;
    std::vector<TMemory>& free = pool.freeMemory;
    // Meshes are placed in the same order in both arrays, so a range and its
    // neighbours are neighbours in the indices and in the vertices alike.
    for (auto r = free.begin(); r != free.end();) {
        if (r->EndIndex == range.BeginIndex && r->EndVertex == range.BeginVertex) {
            range.BeginIndex = r->BeginIndex;
            range.BeginVertex = r->BeginVertex;
            r = free.erase(r);
        } else if (r->BeginIndex == range.EndIndex && r->BeginVertex == range.EndVertex) {
            range.EndIndex = r->EndIndex;
            range.EndVertex = r->EndVertex;
            r = free.erase(r);
        } else {
            ++r;
        }
    }
    if (range.EndIndex >= g.sizeOfIndices() && range.EndVertex >= g.sizeOfVertices()) {
        g.indices.resize(range.BeginIndex);
        g.vertices.resize(range.BeginVertex);
    } else {
        free.push_back(range);
    }
    if (g.sizeOfIndices() == 0 && g.sizeOfVertices() == 0) {
        free.clear();
        pool.splitChunk = false;
        pool.cpuVertexBegin = 0;
        // An empty pool keeps its place and its kind, not its memory: a full
        // pool is megabytes on both sides, and a slide of large meshes (a
        // living photo's rings) would otherwise leave them taken for as long
        // as the program runs. The arrays grow again with the next mesh; the
        // render thread drops the GPU copy at its next upkeep.
        TCustomVertexArray().swap(g.vertices);
        std::vector<uint16_t>().swap(g.indices);
        std::vector<TMemory>().swap(free);
        pool.shouldRelease.store(1);
    }
    pool.shouldUpdate.store(1);
}

void TGeometryContainer::Retain(const TGeometryBatch& aBatch) {
    std::lock_guard lock(mCs);
    if (!placedHere(aBatch)) return;
    const auto found = mHolders.find({aBatch.beginbuffer, aBatch.indexBegin});
    if (found != mHolders.end() && samePlace(found->second.batch, aBatch)) ++found->second.count;
}

void TGeometryContainer::Free(const TGeometryBatch& aBatch) {
    std::lock_guard lock(mCs);
    FreeLocked(aBatch);
}

void TGeometryContainer::FreeLocked(const TGeometryBatch& aBatch) {
    if (!IsValidBatch(aBatch) || !placedHere(aBatch)) return;
    const auto found = mHolders.find({aBatch.beginbuffer, aBatch.indexBegin});
    if (found == mHolders.end() || !samePlace(found->second.batch, aBatch) || --found->second.count > 0)
        return;
    mHolders.erase(found);
    if (!isPool(aBatch.beginbuffer) || !isPool(aBatch.endBuffer)) return;
    for (Cardinal b = aBatch.beginbuffer; b <= aBatch.endBuffer; ++b) {
        TGeometryMemory& pool = *GetItems(int(b));
        if (pool.splitChunk) {
            // A chunk pool holds nothing but its chunk of this mesh.
            const TSmallGeometry& g = *pool.Geometry;
            GiveBack(pool, {0, g.sizeOfIndices(), 0, g.sizeOfVertices()});
        } else {
            GiveBack(pool,
                     {aBatch.indexBegin, aBatch.indexEnd + 1, aBatch.vertexBegin, aBatch.vertexEnd + 1});
        }
        if (pool.shouldRelease.load() != 0) mPoolEmptied = true;
    }
}

TGeometryBatch TGeometryContainer::Load(const TGeometry& aGeometry, Cardinal aTypeGeometry,
                                        Cardinal aTypeUpdate, const TGeometryBatch& aOldBatch) {
    std::lock_guard lock(mCs);
    FreeLocked(aOldBatch);
    TGeometryBatch result = LoadLocked(aGeometry, aTypeGeometry, aTypeUpdate);
    result.owners[0] = mIdentity;
    result.owners[1] = 0;
    if (IsValidBatch(result)) mHolders[{result.beginbuffer, result.indexBegin}] = {result, 1};
    return result;
}

TGeometryBatch TGeometryContainer::LoadLocked(const TGeometry& aGeometry, Cardinal aTypeGeometry,
                                              Cardinal aTypeUpdate) {
    TGeometryBatch result;
    InitBatch(result);
    const Cardinal vertexCount = aGeometry.sizeOfVertices();
    const Cardinal indexCount = aGeometry.sizeOfIndices();
    // A mesh without indices would make a batch whose end lies before its
    // start, which the unsigned end turns into a huge "valid" range.
    if (vertexCount == 0 || indexCount == 0) return result;

    const bool splittable = aTypeGeometry == GL_TRIANGLES || aTypeGeometry == GL_LINES;
    if (!splittable || (int64_t(vertexCount) <= int64_t(mMaxNumVertices) && indexCount <= mMaxNumIndices)) {
        // Strips, fans and quads cannot be cut; one that 16-bit indices cannot
        // address is refused rather than drawn with wrapped indices.
        if (vertexCount > kMaxPoolVertices) return result;
        const bool inFreeRange =
            PlaceInFreeRange(vertexCount, indexCount, result, aTypeUpdate, aTypeGeometry);
        if (!inFreeRange) AllocateBatch(vertexCount, indexCount, result, true, aTypeUpdate, aTypeGeometry);
        if (IsValidBatch(result)) {
            TGeometryMemory* pool = GetItems(int(result.beginbuffer));
            if (Place(*pool, result, aGeometry)) {
                pool->shouldUpdate.store(1);
            } else {
                // An index that the pool's 16-bit indices (or the range) cannot hold.
                if (inFreeRange)
                    GiveBack(*pool, {result.indexBegin, result.indexEnd + 1, result.vertexBegin,
                                     result.vertexEnd + 1});
                InitBatch(result);
            }
        }
        return result;
    }
    return LoadSplit(aGeometry, aTypeGeometry, aTypeUpdate);
}

TGeometryBatch TGeometryContainer::LoadSplit(const TGeometry& aGeometry, Cardinal aTypeGeometry,
                                             Cardinal aTypeUpdate) {
    TGeometryBatch result;
    InitBatch(result);
    bool haveFirst = false;
    const Cardinal k = aTypeGeometry == GL_TRIANGLES ? 3 : 2;
    const Cardinal indexCount = aGeometry.sizeOfIndices();
    const Cardinal vertexCount = aGeometry.sizeOfVertices();
    const TArrayCardinal& idx = aGeometry.indices;
    const int64_t maxSpan = mMaxNumVertices;

    Cardinal start = 0;
    // Every pass either places or skips at least one primitive, or ends the
    // loop: the chunk limit is the chunk's own length (not the position in the
    // mesh), a chunk always takes its first primitive, and a trailing partial
    // primitive ends the split.
    while (uint64_t(start) + k <= indexCount) {
        Cardinal length = 0;
        int64_t lo = 10000000, hi = 0;
        while (uint64_t(start) + length + k <= indexCount) {
            if (length > 0 && uint64_t(length) + k > mMaxNumIndices) break;
            int64_t newLo = lo, newHi = hi;
            for (Cardinal j = 0; j < k; ++j) {
                const int64_t v = idx[start + length + j];
                newLo = std::min(newLo, v);
                newHi = std::max(newHi, v);
            }
            if (newHi - newLo + 1 > maxSpan && length > 0) break; // the primitive starts the next chunk
            lo = newLo;
            hi = newHi;
            length += k;
            if (hi - lo + 1 > maxSpan) break; // a primitive wider than a pool travels alone
        }
        const int64_t span = hi - lo + 1;
        const bool addressable = span <= int64_t(kMaxPoolVertices) && hi < int64_t(vertexCount);
        if (addressable) {
            TGeometryBatch chunk;
            AllocateBatch(Cardinal(span), length, chunk, false, aTypeUpdate, aTypeGeometry);
            TGeometryMemory* pool = GetItems(int(chunk.beginbuffer));
            pool->splitChunk = true;
            pool->cpuVertexBegin = int(lo);
            if (IsValidBatch(chunk) && pool->Geometry->add(aGeometry.vertices, int(lo), int(hi + 1), idx,
                                                           int(start), int(start + length))) {
                pool->shouldUpdate.store(1);
                if (!haveFirst) {
                    result = chunk;
                    haveFirst = true;
                } else {
                    result.endBuffer = chunk.endBuffer;
                    result.vertexEnd = chunk.vertexEnd;
                    result.indexEnd = chunk.indexEnd;
                }
            }
        }
        // A primitive whose vertices lie further apart than 16-bit indices
        // reach (or that names vertices the mesh lacks) cannot be drawn from a
        // pool; it is left out and the rest of the mesh is placed.
        start += length;
    }
    return result;
}

TGeometryBuffer* TGeometryContainer::GetRenderBuffer(int num) {
    if (mShouldRelease.load() != 0) return nullptr;
    TGeometryMemory* pool = GetItems(num);
    if (pool->shouldRelease.exchange(0) != 0 && pool->buffer) {
        pool->buffer->release();
        pool->buffer.reset();
    }
    const TSmallGeometry& g = *pool->Geometry;
    if (!pool->buffer) {
        if (g.sizeOfIndices() > 0 && g.sizeOfVertices() > 0) {
            pool->buffer = CreateBuffer(g.sizeOfAllocatedVertices(), g.sizeOfAllocatedIndices(),
                                        pool->typeUpdate, pool->typeGeometry);
            pool->shouldUpdate.store(0);
            pool->buffer->update(g, 0, 0);
        }
    } else if (pool->shouldUpdate.exchange(0) != 0) {
        pool->buffer->update(g, 0, 0);
    }
    return pool->buffer.get();
}

std::unique_ptr<TGeometryBuffer> TGeometryContainer::CreateBuffer(Cardinal vertices, Cardinal indices,
                                                                  Cardinal typeUpdate,
                                                                  Cardinal typeGeometry) {
    auto buffer = std::make_unique<TGeometryBuffer>();
    buffer->allocate(vertices, indices, typeGeometry, typeUpdate);
    return buffer;
}

void TGeometryContainer::Render(const TGeometryBatch& aBatch) {
    if (!IsValidBatch(aBatch)) return;
    std::lock_guard lock(mCs);
    if (!isPool(aBatch.beginbuffer) || !isPool(aBatch.endBuffer)) return;
    if (aBatch.beginbuffer == aBatch.endBuffer) {
        RenderIndex(int(aBatch.beginbuffer), aBatch.indexBegin, aBatch.indexEnd + 1);
        return;
    }
    RenderIndex(int(aBatch.beginbuffer), aBatch.indexBegin);
    for (Cardinal b = aBatch.beginbuffer + 1; b < aBatch.endBuffer; ++b)
        Render(int(b));
    RenderIndex(int(aBatch.endBuffer), 0, aBatch.indexEnd + 1);
}

bool TGeometryContainer::RenderPart(const TGeometryBatch& aBatch, Cardinal aFirst, Cardinal aEnd) {
    if (!IsValidBatch(aBatch)) return true;
    std::lock_guard lock(mCs);
    if (!isPool(aBatch.beginbuffer) || aBatch.beginbuffer != aBatch.endBuffer) return false;
    const Cardinal count = aBatch.indexEnd + 1 - aBatch.indexBegin;
    const Cardinal end = std::min(aEnd, count);
    if (aFirst < end)
        RenderIndex(int(aBatch.beginbuffer), aBatch.indexBegin + aFirst, aBatch.indexBegin + end);
    return true;
}

void TGeometryContainer::Render(int num, Cardinal aIndexBegin, Cardinal aIndexEnd, Cardinal aVertexBegin,
                                Cardinal aVertexEnd) {
    std::lock_guard lock(mCs);
    if (num < 0 || !isPool(Cardinal(num))) return;
    if (TGeometryBuffer* buffer = GetRenderBuffer(num))
        buffer->render(aIndexBegin, aIndexEnd, aVertexBegin, aVertexEnd);
}

void TGeometryContainer::Render(int num, Cardinal aIndexBegin, Cardinal aVertexBegin) {
    std::lock_guard lock(mCs);
    if (num < 0 || !isPool(Cardinal(num))) return;
    const TSmallGeometry& g = *GetItems(num)->Geometry;
    const Cardinal lastVertex = g.sizeOfVertices() > 0 ? g.sizeOfVertices() - 1 : 0;
    if (TGeometryBuffer* buffer = GetRenderBuffer(num))
        buffer->render(aIndexBegin, g.sizeOfIndices(), aVertexBegin, lastVertex);
}

void TGeometryContainer::RenderIndex(int num, Cardinal aIndexBegin, Cardinal aIndexEnd) {
    std::lock_guard lock(mCs);
    if (num < 0 || !isPool(Cardinal(num))) return;
    if (TGeometryBuffer* buffer = GetRenderBuffer(num)) buffer->renderIndex(aIndexBegin, aIndexEnd);
}

void TGeometryContainer::RenderIndex(int num, Cardinal aIndexBegin) {
    std::lock_guard lock(mCs);
    if (num < 0 || !isPool(Cardinal(num))) return;
    const Cardinal end = GetItems(num)->Geometry->sizeOfIndices();
    if (TGeometryBuffer* buffer = GetRenderBuffer(num)) buffer->renderIndex(aIndexBegin, end);
}

void TGeometryContainer::Render(int num) {
    RenderIndex(num, 0);
}

void TGeometryContainer::Update(const TGeometryBatch& aBatch, const TGeometry& aGeometry) {
    if (!isPool(aBatch.beginbuffer) || !isPool(aBatch.endBuffer) || aBatch.endBuffer < aBatch.beginbuffer)
        return;
    const TCustomVertexArray& source = aGeometry.vertices;
    auto copyInto = [&](TGeometryMemory* pool, size_t dest, size_t from, size_t count) {
        TCustomVertexArray& target = pool->Geometry->vertices;
        if (dest >= target.size() || from >= source.size()) return;
        count = std::min({count, target.size() - dest, source.size() - from});
        std::copy_n(source.begin() + long(from), count, target.begin() + long(dest));
        pool->shouldUpdate.store(1);
    };
    if (aBatch.beginbuffer == aBatch.endBuffer) {
        // Only the batch's own vertices: a mesh that grew since it was loaded
        // must not overwrite the meshes placed after it in the pool.
        if (aBatch.vertexEnd < aBatch.vertexBegin) return;
        TGeometryMemory* pool = GetItems(int(aBatch.beginbuffer));
        copyInto(pool, aBatch.vertexBegin, 0,
                 std::min<size_t>(source.size(), aBatch.vertexEnd - aBatch.vertexBegin + 1));
        return;
    }
    for (Cardinal b = aBatch.beginbuffer; b <= aBatch.endBuffer; ++b) {
        TGeometryMemory* pool = GetItems(int(b));
        const size_t dest = b == aBatch.beginbuffer ? aBatch.vertexBegin : 0;
        const size_t last =
            b == aBatch.endBuffer ? size_t(aBatch.vertexEnd) : pool->Geometry->vertices.size() - 1;
        if (pool->Geometry->vertices.empty() || last < dest) continue;
        copyInto(pool, dest, size_t(std::max(pool->cpuVertexBegin, 0)), last - dest + 1);
    }
}

int TGeometryContainer::SizeOfIndices(const TGeometryBatch& aBatch) {
    if (!isPool(aBatch.beginbuffer)) return 0;
    if (aBatch.beginbuffer == aBatch.endBuffer) return int(aBatch.indexEnd) - int(aBatch.indexBegin) + 1;
    if (!isPool(aBatch.endBuffer)) return 0;
    int total = int(GetItems(int(aBatch.beginbuffer))->Geometry->sizeOfIndices()) - int(aBatch.indexBegin);
    for (Cardinal b = aBatch.beginbuffer + 1; b < aBatch.endBuffer; ++b)
        total += int(GetItems(int(b))->Geometry->sizeOfIndices());
    return total + int(aBatch.indexEnd) + 1;
}

int TGeometryContainer::SizeOfVertices(const TGeometryBatch& aBatch) {
    if (!isPool(aBatch.beginbuffer)) return 0;
    if (aBatch.beginbuffer == aBatch.endBuffer) return int(aBatch.vertexEnd) - int(aBatch.vertexBegin) + 1;
    if (!isPool(aBatch.endBuffer)) return 0;
    return GetItems(int(aBatch.endBuffer))->cpuVertexBegin + int(aBatch.vertexEnd) + 1;
}

void TGeometryContainer::Frame() {
    if (mShouldRelease.load() != 1) {
        if (!mPoolEmptied.exchange(false)) return;
        std::lock_guard lock(mCs);
        for (int i = 0; i < Count(); ++i) {
            TGeometryMemory* pool = GetItems(i);
            // Emptied since: its GPU copy goes (a pool filled again meanwhile
            // keeps it, refreshed at its next draw).
            if (pool->shouldRelease.exchange(0) != 0 && pool->buffer &&
                pool->Geometry->sizeOfIndices() == 0) {
                pool->buffer->release();
                pool->buffer.reset();
            }
        }
        return;
    }
    std::lock_guard lock(mCs);
    try {
        for (int i = 0; i < Count(); ++i) {
            TGeometryMemory* pool = GetItems(i);
            if (pool->buffer) {
                pool->buffer->release();
                pool->buffer.reset();
            }
        }
    } catch (...) {
        // The user interface waits for the answer whatever happened.
    }
    mWasRelease.store(1);
    ThreadStateBell().ring();
}

bool TGeometryContainer::Release(int timeoutMs) {
    mShouldRelease.store(1);
    mWasRelease.store(0);
    WakeRenderThreads();
    // Always bounded: with no render thread running nobody would answer. The
    // request stays raised, so the next Frame still honours it; at shutdown
    // the pools go with the container.
    timeoutMs = std::clamp(timeoutMs, 0, kMaxReleaseWaitMs);
    // The render thread rings when it answered; the events still get their
    // turn now and then.
    return WaitForThreadState([this] { return mWasRelease.load() == 1; },
                              std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs),
                              std::chrono::milliseconds(50), pumpUserInterface);
}

void TGeometryContainer::CanBind() {
    mShouldRelease.store(0);
}

void TGeometryContainer::ReleaseVEY() {
    std::lock_guard lock(mCs);
    // Batches name their pools by position: a pool freed in the middle stays
    // as an empty slot, so the batches of the pools after it still point at
    // their own meshes. Only slots at the end are removed.
    for (int i = 0; i < Count(); ++i) {
        TGeometryMemory* pool = GetItems(i);
        if (pool->freed || int64_t(pool->Geometry->sizeOfAllocatedVertices()) < int64_t(mMaxNumVertices))
            continue;
        pool->Geometry = std::make_unique<TSmallGeometry>();
        pool->buffer.reset();
        pool->freeMemory.clear();
        pool->freed = true;
    }
    for (auto h = mHolders.begin(); h != mHolders.end();)
        h = isPool(h->second.batch.beginbuffer) ? std::next(h) : mHolders.erase(h);
    while (Count() > 0 && GetItems(Count() - 1)->freed)
        Delete(Count() - 1);
}
