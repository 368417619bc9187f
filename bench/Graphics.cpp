// Image loading and the CPU side of rendering against the raw operations
// beneath them: packing a 256 x 256 32-bit image into tiles against a plain
// copy of its bytes, reading a run-length TGA of that size, and two techniques
// begun with saving on and ended around each draw, as a frame does.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "Library/Base/Singleton.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/TGALoader.h"
#include "Library/Graphics/Techniques.h"
#include "Library/Graphics/TextureUtil.h"
#include "tests/support/TempDisc.h"
#include "tools/writers/TgaFile.h"

namespace {

constexpr int SIDE = 256;

// Horizontal bands with some noise: runs for the encoder, literals between them.
std::vector<uint32_t> Picture() {
    std::vector<uint32_t> pixels(SIDE * SIDE);
    uint32_t state = 12345;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            state = state * 1103515245u + 12345u;
            const uint32_t band = 0xFF000000u | static_cast<uint32_t>((y / 16) * 0x101010);
            pixels[static_cast<size_t>(y * SIDE + x)] = (state >> 16) % 7 == 0 ? band ^ (state & 0xFF) : band;
        }
    }
    return pixels;
}

struct BenchDisc {
    BenchDisc() {
        HostSetReportEcho(false);
        disc.Write("picture.tga", TgaFile::TrueColor(SIDE, SIDE, Picture(), 32, false, true).Build());
    }
    TempDisc disc;
};

BenchDisc& Disc() {
    static BenchDisc disc;
    disc.disc.Use();
    return disc;
}

void MakeImage(Image& image) {
    image.Create(SIDE, SIDE, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    const std::vector<uint32_t> pixels = Picture();
    std::memcpy(image.GetPixels(), pixels.data(), pixels.size() * 4);
}

void BM_PackRGB8(benchmark::State& state) {
    Image source;
    MakeImage(source);
    Image dest;
    dest.Create(SIDE, SIDE, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    for (auto _ : state) {
        dest.SetPacked(false);
        TextureUtil::PackRGB8(&source, &dest);
        benchmark::DoNotOptimize(dest.GetPixels()[SIDE * SIDE * 4 - 1]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * SIDE * SIDE * 4);
}

void BM_RawImageMemcpy(benchmark::State& state) {
    Image source;
    MakeImage(source);
    std::vector<unsigned char> dest(SIDE * SIDE * 4);
    for (auto _ : state) {
        std::memcpy(dest.data(), source.GetPixels(), dest.size());
        benchmark::DoNotOptimize(dest[dest.size() - 1]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * SIDE * SIDE * 4);
}

void BM_ReadRunLengthTga(benchmark::State& state) {
    Disc();
    ReleaseSingletons();
    for (auto _ : state) {
        std::unique_ptr<Image> image(TGALoader::Instance()->ReadImage("picture.tga"));
        benchmark::DoNotOptimize(image->GetPixels()[0]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * SIDE * SIDE * 4);
    ReleaseSingletons();
}

// A blend technique with its light map (its states already cached, so only
// comparisons run) and a fog technique that switches fog on and off again.
void BM_CachedTechniques(benchmark::State& state) {
    ReleaseSingletons();
    BlendTechnique blend(true, true, true);
    FogTechnique fog(10.0f, 100.0f, Color::WHITE);
    blend.BeginSinglePass(false);
    fog.BeginSinglePass(false);
    for (auto _ : state) {
        blend.BeginSinglePass(true);
        fog.BeginSinglePass(true);
        fog.End();
        blend.End();
    }
    ReleaseSingletons();
}

}  // namespace

BENCHMARK(BM_PackRGB8);
BENCHMARK(BM_RawImageMemcpy);
BENCHMARK(BM_ReadRunLengthTga);
BENCHMARK(BM_CachedTechniques);
