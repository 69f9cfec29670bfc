/*
 * Keeps 16-bit indices and interleaved vertices in a pair of OpenGL buffer objects and draws from
 * them. The shared template does the storage work on its target; the index and vertex classes only
 * supply the element size, and the pair forwards each operation to both. Storage must be created
 * by allocate or load before update can succeed, since a write is checked against the allocated
 * count. Drawing binds both buffers, points the client arrays into the vertex buffer and then
 * issues the indexed call.
 */
#include "GeometryBuffer.h"

#include "GLExtensions.h"
#include "GLObjectLife.h"

#include <cstddef>

namespace {

// Byte step between vertices for the pointer calls. Storage is sized separately, from
// getRealPerVertex() Singles per vertex, so a change to TCustomVertex must keep both in agreement.
constexpr GLsizei kStride = sizeof(TCustomVertex);

// While a buffer is bound, OpenGL reads the pointer argument as a byte offset into it, hence the
// cast from a number.
const GLvoid* byteOffset(size_t bytes) {
    return reinterpret_cast<const GLvoid*>(bytes);
}

// A write of `count` elements at `begin` fits storage of `size` elements.
bool fits(Cardinal begin, Cardinal count, Cardinal size) {
    // Summed in 64 bits because a 32-bit sum could wrap: begin 4294967295 plus count 2 would give
    // 1 and pass.
    return uint64_t(begin) + uint64_t(count) <= uint64_t(size);
}

} // namespace

// ---- TBufferObject -------------------------------------------------------------

template <Cardinal Target>
bool TBufferObject<Target>::loadStorage(const void* data, Cardinal count, size_t elementBytes,
                                        Cardinal usage) {
    release();
    GLuint id = 0;
    glext::glGenBuffersARB(1, &id);
    mId = id;
    bind();
    glext::glBufferDataARB(Target, GLsizeiptrARB(count) * GLsizeiptrARB(elementBytes), data, usage);
    mSize = count;
    mTypeUpdate = usage;
    // Null data reserves storage with undefined contents, so none of it counts as filled.
    mDataSize = data ? count : 0;
    return true;
}

template <Cardinal Target>
bool TBufferObject<Target>::updateRange(const void* data, Cardinal count, Cardinal begin,
                                        size_t elementBytes) {
    // OpenGL refuses a write past the storage; recording the larger extent
    // anyway would make a later draw read elements that were never written.
    if (!fits(begin, count, mSize)) return false;
    bind();
    if (count > 0 && data)
        glext::glBufferSubDataARB(Target, GLintptrARB(begin) * GLintptrARB(elementBytes),
                                  GLsizeiptrARB(count) * GLsizeiptrARB(elementBytes), data);
    // The filled extent only grows here: with 50 filled, writing 10 at 20 leaves 50, while 10 at
    // 45 makes it 55. The sum cannot wrap, as fits() has already bounded it by mSize.
    if (begin + count > mDataSize) mDataSize = begin + count;
    return true;
}

template <Cardinal Target> void TBufferObject<Target>::readBack(void* data, size_t elementBytes) const {
    // The caller's array must have room for mDataSize elements; after freeData that is zero and
    // nothing is copied.
    if (!mId || !mDataSize) return;
    bind();
    glext::glGetBufferSubDataARB(Target, 0, GLsizeiptrARB(mDataSize) * GLsizeiptrARB(elementBytes), data);
}

template <Cardinal Target> void TBufferObject<Target>::bind() const {
    glext::glBindBufferARB(Target, mId);
}

template <Cardinal Target> void TBufferObject<Target>::release() {
    if (!mId) return;
    GLuint id = mId;
    // The delete call is skipped when names go with their context, yet the fields below are still
    // cleared, so isValid() turns false either way.
    if (!wc::gl::GLObjectsDieWithContext()) glext::glDeleteBuffersARB(1, &id);
    mId = 0;
    mDataSize = 0;
    mSize = 0;
}

// The template's members are defined in this source file, so other files link against these two
// instantiations; another target needs its own line.
template class TBufferObject<GL_ELEMENT_ARRAY_BUFFER_ARB>;
template class TBufferObject<GL_ARRAY_BUFFER_ARB>;

