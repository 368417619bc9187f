// Zere texture levels at load time: a 512 x 512 RGBA level of version 1
// decoded whole (items are pixels), and the inverse wavelet alone, one level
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

// Soft shapes with fine texture, as a model's skin or cloth would be.
std::vector<uint8_t> Picture() {
    std::vector<uint8_t> rgba(static_cast<size_t>(SIZE) * SIZE * 4);
    for (int32_t y = 0; y < SIZE; ++y) {
        for (int32_t x = 0; x < SIZE; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * SIZE + x) * 4];
            const double wave = std::sin(x * 0.05) * std::cos(y * 0.03);
            p[0] = static_cast<uint8_t>(128 + 100 * wave);
            p[1] = static_cast<uint8_t>((x ^ y) & 63) + 80;
            p[2] = static_cast<uint8_t>(y / 2);
            p[3] = static_cast<uint8_t>((x / 32 + y / 32) % 2 ? 255 : 128);
        }
    }
    return rgba;
}

void BM_ZereDecompressTexture(benchmark::State& state) {
    const std::vector<uint8_t> picture = Picture();
    ZereTextureOptions options;
    options.flags = rig::ZereVersion1 | rig::ZereAlpha;
    options.steps = {4, 2, 1, 1};
    const std::vector<uint8_t> level = EncodeZereTexture(picture.data(), SIZE, SIZE, options);
    std::vector<uint8_t> pixels(static_cast<size_t>(SIZE) * SIZE * 4);
    for (auto _ : state) {
        const bool decoded = rig::ZereDecompressTexture(SIZE, SIZE, options.flags, static_cast<int32_t>(level.size()),
                                                        level.data(), rig::ARGB8888PixelFormat, SIZE * 4,
                                                        pixels.data());
        benchmark::DoNotOptimize(decoded);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
    state.counters["stored_bytes"] = static_cast<double>(level.size());
}
BENCHMARK(BM_ZereDecompressTexture)->Unit(benchmark::kMillisecond);

// Level 0 (512 x 512, 9/7 both ways) to level 3 (64 x 64).
void BM_ZereInverseWaveletLevel(benchmark::State& state) {
    const int32_t level = static_cast<int32_t>(state.range(0));
    std::vector<int16_t> plane(static_cast<size_t>(SIZE) * SIZE);
    for (size_t i = 0; i < plane.size(); ++i) {
        plane[i] = static_cast<int16_t>((i * 37) % 200 - 100);
    }
    std::vector<int16_t> scratch(plane.size());
    const std::vector<int16_t> start = plane;
    for (auto _ : state) {
        rig::iDWT2D(plane.data(), SIZE * 2 << level, SIZE >> level, SIZE >> level, nullptr, scratch.data());
        benchmark::ClobberMemory();
        state.PauseTiming();
        plane = start;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (SIZE >> level) * (SIZE >> level));
}
BENCHMARK(BM_ZereInverseWaveletLevel)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
