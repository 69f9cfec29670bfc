// Geometry container: placement in shared pools, the split of large meshes
// across pools (driven on purpose with small limits), vertex updates, and the
// release handshake with a running render thread. Every draw is read back.
#include "FoundationGLTestUtil.h"
#include "GeometryContainer.h"
#include "SceneLock.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

using glfixture::runGL;
using glfixture::vertex;
using wctest::Rgba;

namespace {

constexpr Cardinal kDynamic = GL_DYNAMIC_DRAW_ARB; // 35048, what the layers pass

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kNone{0, 0, 0, 0};

// An axis-aligned quad as two triangles.
void addQuad(TGeometry& g, float x0, float y0, float x1, float y1, float r, float gr, float b) {
    g.add(vertex(x0, y0, r, gr, b), vertex(x1, y0, r, gr, b), vertex(x1, y1, r, gr, b),
          vertex(x0, y1, r, gr, b));
}

using wctest::waitFor;

// A quad across the full height of the 64-pixel test target, from x0 to x1.
TGeometry quad(float x0, float x1, float r, float g, float b) {
    TGeometry q;
    addQuad(q, x0, 0, x1, 64, r, g, b);
    return q;
}

// The pixel at (x, 32) after the batch alone was drawn on a cleared target.
Rgba drawnAt(TGeometryContainer& container, wctest::GLTestContext& t, const TGeometryBatch& batch, int x) {
    glClear(GL_COLOR_BUFFER_BIT);
    container.Render(batch);
    return t.pixel(x, 32);
}

} // namespace

TEST(GeometryContainerGLTest, InitRaisesMesaElementHintsToFullPools) {
    runGL([](wctest::GLTestContext&) {
        TGeometryContainer container;
        container.Init();
        EXPECT_GE(container.maxNumIndices(), 65535u);
        EXPECT_EQ(container.maxNumVertices(), 65535);
        EXPECT_EQ(container.allocatedNumIndices(), 65535u);
    });
    // Before Init (a layer built while the render thread still starts) the
    // container already has the standard pools: meshes are placed whole and
    // ReleaseVEY frees only standard pools.
    TGeometryContainer early;
    EXPECT_EQ(early.maxNumVertices(), 65535);
    EXPECT_EQ(early.allocatedNumIndices(), 65535u);
    TGeometry two;
    two.add(vertex(0, 0), vertex(1, 0), vertex(1, 1), vertex(0, 1));
    two.add(vertex(2, 0), vertex(3, 0), vertex(3, 1), vertex(2, 1));
    TGeometryBatch none;
    InitBatch(none);
    const TGeometryBatch placed = early.Load(two, GL_TRIANGLES, kDynamic, none);
    EXPECT_EQ(placed.beginbuffer, placed.endBuffer);
    EXPECT_EQ(early.Count(), 1);
    early.ReleaseVEY();
    EXPECT_EQ(early.Count(), 0);

    TGeometryContainer small;
    small.InitWithLimits(3000, 3000);
    EXPECT_EQ(small.allocatedNumIndices(), 3000u);
    small.InitWithLimits(1000000, 1000000);
    EXPECT_EQ(small.maxNumVertices(), 65535);
    EXPECT_EQ(small.allocatedNumIndices(), 65535u);
}