// ---- TIndexBuffer -------------------------------------------------------------

bool TIndexBuffer::load(const uint16_t* aIndices, Cardinal aIndicesSize, Cardinal /*aTypeGeometry*/,
                        Cardinal aTypeUpdate) {
    return loadStorage(aIndices, aIndicesSize, sizeof(uint16_t), aTypeUpdate);
}

bool TIndexBuffer::update(const uint16_t* data, Cardinal count, Cardinal aBeginIndex) {
    return updateRange(data, count, aBeginIndex, sizeof(uint16_t));
}

void TIndexBuffer::read(uint16_t* data) const {
    readBack(data, sizeof(uint16_t));
}

// ---- TVertexBuffer ------------------------------------------------------------

bool TVertexBuffer::load(const Single* aVertices, Cardinal aVerticesSize, Cardinal /*aTypeGeometry*/,
                         Cardinal aTypeUpdate, Cardinal aFloatPerVertex) {
    // Must precede vertexBytes(), which multiplies by this field; later updates and reads use the
    // same size.
    mFloatPerVertex = aFloatPerVertex;
    return loadStorage(aVertices, aVerticesSize, vertexBytes(), aTypeUpdate);
}

bool TVertexBuffer::update(const Single* data, Cardinal count, Cardinal aBeginVertex) {
    return updateRange(data, count, aBeginVertex, vertexBytes());
}

void TVertexBuffer::read(Single* data) const {
    readBack(data, vertexBytes());
}

// ---- TGeometryBuffer ----------------------------------------------------------

TGeometryBuffer::TGeometryBuffer()
    : mIndexBuffer(std::make_unique<TIndexBuffer>()), mVertexBuffer(std::make_unique<TVertexBuffer>()) {}

TGeometryBuffer::~TGeometryBuffer() = default;

void TGeometryBuffer::allocate(Cardinal aVerticesSize, Cardinal aIndicesSize, Cardinal aTypeGeometry,
                               Cardinal aTypeUpdate) {
    // Draws take their primitive mode from mType; the getMode() value passed below lands in a
    // parameter that load ignores.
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
    const bool vertices =
        mVertexBuffer->update(aGeometry.getRealPtr(), aGeometry.sizeOfVertices(), aBeginVertex);
    // Both writes have been attempted by now, so false can still mean that one of the buffers was
    // changed.
    return indices && vertices;
}

void TGeometryBuffer::bind() const {
    mIndexBuffer->bind();
    mVertexBuffer->bind();
}

// Each pointer call captures the array buffer bound at that moment, so bind() has to come first.
// Unit 2 reuses the first texture coordinates, and unit 0 is selected again at the end.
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

void TGeometryBuffer::render(Cardinal aBeginInd, Cardinal aEndInd, Cardinal aBeginVert,
                             Cardinal aEndVert) const {
    if (aBeginInd >= aEndInd) return;
    bind();
    setPointers();
    // The index end is exclusive but the vertex end inclusive. Each index takes two bytes, so [6,
    // 12) draws six indices starting at byte 12.
    glext::glDrawRangeElements(mType, aBeginVert, aEndVert, GLsizei(aEndInd - aBeginInd), GL_UNSIGNED_SHORT,
                               byteOffset(size_t(aBeginInd) * 2));
}

void TGeometryBuffer::render() const {
    const Cardinal vertices = mVertexBuffer->getSize();
    // The inclusive last vertex is count minus one; the test keeps an empty buffer from wrapping
    // the unsigned subtraction.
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

// Forgets only the filled extents: names and storage stay, and render() without arguments draws
// nothing until new data is written.
void TGeometryBuffer::freeData() {
    mIndexBuffer->freeData();
    mVertexBuffer->freeData();
}

bool TGeometryBuffer::isValid() const {
    return mIndexBuffer->isValid() && mVertexBuffer->isValid();
}

void EnableGeometryClientArrays() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // Texture coordinate arrays are enabled per client unit, so each unit is selected in turn.
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2}) {
        glext::glClientActiveTexture(unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glext::glClientActiveTexture(GL_TEXTURE0);
}
