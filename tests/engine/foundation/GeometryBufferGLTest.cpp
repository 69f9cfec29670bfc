// Buffer objects: sizes after load and update, refused writes, read-back and
// indexed draws of interleaved vertices checked pixel by pixel.
#include "FoundationGLTestUtil.h"
#include "GeometryBatch.h"
#include "GeometryBuffer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using glfixture::runGL;
using glfixture::vertex;
using wctest::Rgba;

// Exercises buffer objects on a live GL context, which runGL hands to each lambda; the batch test
// alone works on plain data without one. Index and vertex buffers are loaded, updated and read
// back, so their sizes and contents can be compared directly. The combined geometry buffer is
// judged by what it draws, with single pixels read from areas that each mesh should cover or leave
// clear. Buffers are released before their lambda returns, and GL's error state is checked after
// the main steps.
TEST(GeometryBatchTest, ValidOnlyWithMoreThanOneIndex) {
    TGeometryBatch batch;
    // Set before InitBatch, so the check below can tell a field left alone from one that was
    // reset.
    batch.endBuffer = 7;
    InitBatch(batch);
    EXPECT_FALSE(IsValidBatch(batch));
    EXPECT_EQ(batch.indexBegin, 10000u);
    EXPECT_EQ(batch.endBuffer, 7u); // untouched
    // indexEnd is inclusive: 0 to 2 names three indices, while 0 to 0 names a single one and is
    // rejected.
    batch.indexBegin = 0;
    batch.indexEnd = 2;
    EXPECT_TRUE(IsValidBatch(batch));
    batch.indexEnd = 0;
    EXPECT_FALSE(IsValidBatch(batch));
}

TEST(GeometryBufferGLTest, SizesFollowAcceptedWritesOnly) {
    runGL([](wctest::GLTestContext& t) {
        TIndexBuffer never;
        never.release(); // never loaded: nothing happens
        EXPECT_FALSE(never.isValid());

        TIndexBuffer indices;
        // Null data reserves room for 20 indices without filling any, hence allocated 20 but size
        // 0.
        ASSERT_TRUE(indices.load(nullptr, 20, GL_TRIANGLES, GL_DYNAMIC_DRAW_ARB));
        EXPECT_TRUE(indices.isValid());
        EXPECT_EQ(indices.getAllocatedSize(), 20u);
        EXPECT_EQ(indices.getSize(), 0u);
        const std::vector<uint16_t> ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        // Arguments are count, then offset. The size becomes the end of the write, 5 + 10 = 15,
        // although entries 0 to 4 were never written.
        EXPECT_TRUE(indices.update(ten.data(), 10, 5));
        EXPECT_EQ(indices.getSize(), 15u);

        // Writes that do not fit are refused and leave data and size alone.
        const std::vector<uint16_t> many(21, 77);
        EXPECT_FALSE(indices.update(many.data(), 21, 0));
        EXPECT_FALSE(indices.update(ten.data(), 10, 11)); // 11 + 10 > 20
        EXPECT_EQ(indices.getSize(), 15u);
        std::vector<uint16_t> back(15, 0xFFFF);
        indices.read(back.data());
        // Only entries 5 to 14 have known contents. Had the write at offset 11 gone through even
        // in part, entry 11 would hold 0 instead of 6.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(back[size_t(5 + i)], uint16_t(i)) << i;
        EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));

        TVertexBuffer vertices;
        std::vector<TCustomVertex> three = {vertex(1, 2), vertex(3, 4), vertex(5, 6, 0.5f)};
        ASSERT_TRUE(vertices.load(&three[0].position.x, 3, GL_TRIANGLES, GL_STATIC_DRAW_ARB, 14));
        EXPECT_EQ(vertices.getSize(), 3u);
        EXPECT_EQ(vertices.getTypeOfUpdate(), unsigned(GL_STATIC_DRAW_ARB));
        // Refused because 2 + 2 = 4 exceeds the three vertices allocated.
        EXPECT_FALSE(vertices.update(&three[0].position.x, 2, 2));
        std::vector<TCustomVertex> out(3);
        vertices.read(&out[0].position.x);
        EXPECT_EQ(out[2].position.x, 5.0f);
        // A colour is compared too, which shows that whole interleaved vertices come back and not
        // just positions.
        EXPECT_EQ(out[2].color.x, 0.5f);

        vertices.release();
        vertices.release(); // second release is harmless
        EXPECT_FALSE(vertices.isValid());
        EXPECT_EQ(vertices.getAllocatedSize(), 0u);
        indices.release();
        EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
    });
}