TEST(GeometryContainerGLTest, MeshesShareAPoolAndDrawThroughTheirBatches) {
    runGL([](wctest::GLTestContext& t) {
        TGeometryContainer container;
        container.Init();
        TGeometryBatch none;
        InitBatch(none);

        TGeometry left, right;
        addQuad(left, 0, 0, 32, 64, 1, 0, 0);
        addQuad(right, 32, 0, 64, 64, 0, 0, 1);
        const TGeometryBatch a = container.Load(left, GL_TRIANGLES, kDynamic, none);
        const TGeometryBatch b = container.Load(right, GL_TRIANGLES, kDynamic, none);
        ASSERT_TRUE(IsValidBatch(a));
        ASSERT_TRUE(IsValidBatch(b));
        EXPECT_EQ(container.Count(), 1);
        EXPECT_EQ(b.beginbuffer, a.beginbuffer);
        EXPECT_EQ(b.vertexBegin, 4u);
        EXPECT_EQ(b.indexBegin, 6u);
        EXPECT_EQ(b.indexEnd, 11u);
        EXPECT_EQ(b.vertexEnd, 7u);
        const TSmallGeometry& pool = *container[0]->Geometry;
        // The second quad's triangles (0, 1, 2) and (3, 2, 0), rebased to the pool.
        EXPECT_EQ(pool.indices[6], 4);
        EXPECT_EQ(pool.indices[9], 7);
        EXPECT_EQ(pool.indices[11], 4);
        EXPECT_EQ(container.SizeOfIndices(b), 6);
        EXPECT_EQ(container.SizeOfVertices(b), 4);

        container.Render(b);
        EXPECT_EQ(t.pixel(5, 5), kNone);
        EXPECT_EQ(t.pixel(60, 60), kBlue);
        container.Render(a);
        EXPECT_EQ(t.pixel(5, 5), kRed);

        // Rewriting the vertices reaches the GPU at the next draw.
        for (auto& v : left.vertices)
            v.color = {0, 1, 0, 1};
        container.Update(a, left);
        glClear(GL_COLOR_BUFFER_BIT);
        container.Render(a);
        EXPECT_EQ(t.pixel(5, 5), kGreen);
        EXPECT_EQ(t.pixel(60, 60), kNone);
        EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));

        // A mesh that grew since it was loaded rewrites only its own vertices,
        // never those of the mesh placed after it.
        TGeometry grown = left;
        addQuad(grown, 32, 0, 64, 64, 1, 1, 1);
        container.Update(a, grown);
        glClear(GL_COLOR_BUFFER_BIT);
        container.Render(b);
        EXPECT_EQ(t.pixel(60, 60), kBlue);
        EXPECT_EQ(t.pixel(5, 5), kNone);

        // Another usage gets another pool.
        const TGeometryBatch c = container.Load(right, GL_TRIANGLES, GL_STATIC_DRAW_ARB, none);
        EXPECT_EQ(c.beginbuffer, 1u);

        // One index makes no valid batch; no index makes no batch and no pool.
        TGeometry single;
        single.vertices = {vertex(0, 0)};
        single.indices = {0};
        EXPECT_FALSE(IsValidBatch(container.Load(single, GL_TRIANGLES, kDynamic, none)));
        EXPECT_EQ(container.Count(), 2);
        TGeometry empty;
        empty.vertices = {vertex(0, 0), vertex(1, 1)};
        EXPECT_FALSE(IsValidBatch(container.Load(empty, GL_TRIANGLES, kDynamic, none)));
        EXPECT_EQ(container.Count(), 2);

        for (int i = 0; i < container.Count(); ++i)
            if (container[i]->buffer) container[i]->buffer->release();
    });
}

