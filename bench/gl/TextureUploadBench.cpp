// Uploading a 4096 x 4096 RGBA picture through TTexture against a bare
// glTexImage2D of the same pixels on the same context (Mesa llvmpipe, headless
// EGL). Two pairs: into an existing texture (TTexture::update against
// glTexImage2D over the same name), and a fresh texture each time
// (TTexture::allocate + update + deallocate against glGenTextures +
// glTexImage2D + glDeleteTextures). Prints the ratios.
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

constexpr Cardinal kSize = 4096;

std::vector<uint8_t>& pixels() {
    static std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(size_t(kSize) * kSize * 4);
        uint32_t noise = 12345u;
        for (uint8_t& c : b) {
            noise = noise * 1664525u + 1013904223u;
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
    tex.allocate(kSize, kSize, 4, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, GL_RGBA, false, 0);
    const std::vector<uint8_t>& data = pixels();
    for (auto _ : state) {
        if (!tex.update(pictureId(), data.data(), data.size())) state.SkipWithError("upload failed");
        glFinish();
    }
    tex.deallocate();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_BareTexImage2D(benchmark::State& state) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::vector<uint8_t>& data = pixels();
    for (auto _ : state) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        glFinish();
    }
    glDeleteTextures(1, &id);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_TTextureAllocateAndUpdate(benchmark::State& state) {
    const std::vector<uint8_t>& data = pixels();
    for (auto _ : state) {
        TTexture tex;
        tex.allocate(kSize, kSize, 4, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, GL_RGBA, false, 0);
        if (!tex.update(pictureId(), data.data(), data.size())) state.SkipWithError("upload failed");
        glFinish();
        tex.deallocate();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_BareGenAndTexImage2D(benchmark::State& state) {
    const std::vector<uint8_t>& data = pixels();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (auto _ : state) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        glFinish();
        glDeleteTextures(1, &id);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

BENCHMARK(BM_TTextureUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareTexImage2D)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TTextureAllocateAndUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareGenAndTexImage2D)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    wc::gl::GLContext context;
    QString why;
    if (!context.create(0, 0, &why)) {
        std::fprintf(stderr, "no headless OpenGL context: %s\n", qPrintable(why));
        return 1;
    }
    LoadGLExtensions();
    pixels();
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_TTextureUpdate", "BM_BareTexImage2D", "TTexture::update / bare glTexImage2D (existing texture)");
    reporter.printRatio("BM_TTextureAllocateAndUpdate", "BM_BareGenAndTexImage2D",
                        "TTexture allocate+update / bare glGenTextures+glTexImage2D (fresh texture)");
    context.destroy();
    return 0;
}