TEST(GeometryBufferGLTest, DrawsInterleavedVerticesWithColours) {
    runGL([](wctest::GLTestContext& t) {
        // Two quads: red on the left half, blue on the right half.
        TSmallGeometry mesh;
        // The quads meet at x = 32 but share no vertices: a shared corner could carry only one
        // colour, and red would blend into blue.
        mesh.vertices = {vertex(0, 0, 1, 0, 0),   vertex(32, 0, 1, 0, 0), vertex(32, 64, 1, 0, 0),
                         vertex(0, 64, 1, 0, 0),  vertex(32, 0, 0, 0, 1), vertex(64, 0, 0, 0, 1),
                         vertex(64, 64, 0, 0, 1), vertex(32, 64, 0, 0, 1)};
        mesh.indices = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
        TGeometryBuffer buffer;
        ASSERT_TRUE(buffer.load(mesh, GL_TRIANGLES, GL_STATIC_DRAW_ARB));
        EXPECT_TRUE(buffer.isValid());
        EXPECT_EQ(buffer.sizeOfIndices(), 12u);
        EXPECT_EQ(buffer.sizeOfVertices(), 8u);

        buffer.render();
        EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
        EXPECT_EQ(t.pixel(5, 5), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(t.pixel(60, 60), (Rgba{0, 0, 255, 255}));

        // Only the second quad, through the ranged and the plain draw.
        glClear(GL_COLOR_BUFFER_BIT);
        // The index range excludes its end, 6 to 11 here, while the vertex range 4 to 7 includes
        // it.
        buffer.render(6, 12, 4, 7);
        EXPECT_EQ(t.pixel(5, 5), (Rgba{0, 0, 0, 0}));
        EXPECT_EQ(t.pixel(60, 5), (Rgba{0, 0, 255, 255}));
        glClear(GL_COLOR_BUFFER_BIT);
        // Indices 0 to 5 belong to the first quad, so now the left half is red and the right half
        // stays clear.
        buffer.renderIndex(0, 6);
        EXPECT_EQ(t.pixel(5, 5), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(t.pixel(60, 5), (Rgba{0, 0, 0, 0}));

        // An empty range draws nothing and binds nothing.
        glClear(GL_COLOR_BUFFER_BIT);
        // Unbound first, otherwise bindings left by the earlier draws would look like the work of
        // the empty one.
        glext::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        glext::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        buffer.render(3, 3, 0, 7);
        GLint boundElements = -1, boundArray = -1;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB, &boundElements);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &boundArray);
        EXPECT_EQ(boundElements, 0);
        EXPECT_EQ(boundArray, 0);
        EXPECT_EQ(t.pixel(5, 5), (Rgba{0, 0, 0, 0}));

        // Rewriting the colours of the first quad through update.
        for (int i = 0; i < 4; ++i)
            mesh.vertices[size_t(i)].color = {0, 1, 0, 1};
        EXPECT_TRUE(buffer.update(mesh, 0, 0));
        glClear(GL_COLOR_BUFFER_BIT);
        buffer.render();
        EXPECT_EQ(t.pixel(5, 5), (Rgba{0, 255, 0, 255}));
        buffer.release();
        EXPECT_FALSE(buffer.isValid());
        EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
    });
}

TEST(GeometryBufferGLTest, AllocateThenUpdateFillsEmptyStorage) {
    runGL([](wctest::GLTestContext& t) {
        TGeometryBuffer buffer;
        // Takes the vertex count before the index count, whereas update takes the index offset
        // before the vertex offset.
        buffer.allocate(100, 300, GL_TRIANGLES, GL_DYNAMIC_DRAW_ARB);
        EXPECT_EQ(buffer.sizeOfAllocatedVertices(), 100u);
        EXPECT_EQ(buffer.sizeOfAllocatedIndices(), 300u);
        EXPECT_EQ(buffer.sizeOfVertices(), 0u);
        EXPECT_EQ(buffer.getTypeOfGeomtery(), unsigned(GL_TRIANGLES));
        EXPECT_EQ(buffer.getTypeOfUpdate(), unsigned(GL_DYNAMIC_DRAW_ARB));

        TSmallGeometry tri;
        tri.vertices = {vertex(0, 0, 1, 1, 0), vertex(64, 0, 1, 1, 0), vertex(0, 64, 1, 1, 0)};
        tri.indices = {10, 11, 12}; // placed at vertex 10
        // Sizes again follow the end of the write: 10 + 3 = 13 vertices and 3 + 3 = 6 indices.
        EXPECT_TRUE(buffer.update(tri, 3, 10));
        EXPECT_EQ(buffer.sizeOfVertices(), 13u);
        EXPECT_EQ(buffer.sizeOfIndices(), 6u);
        buffer.render(3, 6, 10, 12);
        EXPECT_EQ(t.pixel(2, 2), (Rgba{255, 255, 0, 255}));
        // Outside the triangle, whose slanted edge runs along x + y = 64.
        EXPECT_EQ(t.pixel(60, 60), (Rgba{0, 0, 0, 0}));
        // Resets the used size but keeps the allocation; release is what gives up the storage.
        buffer.freeData();
        EXPECT_EQ(buffer.sizeOfVertices(), 0u);
        EXPECT_EQ(buffer.sizeOfAllocatedVertices(), 100u);
        buffer.release();
        EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
    });
}

TEST(GeometryBufferGLTest, EntryPointsArePerThread) {
    runGL([](wctest::GLTestContext&) {
        EXPECT_TRUE(GLExtensionsLoaded());
        EXPECT_NE(glext::glBindBufferARB, nullptr);
        EXPECT_NE(glext::glCreateShaderObjectARB, nullptr);
        // Starts as true so that the check passes only if the thread really stored false.
        bool otherLoaded = true;
        std::thread([&] { otherLoaded = GLExtensionsLoaded() || glext::glBindBufferARB != nullptr; }).join();
        EXPECT_FALSE(otherLoaded); // another render thread resolves its own
    });
}