// Released space is filled by later meshes of the kind before the pool grows:
// a hole in the middle takes a mesh that fits, a hole at the end shortens the
// pool, a batch with two holders lives until both let go, and a replaced batch
// (Load with the old one) gives its space up. Every mesh still draws its own.
TEST(GeometryContainerGLTest, ReleasedSpaceIsReusedAndHeldBatchesStay) {
    runGL([](wctest::GLTestContext& t) {
        TGeometryContainer container;
        container.Init();
        TGeometryBatch none;
        InitBatch(none);
        const auto drawn = [&](const TGeometryBatch& batch, int x) {
            return drawnAt(container, t, batch, x);
        };
        container.Load(quad(0, 1, 0, 0, 0), GL_TRIANGLES, kDynamic, none); // stays for good
        const TSmallGeometry& pool = *container[0]->Geometry;
        const TGeometryBatch a = container.Load(quad(0, 16, 1, 0, 0), GL_TRIANGLES, kDynamic, none);
        const TGeometryBatch b = container.Load(quad(16, 32, 0, 1, 0), GL_TRIANGLES, kDynamic, none);
        const TGeometryBatch c = container.Load(quad(32, 48, 0, 0, 1), GL_TRIANGLES, kDynamic, none);
        ASSERT_EQ(pool.sizeOfVertices(), 16u);

        container.Free(b); // a hole between a and c
        EXPECT_EQ(pool.sizeOfVertices(), 16u);
        const TGeometryBatch d = container.Load(quad(48, 64, 1, 1, 1), GL_TRIANGLES, kDynamic, none);
        EXPECT_EQ(d.vertexBegin, b.vertexBegin);
        EXPECT_EQ(d.indexBegin, b.indexBegin);
        EXPECT_EQ(pool.sizeOfVertices(), 16u);
        EXPECT_EQ(drawn(d, 56), kWhite);
        EXPECT_EQ(drawn(d, 24), kNone);
        EXPECT_EQ(drawn(a, 8), kRed);
        EXPECT_EQ(drawn(c, 40), kBlue);

        // Two holders: the first Free keeps the mesh; the second frees it.
        container.Retain(c);
        container.Free(c);
        EXPECT_EQ(drawn(c, 40), kBlue);
        EXPECT_EQ(pool.sizeOfVertices(), 16u);
        container.Free(c); // at the end: the pool shortens
        EXPECT_EQ(pool.sizeOfVertices(), 12u);
        EXPECT_EQ(pool.sizeOfIndices(), 18u);
        container.Free(c); // once more: ignored
        EXPECT_EQ(drawn(d, 56), kWhite);

        // A hole too small for a mesh is passed over; freeing its neighbour
        // joins them; a replaced batch gives its space up.
        TGeometry two = quad(0, 32, 0, 1, 0);
        addQuad(two, 32, 0, 64, 64, 0, 1, 0);
        container.Free(a);
        const TGeometryBatch e = container.Load(two, GL_TRIANGLES, kDynamic, none);
        EXPECT_EQ(e.vertexBegin, 12u);
        const TGeometryBatch f = container.Load(two, GL_TRIANGLES, kDynamic, d);
        EXPECT_EQ(f.vertexBegin, a.vertexBegin);
        EXPECT_EQ(pool.sizeOfVertices(), 20u);
        EXPECT_EQ(drawn(f, 8), kGreen);
        EXPECT_EQ(drawn(f, 56), kGreen);
        EXPECT_EQ(drawn(e, 40), kGreen);

        // A batch of another container (one made before this one, gone
        // since) never frees the mesh this one placed at the same positions.
        TGeometryBatch stale = f;
        {
            TGeometryContainer earlier;
            earlier.Init();
            stale = earlier.Load(two, GL_TRIANGLES, kDynamic, none);
        }
        stale.beginbuffer = f.beginbuffer, stale.indexBegin = f.indexBegin, stale.indexEnd = f.indexEnd;
        stale.vertexBegin = f.vertexBegin, stale.vertexEnd = f.vertexEnd;
        container.Free(stale);
        container.Retain(stale);
        const TGeometryBatch g = container.Load(quad(0, 64, 0, 0, 1), GL_TRIANGLES, kDynamic, none);
        EXPECT_NE(g.vertexBegin, f.vertexBegin);
        EXPECT_EQ(drawn(f, 8), kGreen);
        container.Free(g);

        // Load and free over and over: the pool does not grow.
        TGeometryBatch cycle = none;
        for (int i = 0; i < 100; ++i) {
            cycle = container.Load(quad(0, 64, 0, 0, 1), GL_TRIANGLES, kDynamic, none);
            container.Free(cycle);
        }
        EXPECT_EQ(pool.sizeOfVertices(), 20u);
        EXPECT_EQ(container.Count(), 1);
        EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
        for (int i = 0; i < container.Count(); ++i)
            if (container[i]->buffer) container[i]->buffer->release();
    });
}

