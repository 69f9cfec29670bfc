#include "GeometryBuffer.h"

#include "GLExtensions.h"

#include <cstddef>

namespace {

constexpr GLsizei kStride = sizeof(TCustomVertex);

const GLvoid* byteOffset(size_t bytes) { return reinterpret_cast<const GLvoid*>(bytes); }

// A write of `count` elements at `begin` fits storage of `size` elements.
bool fits(Cardinal begin, Cardinal count, Cardinal size) {
    return uint64_t(begin) + uint64_t(count) <= uint64_t(size);
}

} // namespace

// ---- TIndexBuffer -------------------------------------------------------------

bool TIndexBuffer::load(const uint16_t* aIndices, Cardinal aIndicesSize, Cardinal /*aTypeGeometry*/,
                        Cardinal aTypeUpdate) {
    release(); // a second load must not orphan the first buffer's name
    GLuint id = 0;
    glext::glGenBuffersARB(1, &id);
    mId = id;
    glext::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, mId);
    glext::glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLsizeiptrARB(aIndicesSize) * 2, aIndices, aTypeUpdate);
    mSize = aIndicesSize;
    mTypeUpdate = aTypeUpdate;
    mDataSize = aIndices ? aIndicesSize : 0;
    return true;
}

bool TIndexBuffer::update(const uint16_t* data, Cardinal count, Cardinal aBeginIndex) {
    // OpenGL refuses a write past the storage; recording the larger extent
    // anyway would make a later draw read indices that were never written.
    if (!fits(aBeginIndex, count, mSize)) return false;
    bind();
    if (count > 0 && data)
        glext::glBufferSubDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLintptrARB(aBeginIndex) * 2,
                                  GLsizeiptrARB(count) * 2, data);
    if (aBeginIndex + count > mDataSize) mDataSize = aBeginIndex + count;
    return true;
}

void TIndexBuffer::read(uint16_t* data) const {
    if (!mId || !mDataSize) return;
    bind();
    glext::glGetBufferSubDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0, GLsizeiptrARB(mDataSize) * 2, data);
}

void TIndexBuffer::bind() const { glext::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, mId); }

void TIndexBuffer::release() {
    if (!mId) return;
    GLuint id = mId;
    glext::glDeleteBuffersARB(1, &id);
    mId = 0;
    mDataSize = 0;
    mSize = 0;
}

// ---- TVertexBuffer ------------------------------------------------------------

bool TVertexBuffer::load(const Single* aVertices, Cardinal aVerticesSize, Cardinal /*aTypeGeometry*/,
                         Cardinal aTypeUpdate, Cardinal aFloatPerVertex) {
    release();
    mFloatPerVertex = aFloatPerVertex;
    GLuint id = 0;
    glext::glGenBuffersARB(1, &id);
    mId = id;
    glext::glBindBufferARB(GL_ARRAY_BUFFER_ARB, mId);
    glext::glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(aVerticesSize) * mFloatPerVertex * sizeof(Single),
                           aVertices, aTypeUpdate);
    mSize = aVerticesSize;
    mTypeUpdate = aTypeUpdate;
    mDataSize = aVertices ? aVerticesSize : 0;
    return true;
}

bool TVertexBuffer::update(const Single* data, Cardinal count, Cardinal aBeginVertex) {
    if (!fits(aBeginVertex, count, mSize)) return false;
    bind();
    const GLsizeiptrARB vertexBytes = GLsizeiptrARB(mFloatPerVertex) * sizeof(Single);
    if (count > 0 && data)
        glext::glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, GLintptrARB(aBeginVertex) * vertexBytes,
                                  GLsizeiptrARB(count) * vertexBytes, data);
    if (aBeginVertex + count > mDataSize) mDataSize = aBeginVertex + count;
    return true;
}

void TVertexBuffer::read(Single* data) const {
    if (!mId || !mDataSize) return;
    bind();
    glext::glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0,
                                 GLsizeiptrARB(mDataSize) * mFloatPerVertex * sizeof(Single), data);
}

void TVertexBuffer::bind() const { glext::glBindBufferARB(GL_ARRAY_BUFFER_ARB, mId); }

void TVertexBuffer::release() {
    if (!mId) return;
    GLuint id = mId;
    glext::glDeleteBuffersARB(1, &id);
    mId = 0;
    mDataSize = 0;
    mSize = 0;
}

// ---- TGeometryBuffer ----------------------------------------------------------

