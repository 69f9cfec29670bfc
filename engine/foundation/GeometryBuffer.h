#pragma once
// Thin classes over OpenGL buffer objects: 16-bit index buffers, interleaved
// TCustomVertex vertex buffers, and the pair of them that sets the vertex-array
// pointers and issues the draws.
//
// Thread contract: every operation runs on the render thread whose context is
// current and on which LoadGLExtensions ran; nothing here takes a lock. A
// buffer exists in a "not created" state (mId 0) until `load` or `allocate`,
// and its OpenGL name is deleted only by `release`, on that thread, before the
// object is freed.

#include "Geometry.h"
#include "SimpleTypes.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <cstdint>
#include <memory>

// What an index buffer and a vertex buffer share: the OpenGL name, the
// allocated and the filled extent (counted in elements of the subclass), the
// usage hint, and the storage operations on the buffer's target.
template <Cardinal Target> class TBufferObject {
public:
    Cardinal mId = 0;         // OpenGL buffer name; 0 = none
    Cardinal mSize = 0;       // allocated count of elements
    Cardinal mTypeUpdate = 0; // usage hint of the storage
    Cardinal mDataSize = 0;   // count of elements holding data

    // Binds mId to the buffer's target.
    void bind() const;
    // Deletes the OpenGL buffer (when there is one); sizes back to 0.
    void release();
    void freeData() { mDataSize = 0; }
    bool isValid() const { return mId != 0; }
    Cardinal getSize() const { return mDataSize; }
    Cardinal getAllocatedSize() const { return mSize; }

protected:
    // New storage for `count` elements, filled from `data` when given (nullptr:
    // no data, getSize stays 0). An earlier buffer is released first, so a
    // second load does not orphan the first buffer's name.
    bool loadStorage(const void* data, Cardinal count, size_t elementBytes, Cardinal usage);
    // Replaces `count` elements from `begin` on. A write that does not fit the
    // storage is refused: false, and neither the data nor getSize change.
    bool updateRange(const void* data, Cardinal count, Cardinal begin, size_t elementBytes);
    // Copies the getSize() elements back into `data`.
    void readBack(void* data, size_t elementBytes) const;
};

// 16-bit indices, on the element-array target.
class TIndexBuffer : public TBufferObject<GL_ELEMENT_ARRAY_BUFFER_ARB> {
public:
    // Storage for aIndicesSize indices, filled from aIndices when given.
    bool load(const uint16_t* aIndices, Cardinal aIndicesSize, Cardinal aTypeGeometry, Cardinal aTypeUpdate);
    // Replaces `count` indices from aBeginIndex on; false (nothing changed)
    // when the write does not fit the storage.
    bool update(const uint16_t* data, Cardinal count, Cardinal aBeginIndex);
    void read(uint16_t* data) const;
};

// Interleaved vertices of mFloatPerVertex Singles, on the array target.
class TVertexBuffer : public TBufferObject<GL_ARRAY_BUFFER_ARB> {
public:
    Cardinal mTypeGeometry = 0;    // not used by the operations here
    Cardinal mFloatPerVertex = 14; // Singles per vertex (TCustomVertex)

    // Stores aFloatPerVertex, then as TIndexBuffer::load counting vertices.
    bool load(const Single* aVertices, Cardinal aVerticesSize, Cardinal aTypeGeometry, Cardinal aTypeUpdate,
              Cardinal aFloatPerVertex);
    // As TIndexBuffer::update, counting vertices.
    bool update(const Single* data, Cardinal count, Cardinal aBeginVertex);
    void read(Single* data) const;
    Cardinal getTypeOfUpdate() const { return mTypeUpdate; }

private:
    size_t vertexBytes() const { return size_t(mFloatPerVertex) * sizeof(Single); }
};

class TGeometryBuffer {
public:
    TGeometryBuffer();
    ~TGeometryBuffer();

    std::unique_ptr<TIndexBuffer> mIndexBuffer;
    std::unique_ptr<TVertexBuffer> mVertexBuffer;
    Cardinal mType = 0; // primitive mode of the draws (GL_TRIANGLES, GL_TRIANGLE_STRIP …)

    // Empty storage for the given counts, both with usage aTypeUpdate.
    void allocate(Cardinal aVerticesSize, Cardinal aIndicesSize, Cardinal aTypeGeometry,
                  Cardinal aTypeUpdate);
    bool load(const TSmallGeometry& aGeometry, Cardinal aTypeGeometry, Cardinal aTypeUpdate);
    // Writes the mesh's indices at aBeginIndex and its vertices at aBeginVertex;
    // true when both writes were accepted.
    bool update(const TSmallGeometry& aGeometry, Cardinal aBeginIndex, Cardinal aBeginVertex);
    void bind() const;
    // Points the enabled client arrays into the bound vertex buffer.
    void setPointers() const;
    // Ranged indexed draw of indices [aBeginInd, aEndInd) over vertices
    // aBeginVert..aEndVert; nothing (not even a bind) when aBeginInd >= aEndInd.
    void render(Cardinal aBeginInd, Cardinal aEndInd, Cardinal aBeginVert, Cardinal aEndVert) const;
    // Every index holding data, over every vertex holding data.
    void render() const;
    // Plain indexed draw of indices [aBeginInd, aEndInd).
    void renderIndex(Cardinal aBeginInd, Cardinal aEndInd) const;
    void release();
    void freeData();
    bool isValid() const;
    Cardinal sizeOfVertices() const { return mVertexBuffer->getSize(); }
    Cardinal sizeOfIndices() const { return mIndexBuffer->getSize(); }
    Cardinal sizeOfAllocatedVertices() const { return mVertexBuffer->getAllocatedSize(); }
    Cardinal sizeOfAllocatedIndices() const { return mIndexBuffer->getAllocatedSize(); }
    Cardinal getTypeOfGeomtery() const { return mType; }
    Cardinal getTypeOfUpdate() const { return mVertexBuffer->getTypeOfUpdate(); }
    static constexpr Cardinal getMode() { return 1; }
    static constexpr Cardinal getRealPerVertex() { return 14; }
};

// Enables the client arrays the geometry buffers point into (vertex, colour,
// texture coordinates of units 0 to 2); a render thread calls it once when it
// sets up its context.
void EnableGeometryClientArrays();