// The render thread calls Frame every frame; only a pending release request
// may cost the pools their GPU buffers.
TEST(GeometryContainerGLTest, FrameWithoutARequestKeepsTheBuffers) {
    runGL([](wctest::GLTestContext& t) {
        TGeometryContainer container;
        container.Init();
        TGeometryBatch none;
        InitBatch(none);
        TGeometry quad;
        addQuad(quad, 0, 0, 64, 64, 1, 0, 0);
        const TGeometryBatch a = container.Load(quad, GL_TRIANGLES, kDynamic, none);
        container.Render(a);
        ASSERT_EQ(t.pixel(5, 5), kRed);
        const TGeometryBuffer* before = container[0]->buffer.get();
        ASSERT_NE(before, nullptr);

        for (int i = 0; i < 3; ++i)
            container.Frame();
        EXPECT_EQ(container[0]->buffer.get(), before);
        EXPECT_FALSE(container.releasePending());
        glClear(GL_COLOR_BUFFER_BIT);
        container.Render(a);
        EXPECT_EQ(t.pixel(5, 5), kRed);
        EXPECT_EQ(container[0]->buffer.get(), before);
        EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
        container[0]->buffer->release();
    });
}

// A pool whose last mesh went gives back its CPU copy at once and its GPU
// buffer at the next Frame, keeping its place among the pools: the batches of
// the pools after it still draw, and the next mesh of its kind fills it again.
TEST(GeometryContainerGLTest, EmptiedPoolGivesBackItsMemoryAndKeepsItsPlace) {
    runGL([](wctest::GLTestContext& t) {
        TGeometryContainer container;
        container.Init();
        TGeometryBatch none;
        InitBatch(none);
        // Pool 0 holds dynamic meshes, pool 1 a static one.
        const TGeometryBatch a = container.Load(quad(0, 32, 1, 0, 0), GL_TRIANGLES, kDynamic, none);
        const TGeometryBatch b = container.Load(quad(0, 32, 1, 0, 0), GL_TRIANGLES, kDynamic, none);
        const TGeometryBatch kept = container.Load(quad(32, 64, 0, 0, 1), GL_TRIANGLES, GL_STATIC_DRAW, none);
        ASSERT_EQ(container.Count(), 2);
        ASSERT_EQ(kept.beginbuffer, 1u);
        EXPECT_EQ(drawnAt(container, t, a, 16), kRed);
        EXPECT_EQ(drawnAt(container, t, kept, 48), kBlue);
        TGeometryMemory& pool = *container[0];
        ASSERT_NE(pool.buffer, nullptr);

        // One mesh of two gone: the pool keeps everything.
        container.Free(a);
        container.Frame();
        EXPECT_GT(pool.Geometry->vertices.capacity(), 0u);
        EXPECT_NE(pool.buffer, nullptr);
        EXPECT_EQ(drawnAt(container, t, b, 16), kRed);

        // The last one gone: the CPU copy at once, the GPU buffer at the next Frame.
        container.Free(b);
        EXPECT_EQ(pool.Geometry->vertices.capacity(), 0u);
        EXPECT_EQ(pool.Geometry->indices.capacity(), 0u);
        EXPECT_NE(pool.buffer, nullptr);
        container.Frame();
        EXPECT_EQ(pool.buffer, nullptr);
        EXPECT_EQ(container.Count(), 2);
        EXPECT_EQ(drawnAt(container, t, kept, 48), kBlue);
        ASSERT_NE(container[1]->buffer, nullptr);

        // The next dynamic mesh goes into the emptied pool, drawn from a new buffer.
        const TGeometryBatch c = container.Load(quad(0, 32, 0, 1, 0), GL_TRIANGLES, kDynamic, none);
        EXPECT_EQ(c.beginbuffer, 0u);
        EXPECT_EQ(container.Count(), 2);
        EXPECT_EQ(drawnAt(container, t, c, 16), kGreen);
        EXPECT_NE(pool.buffer, nullptr);

        // Emptied and filled again before the upkeep: the pool is drawn right.
        container.Free(c);
        const TGeometryBatch d = container.Load(quad(0, 32, 1, 1, 1), GL_TRIANGLES, kDynamic, none);
        container.Frame();
        EXPECT_EQ(drawnAt(container, t, d, 16), kWhite);
        EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
        for (int i = 0; i < container.Count(); ++i)
            if (container[i]->buffer) container[i]->buffer->release();
    });
}