TGeometryBuffer::TGeometryBuffer()
    : mIndexBuffer(std::make_unique<TIndexBuffer>()), mVertexBuffer(std::make_unique<TVertexBuffer>()) {}

TGeometryBuffer::~TGeometryBuffer() = default;

void TGeometryBuffer::allocate(Cardinal aVerticesSize, Cardinal aIndicesSize, Cardinal aTypeGeometry,
                               Cardinal aTypeUpdate) {
    mType = aTypeGeometry;
    mVertexBuffer->load(nullptr, aVerticesSize, getMode(), aTypeUpdate, getRealPerVertex());
    mIndexBuffer->load(nullptr, aIndicesSize, getMode(), aTypeUpdate);
}

bool TGeometryBuffer::load(const TSmallGeometry& aGeometry, Cardinal aTypeGeometry, Cardinal aTypeUpdate) {
    mType = aTypeGeometry;
    const bool indices = mIndexBuffer->load(aGeometry.indices.empty() ? nullptr : aGeometry.indices.data(),
                                            aGeometry.sizeOfIndices(), getMode(), aTypeUpdate);
    const bool vertices = mVertexBuffer->load(aGeometry.getRealPtr(), aGeometry.sizeOfVertices(), getMode(),
                                              aTypeUpdate, getRealPerVertex());
    return indices && vertices;
}

bool TGeometryBuffer::update(const TSmallGeometry& aGeometry, Cardinal aBeginIndex, Cardinal aBeginVertex) {
    const bool indices = mIndexBuffer->update(aGeometry.indices.empty() ? nullptr : aGeometry.indices.data(),
                                              aGeometry.sizeOfIndices(), aBeginIndex);
    const bool vertices = mVertexBuffer->update(aGeometry.getRealPtr(), aGeometry.sizeOfVertices(), aBeginVertex);
    return indices && vertices;
}

void TGeometryBuffer::bind() const {
    mIndexBuffer->bind();
    mVertexBuffer->bind();
}

void TGeometryBuffer::setPointers() const {
    glVertexPointer(3, GL_FLOAT, kStride, byteOffset(offsetof(TCustomVertex, position)));
    glNormalPointer(GL_FLOAT, kStride, byteOffset(offsetof(TCustomVertex, normal)));
    glext::glClientActiveTexture(GL_TEXTURE0);
    glTexCoordPointer(2, GL_FLOAT, kStride, byteOffset(offsetof(TCustomVertex, texCoord)));
    glext::glClientActiveTexture(GL_TEXTURE1);
    glTexCoordPointer(2, GL_FLOAT, kStride, byteOffset(offsetof(TCustomVertex, texCoord2)));
    glext::glClientActiveTexture(GL_TEXTURE2);
    glTexCoordPointer(2, GL_FLOAT, kStride, byteOffset(offsetof(TCustomVertex, texCoord)));
    glext::glClientActiveTexture(GL_TEXTURE0);
    glColorPointer(4, GL_FLOAT, kStride, byteOffset(offsetof(TCustomVertex, color)));
}

void TGeometryBuffer::render(Cardinal aBeginInd, Cardinal aEndInd, Cardinal aBeginVert, Cardinal aEndVert) const {
    if (aBeginInd >= aEndInd) return;
    bind();
    setPointers();
    glext::glDrawRangeElements(mType, aBeginVert, aEndVert, GLsizei(aEndInd - aBeginInd), GL_UNSIGNED_SHORT,
                               byteOffset(size_t(aBeginInd) * 2));
}

void TGeometryBuffer::render() const {
    const Cardinal vertices = mVertexBuffer->getSize();
    render(0, mIndexBuffer->getSize(), 0, vertices > 0 ? vertices - 1 : 0);
}

void TGeometryBuffer::renderIndex(Cardinal aBeginInd, Cardinal aEndInd) const {
    if (aBeginInd >= aEndInd) return;
    bind();
    setPointers();
    glDrawElements(mType, GLsizei(aEndInd - aBeginInd), GL_UNSIGNED_SHORT, byteOffset(size_t(aBeginInd) * 2));
}

void TGeometryBuffer::release() {
    mIndexBuffer->release();
    mVertexBuffer->release();
}

void TGeometryBuffer::freeData() {
    mIndexBuffer->freeData();
    mVertexBuffer->freeData();
}

bool TGeometryBuffer::isValid() const { return mIndexBuffer->isValid() && mVertexBuffer->isValid(); }

void EnableGeometryClientArrays() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2}) {
        glext::glClientActiveTexture(unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glext::glClientActiveTexture(GL_TEXTURE0);
}
