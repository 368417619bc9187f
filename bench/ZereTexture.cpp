// Zere texture levels at load time: a 512 x 512 RGBA level of version 1
// decoded whole (items are pixels; the argument is the picture's grain), and the inverse wavelet alone, one level
// pass over the same plane size (items are samples of that level's sub-image).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "ModelRuntime/Texture.h"
#include "ModelRuntime/ZereTexture.h"
#include "ModelRuntime/ZereWavelet.h"
#include "tools/writers/ZereEncoder.h"

namespace {

constexpr int32_t SIZE = 512;

// A texture as a model would carry it: soft shading, a few hard edges and a
// little grain (grain 8); with a grain of 64 the finest bands are dense and
// the arithmetic decoding dominates.
std::vector<uint8_t> Picture(int32_t grainRange) {
    std::vector<uint8_t> rgba(static_cast<size_t>(SIZE) * SIZE * 4);
    uint32_t grain = 1;
    for (int32_t y = 0; y < SIZE; ++y) {
        for (int32_t x = 0; x < SIZE; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * SIZE + x) * 4];
            grain = grain * 1664525u + 1013904223u;
            const int32_t noise = static_cast<int32_t>((grain >> 16) % static_cast<uint32_t>(grainRange)) - grainRange / 2;
            const double shade = std::sin(x * 0.02) * std::cos(y * 0.015);
            const bool patch = (x / 128 + y / 96) % 3 == 0;
            const double dx = x - 256.0, dy = y - 256.0;
            p[0] = static_cast<uint8_t>(120 + 80 * shade + (patch ? 30 : 0) + noise);
            p[1] = static_cast<uint8_t>(110 + 60 * std::sin(x * 0.05 + y * 0.03) + noise);
            p[2] = static_cast<uint8_t>(60 + y / 4 + noise);
            p[3] = static_cast<uint8_t>(dx * dx + dy * dy < 200.0 * 200.0 ? 255 : 64);
        }
    }
    return rgba;
}

void BM_ZereDecompressTexture(benchmark::State& state) {
    const std::vector<uint8_t> picture = Picture(static_cast<int32_t>(state.range(0)));
    ZereTextureOptions options;
    options.flags = rig::ZereVersion1 | rig::ZereAlpha;
    options.steps = {8, 4, 2, 1};
    const std::vector<uint8_t> level = EncodeZereTexture(picture.data(), SIZE, SIZE, options);
    std::vector<uint8_t> pixels(static_cast<size_t>(SIZE) * SIZE * 4);
    for (auto _ : state) {
        const bool decoded =
            rig::ZereDecompressTexture(SIZE, SIZE, options.flags, static_cast<int32_t>(level.size()), level.data(),
                                       rig::ARGB8888PixelFormat, SIZE * 4, pixels.data());
        if (!decoded) {
            state.SkipWithError("the level does not decode");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
    state.counters["bits_per_pixel"] = static_cast<double>(level.size()) * 8 / (SIZE * SIZE);
}
BENCHMARK(BM_ZereDecompressTexture)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

// Level 0 (512 x 512, 9/7 both ways) to level 3 (64 x 64).
void BM_ZereInverseWaveletLevel(benchmark::State& state) {
    const int32_t level = static_cast<int32_t>(state.range(0));
    std::vector<int16_t> plane(static_cast<size_t>(SIZE) * SIZE);
    for (size_t i = 0; i < plane.size(); ++i) {
        plane[i] = static_cast<int16_t>((i * 37) % 200 - 100);
    }
    std::vector<int16_t> scratch(plane.size());
    // The samples change from pass to pass; the work does not.
    for (auto _ : state) {
        rig::iDWT2D(plane.data(), SIZE * 2 << level, SIZE >> level, SIZE >> level, nullptr, scratch.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (SIZE >> level) * (SIZE >> level));
}
BENCHMARK(BM_ZereInverseWaveletLevel)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