TEST(GeometryContainerGLTest, LargeTriangleMeshIsSplitAcrossPoolsAndDrawnWhole) {
    runGL([](wctest::GLTestContext& t) {
        TGeometryContainer container;
        container.InitWithLimits(12, 10); // four triangles and ten vertices per chunk
        TGeometryBatch none;
        InitBatch(none);

        // Sixteen stripes of 4 pixels, alternately red and blue.
        TGeometry stripes;
        for (int i = 0; i < 16; ++i)
            addQuad(stripes, float(4 * i), 0, float(4 * i + 4), 32, i % 2 ? 0.f : 1.f, 0, i % 2 ? 1.f : 0.f);
        const TGeometryBatch batch = container.Load(stripes, GL_TRIANGLES, kDynamic, none);
        ASSERT_TRUE(IsValidBatch(batch));
        EXPECT_EQ(batch.endBuffer - batch.beginbuffer + 1, 8u); // two quads per chunk
        EXPECT_EQ(container.SizeOfIndices(batch), 96);
        EXPECT_EQ(container.SizeOfVertices(batch), 64);
        EXPECT_EQ(container[int(batch.endBuffer)]->cpuVertexBegin, 56);

        // A later mesh of the same kind never lands in a chunk's pool: the split
        // draw takes chunk pools to their end and would draw it too.
        TGeometry top;
        addQuad(top, 0, 40, 64, 64, 0, 1, 0);
        const TGeometryBatch other = container.Load(top, GL_TRIANGLES, kDynamic, none);
        EXPECT_EQ(other.beginbuffer, batch.endBuffer + 1);

        container.Render(batch);
        EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(t.pixel(4 * i + 2, 10), i % 2 ? kBlue : kRed) << "stripe " << i;
        EXPECT_EQ(t.pixel(10, 50), kNone);

        // Updating a split mesh maps each pool back to its source vertices.
        for (auto& v : stripes.vertices)
            v.color = {1, 1, 1, 1};
        stripes.vertices[60].color = {0, 1, 0, 1}; // last stripe, in the last pool
        stripes.vertices[61].color = {0, 1, 0, 1};
        stripes.vertices[62].color = {0, 1, 0, 1};
        stripes.vertices[63].color = {0, 1, 0, 1};
        container.Update(batch, stripes);
        glClear(GL_COLOR_BUFFER_BIT);
        container.Render(batch);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(t.pixel(4 * i + 2, 10), kWhite) << "stripe " << i;
        EXPECT_EQ(t.pixel(62, 10), kGreen);

        // A freed split mesh empties its chunk pools; placed again it takes
        // them instead of new ones, and still draws whole.
        const int pools = container.Count();
        container.Free(batch);
        const TGeometryBatch again = container.Load(stripes, GL_TRIANGLES, kDynamic, none);
        EXPECT_EQ(container.Count(), pools);
        EXPECT_EQ(again.beginbuffer, batch.beginbuffer);
        glClear(GL_COLOR_BUFFER_BIT);
        container.Render(again);
        EXPECT_EQ(t.pixel(62, 10), kGreen);
        EXPECT_EQ(t.pixel(2, 10), kWhite);

        // Strips are never split, whatever their size.
        TGeometry strip;
        for (int i = 0; i < 40; ++i)
            strip.vertices.push_back(vertex(float(i), float(i % 2)));
        for (Cardinal i = 0; i < 40; ++i)
            strip.indices.push_back(i);
        const TGeometryBatch s = container.Load(strip, GL_TRIANGLE_STRIP, kDynamic, none);
        EXPECT_TRUE(IsValidBatch(s));
        EXPECT_EQ(s.beginbuffer, s.endBuffer);
        EXPECT_EQ(container.SizeOfIndices(s), 40);

        for (int i = 0; i < container.Count(); ++i)
            if (container[i]->buffer) container[i]->buffer->release();
    });
}

