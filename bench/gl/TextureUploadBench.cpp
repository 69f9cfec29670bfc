// Uploading a 4096 x 4096 RGBA picture through TTexture against bare OpenGL
// doing the same on the same context (Mesa llvmpipe, headless EGL). Two
// pairs: into an existing texture (TTexture::update against a bare
// glTexSubImage2D into a texture with the same levels), and a fresh texture
// each time (TTexture::allocate + update + deallocate against glGenTextures,
// the same mip chain reserved level by level, glTexSubImage2D and
// glDeleteTextures). Each runs five times; the ratios use the medians.
#include "GLContext.h"
#include "GLExtensions.h"
#include "Texture.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// One picture is 4096 * 4096 * 4 = 67,108,864 bytes (64 MiB). A power of two halves evenly at each
// mip level, down to 1 x 1 at level 12.
constexpr Cardinal kSize = 4096;

// The lambda runs on the first call only, so all four benchmarks upload the same bytes and none
// spends its timed loop generating them.
std::vector<uint8_t>& pixels() {
    static std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(size_t(kSize) * kSize * 4);
        uint32_t noise = 12345u;
        for (uint8_t& c : b) {
            noise = noise * 1664525u + 1013904223u;
            // The generator wraps modulo 2^32, which leaves its low bits with short periods, so
            // the top byte is taken.
            c = uint8_t(noise >> 24);
        }
        return b;
    }();
    return bytes;
}

TID pictureId() {
    TID id;
    id.ID = 1;
    id.group = 1;
    return id;
}

void BM_TTextureUpdate(benchmark::State& state) {
    TTexture tex;
    // Storage is reserved before the loop, so an iteration times the upload alone.
    tex.allocate(kSize, kSize, 4, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, GL_RGBA, false,
                 0);
    const std::vector<uint8_t>& data = pixels();
    for (auto _ : state) {
        if (!tex.update(pictureId(), data.data(), data.size())) state.SkipWithError("upload failed");
        // GL may queue or defer work; waiting here charges each iteration with its own upload. The
        // bare peers wait at the same point.
        glFinish();
    }
    tex.deallocate();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

// A texture with level storage as TTexture::allocate reserves it: the whole
// mip chain, no data.
GLuint bareChainTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint levels = GLint(TTexture::chainLevels(kSize, kSize));
    // The parameter is the index of the last level, not a count: 13 levels give 12.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    // Null data reserves a level without filling it. The shift gives 4096, 2048 and so on; level
    // 12 is 4096 >> 12 = 1.
    for (GLint i = 0; i < levels; ++i)
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA, GLsizei(kSize >> i), GLsizei(kSize >> i), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    // The texture stays bound on return, and BM_BareChainAndTexSubImage2D uploads into it without
    // binding again.
    return id;
}

void BM_BareTexSubImage2D(benchmark::State& state) {
    const GLuint id = bareChainTexture();
    // A row is 4096 * 4 = 16384 bytes, already a multiple of 4, so the rows are read tightly
    // packed here as under GL's default alignment of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::vector<uint8_t>& data = pixels();
    for (auto _ : state) {
        glBindTexture(GL_TEXTURE_2D, id);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        glFinish();
    }
    glDeleteTextures(1, &id);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_TTextureAllocateAndUpdate(benchmark::State& state) {
    const std::vector<uint8_t>& data = pixels();
    for (auto _ : state) {
        TTexture tex;
        tex.allocate(kSize, kSize, 4, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, GL_RGBA,
                     false, 0);
        // SkipWithError does not leave the loop body, so the texture is still deallocated in an
        // iteration that fails.
        if (!tex.update(pictureId(), data.data(), data.size())) state.SkipWithError("upload failed");
        glFinish();
        tex.deallocate();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_BareChainAndTexSubImage2D(benchmark::State& state) {
    const std::vector<uint8_t>& data = pixels();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (auto _ : state) {
        GLuint id = bareChainTexture();
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        glFinish();
        // Deletion is inside the timed loop, matching the deallocate call of the TTexture side.
        glDeleteTextures(1, &id);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

// Wall-clock time includes what the thread spends blocked in glFinish, which its own CPU time
// would miss.
BENCHMARK(BM_TTextureUpdate)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_BareTexSubImage2D)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_TTextureAllocateAndUpdate)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_BareChainAndTexSubImage2D)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime()
    ->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    wc::gl::GLContext context;
    QString why;
    if (!context.create(0, 0, &why)) {
        std::fprintf(stderr, "no headless OpenGL context: %s\n", qPrintable(why));
        return 1;
    }
    LoadGLExtensions();
    // Fills the shared picture before any benchmark starts.
    pixels();
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_TTextureUpdate", "BM_BareTexSubImage2D",
                        "TTexture::update / bare glTexSubImage2D (existing texture)");
    reporter.printRatio("BM_TTextureAllocateAndUpdate", "BM_BareChainAndTexSubImage2D",
                        "TTexture allocate+update / bare mip chain + glTexSubImage2D (fresh texture)");
    // The context goes last, since the benchmarks create and delete their textures on it.
    context.destroy();
    return 0;
}