TEST(GeometryContainerGLTest, SplitEndsOnWidePrimitivesAndTrailingIndices) {
    runGL([](wctest::GLTestContext& t) {
        TGeometryContainer container;
        container.InitWithLimits(12, 10);
        TGeometryBatch none;
        InitBatch(none);

        TGeometry mesh;
        mesh.vertices.resize(64, vertex(0, 0));
        mesh.vertices[0] = vertex(0, 0, 1, 0, 0);
        mesh.vertices[1] = vertex(30, 0, 1, 0, 0);
        mesh.vertices[2] = vertex(0, 30, 1, 0, 0);
        mesh.vertices[3] = vertex(34, 0, 0, 1, 0); // spans vertices 3..60: wider than a pool
        mesh.vertices[30] = vertex(64, 0, 0, 1, 0);
        mesh.vertices[60] = vertex(64, 30, 0, 1, 0);
        mesh.vertices[61] = vertex(0, 34, 0, 0, 1);
        mesh.vertices[62] = vertex(30, 34, 0, 0, 1);
        mesh.vertices[63] = vertex(0, 64, 0, 0, 1);
        // The last index is a partial triangle: the split must still end.
        mesh.indices = {0, 1, 2, 3, 30, 60, 61, 62, 63, 5};
        const TGeometryBatch batch = container.Load(mesh, GL_TRIANGLES, kDynamic, none);
        ASSERT_TRUE(IsValidBatch(batch));
        EXPECT_EQ(container.SizeOfIndices(batch), 9);
        container.Render(batch);
        EXPECT_EQ(t.pixel(3, 3), kRed);
        EXPECT_EQ(t.pixel(60, 3), kGreen);
        EXPECT_EQ(t.pixel(3, 40), kBlue);
        EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));

        // A triangle whose vertices lie further apart than 16-bit indices reach
        // is left out; the rest of the mesh is placed.
        TGeometry huge;
        huge.vertices.resize(70000, vertex(0, 0));
        huge.indices = {0, 1, 69999, 100, 101, 102};
        const TGeometryBatch h = container.Load(huge, GL_TRIANGLES, kDynamic, none);
        EXPECT_TRUE(IsValidBatch(h));
        EXPECT_EQ(container.SizeOfIndices(h), 3);

        for (int i = 0; i < container.Count(); ++i)
            if (container[i]->buffer) container[i]->buffer->release();
    });
}

TEST(GeometryContainerGLTest, ReleaseHandshakeWithTheRenderThread) {
    TGeometryContainer container;
    std::atomic<bool> ready{false}, stop{false};
    std::atomic<int> frames{0}, drawnWhileReleased{0};
    std::mutex pixelMutex;
    Rgba lastPixel;
    TGeometryBatch batch;
    InitBatch(batch);

    std::thread renderThread([&] {
        runGL([&](wctest::GLTestContext& t) {
            container.Init();
            ready = true;
            while (!stop) {
                {
                    std::lock_guard scene(SceneLock());
                    container.Frame();
                    glClear(GL_COLOR_BUFFER_BIT);
                    // The user interface may ask for the release at any moment
                    // (it does not take the scene lock): what must hold is that a
                    // draw started after the request draws nothing.
                    const bool pendingBeforeDraw = container.releasePending();
                    container.Render(batch);
                    const Rgba p = t.pixel(5, 5);
                    if (pendingBeforeDraw && p != kNone) ++drawnWhileReleased;
                    std::lock_guard lock(pixelMutex);
                    lastPixel = p;
                }
                ++frames;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    });
    auto pixel = [&] {
        std::lock_guard lock(pixelMutex);
        return lastPixel;
    };
    auto framesPass = [&](int n) {
        const int target = frames + n;
        return waitFor([&] { return frames >= target; });
    };

    // Every way out of the test (a failed assertion included) stops and joins
    // the render thread, after a release answered or given up.
    struct StopRenderThread {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~StopRenderThread() {
            stop = true;
            if (thread.joinable()) thread.join();
        }
    } stopper{stop, renderThread};

    ASSERT_TRUE(waitFor([&] { return ready.load(); }));
    TGeometry quad;
    addQuad(quad, 0, 0, 64, 64, 1, 0, 0);
    {
        std::lock_guard scene(SceneLock());
        TGeometryBatch none;
        InitBatch(none);
        batch = container.Load(quad, GL_TRIANGLES, kDynamic, none);
    }
    EXPECT_TRUE(waitFor([&] { return pixel() == kRed; }));

    // The user interface asks; the render thread drops the buffers and answers.
    EXPECT_TRUE(container.Release(wctest::waitBoundMs()));
    {
        std::lock_guard scene(SceneLock());
        EXPECT_EQ(container[0]->buffer, nullptr);
    }
    EXPECT_TRUE(framesPass(3));
    EXPECT_EQ(pixel(), kNone);
    EXPECT_EQ(drawnWhileReleased.load(), 0);

    container.ReleaseVEY();
    EXPECT_EQ(container.Count(), 0);
    EXPECT_EQ(container.SizeOfIndices(batch), 0);
    {
        std::lock_guard scene(SceneLock());
        TGeometryBatch none;
        InitBatch(none);
        for (auto& v : quad.vertices)
            v.color = {0, 0, 1, 1};
        batch = container.Load(quad, GL_TRIANGLES, kDynamic, none);
    }
    EXPECT_TRUE(framesPass(3));
    EXPECT_EQ(pixel(), kNone); // still released until CanBind
    container.CanBind();
    EXPECT_TRUE(waitFor([&] { return pixel() == kBlue; }));

    // Before the render thread ends, its buffers go the same way.
    EXPECT_TRUE(container.Release(wctest::waitBoundMs()));
}

TEST(GeometryContainerGLTest, BothGpuContextsDrawAtOnce) {
    GeometryContainers[0] = std::make_unique<TGeometryContainer>();
    GeometryContainers[1] = std::make_unique<TGeometryContainer>();
    std::atomic<int> initialised{0}, loaded{0};
    TGeometryBatch batches[2];
    TGeometry quad;
    addQuad(quad, 0, 0, 64, 64, 1, 1, 0);

    auto renderThread = [&](int gpu) {
        runGL([&](wctest::GLTestContext& t) {
            TGeometryContainer& container = *GeometryContainers[size_t(gpu)];
            container.Init();
            ++initialised;
            ASSERT_TRUE(waitFor([&] { return initialised >= 2; }));
            {
                std::lock_guard scene(SceneLock());
                TGeometryBatch none;
                InitBatch(none);
                batches[gpu] = container.Load(quad, GL_TRIANGLES, kDynamic, none);
            }
            ++loaded;
            ASSERT_TRUE(waitFor([&] { return loaded >= 2; }));
            for (int frame = 0; frame < 20; ++frame) {
                std::lock_guard scene(SceneLock());
                container.Frame();
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT);
                glPushMatrix();
                glTranslatef(float(gpu * 32), 0, 0); // context 1 draws shifted
                container.Render(batches[0]);        // context 0's batch serves both
                glPopMatrix();
                ASSERT_EQ(t.pixel(10, 10), gpu == 0 ? (Rgba{255, 255, 0, 255}) : kNone)
                    << gpu << " " << frame;
                ASSERT_EQ(t.pixel(40, 10), (Rgba{255, 255, 0, 255})) << gpu << " " << frame;
            }
            for (int i = 0; i < container.Count(); ++i)
                if (container[i]->buffer) container[i]->buffer->release();
        });
    };
    std::thread a(renderThread, 0), b(renderThread, 1);
    a.join();
    b.join();
    EXPECT_EQ(batches[0].beginbuffer, batches[1].beginbuffer);
    EXPECT_EQ(batches[0].indexEnd, batches[1].indexEnd);
    GeometryContainers[0].reset();
    GeometryContainers[1].reset();
}

TEST(GeometryContainerGLTest, ReleaseWithoutRenderThreadEndsAndTheNextFrameHonoursIt) {
    runGL([](wctest::GLTestContext& t) {
        TGeometryContainer container;
        container.Init();
        TGeometryBatch none;
        InitBatch(none);
        TGeometry quad;
        addQuad(quad, 0, 0, 64, 64, 1, 0, 0);
        const TGeometryBatch batch = container.Load(quad, GL_TRIANGLES, kDynamic, none);
        container.Render(batch);
        ASSERT_NE(container[0]->buffer, nullptr);
        // Nobody answers on this thread: the wait ends (even when asked for
        // "no limit") and the request stays raised.
        EXPECT_FALSE(container.Release(-1));
        EXPECT_FALSE(container.Release(20));
        EXPECT_TRUE(container.releasePending());
        EXPECT_NE(container[0]->buffer, nullptr);
        container.Frame();
        EXPECT_EQ(container[0]->buffer, nullptr);
        container.CanBind();
        container.Render(batch);
        EXPECT_EQ(t.pixel(5, 5), kRed);
        container.Frame();
        container.Release(0);
        container.Frame();
    });
}

TEST(GeometryContainerGLTest, ReleaseVEYKeepsTheBatchesOfSurvivingPools) {
    runGL([](wctest::GLTestContext& t) {
        TGeometryContainer container;
        container.Init();
        TGeometryBatch none;
        InitBatch(none);
        TGeometry red, blue, green;
        addQuad(red, 0, 0, 32, 64, 1, 0, 0);
        addQuad(blue, 32, 0, 64, 64, 0, 0, 1);
        addQuad(green, 0, 0, 64, 64, 0, 1, 0);
        // Pool 0 is a standard pool; pool 1 is smaller (made while the limits
        // were lower, as before the render thread's Init) and survives.
        const TGeometryBatch freedBatch = container.Load(red, GL_TRIANGLES, kDynamic, none);
        container.InitWithLimits(3000, 3000);
        const TGeometryBatch kept = container.Load(blue, GL_TRIANGLES, GL_STATIC_DRAW_ARB, none);
        container.Init();
        ASSERT_EQ(freedBatch.beginbuffer, 0u);
        ASSERT_EQ(kept.beginbuffer, 1u);
        container.ReleaseVEY();
        ASSERT_EQ(container.Count(), 2);
        EXPECT_EQ(container.SizeOfIndices(kept), 6);
        EXPECT_EQ(container.SizeOfIndices(freedBatch), 0);
        container.Render(freedBatch); // a freed pool draws nothing
        container.Render(kept);
        EXPECT_EQ(t.pixel(5, 5), kNone);
        EXPECT_EQ(t.pixel(60, 60), kBlue);
        // New meshes never land in the freed slot, and the survivor still updates.
        const TGeometryBatch added = container.Load(green, GL_TRIANGLES, kDynamic, none);
        EXPECT_EQ(added.beginbuffer, 2u);
        for (auto& v : blue.vertices)
            v.color = {1, 1, 1, 1};
        container.Update(kept, blue);
        container.Render(kept);
        EXPECT_EQ(t.pixel(60, 60), kWhite);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        container.Release(0);
        container.Frame();
    });
}
