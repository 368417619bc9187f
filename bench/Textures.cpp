// Textures of model files: one 1024 x 1024 level converted from RGBA8888 into
// the game's ARGB8888 beside a plain copy of the same bytes, and one 1024 x
// 1024 DXT5 level copied out (decoded, then converted) beside libsquish's own
// decode of the same blocks. Throughput is of destination bytes.

#include <benchmark/benchmark.h>
#include <squish.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ModelRuntime/Texture.h"

namespace {

constexpr int SIDE = 1024;
// 1024 × 1024 × 4 = 4,194,304 bytes, the size of one level of either format.
constexpr int64_t LEVEL_BYTES = int64_t(SIDE) * SIDE * 4;

const std::vector<uint8_t>& Picture() {
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> rgba(static_cast<size_t>(LEVEL_BYTES));
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) {
                // The largest index is (1023 × 1024 + 1023) × 4 = 4,194,300, which still fits in
                // an int.
                uint8_t* p = &rgba[static_cast<size_t>((y * SIDE + x) * 4)];
                p[0] = static_cast<uint8_t>(x ^ y);
                // Green is x + 2y truncated to a byte, so it wraps every 256.
                p[1] = static_cast<uint8_t>(x + 2 * y);
                p[2] = static_cast<uint8_t>(y);
                // Alpha falls from 255 at x = 0 to 0 at x = 1023.
                p[3] = static_cast<uint8_t>(255 - (x >> 2));
            }
        }
        return rgba;
    }();
    return pixels;
}

const std::vector<uint8_t>& Dxt5Blocks() {
    static const std::vector<uint8_t> blocks = [] {
        // DXT5 stores 16 bytes per 4 × 4 block: 256 × 256 blocks give 1,048,576 bytes.
        std::vector<uint8_t> out(static_cast<size_t>(squish::GetStorageRequirements(SIDE, SIDE, squish::kDxt5)));
        // Compression runs once, on the first call, outside every timing loop.
        squish::CompressImage(Picture().data(), SIDE, SIDE, out.data(), squish::kDxt5 | squish::kColourRangeFit);
        return out;
    }();
    return blocks;
}

void BM_ConvertPixelFormatRGBA8888ToARGB8888(benchmark::State& state) {
    const std::vector<uint8_t>& source = Picture();
    std::vector<uint8_t> destination(source.size());
    for (auto _ : state) {
        // Both rows are SIDE × 4 bytes, so source and destination have no padding.
        rig::ConvertPixelFormat(SIDE, SIDE, rig::RGBA8888PixelFormat, SIDE * 4, source.data(),
                                rig::ARGB8888PixelFormat, SIDE * 4, destination.data());
        // Keeps the stores to the destination from being dropped as unused.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * LEVEL_BYTES);
}
BENCHMARK(BM_ConvertPixelFormatRGBA8888ToARGB8888)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfTheSameLevel(benchmark::State& state) {
    const std::vector<uint8_t>& source = Picture();
    std::vector<uint8_t> destination(source.size());
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * LEVEL_BYTES);
}
BENCHMARK(BM_MemcpyOfTheSameLevel)->Unit(benchmark::kMicrosecond);

void BM_CopyTextureImageDxt5(benchmark::State& state) {
    // A local copy of the blocks, whose buffer the mip level points at.
    std::vector<uint8_t> blocks = Dxt5Blocks();
    rig::texture_mip_level level{0, static_cast<int32_t>(blocks.size()), blocks.data()};
    rig::texture_image image{1, &level};
    rig::texture texture{};
    texture.Width = SIDE;
    texture.Height = SIDE;
    texture.Encoding = rig::S3TCTextureEncoding;
    // These settings describe the DXT5 blocks that Dxt5Blocks made.
    texture.SubFormat = rig::S3TCBGRA8888InterpolatedAlpha;
    texture.Layout = rig::BGRA8888PixelFormat;
    texture.ImageCount = 1;
    texture.Images = &image;
    std::vector<uint8_t> destination(static_cast<size_t>(LEVEL_BYTES));
    for (auto _ : state) {
        if (!rig::CopyTextureImage(texture, 0, 0, rig::ARGB8888PixelFormat, SIDE, SIDE, SIDE * 4,
                                   destination.data())) {
            // On failure the run stops before its throughput is set.
            state.SkipWithError("the level was not copied");
            return;
        }
        benchmark::ClobberMemory();
    }
    // Bytes counted are the 4 MiB decoded level, not the 1 MiB of blocks.
    state.SetBytesProcessed(state.iterations() * LEVEL_BYTES);
}
BENCHMARK(BM_CopyTextureImageDxt5)->Unit(benchmark::kMillisecond);

void BM_SquishDecompressImageDxt5(benchmark::State& state) {
    const std::vector<uint8_t>& blocks = Dxt5Blocks();
    std::vector<uint8_t> destination(static_cast<size_t>(LEVEL_BYTES));
    for (auto _ : state) {
        // libsquish writes four RGBA bytes per pixel, the same 4 MiB, with no conversion to ARGB.
        squish::DecompressImage(destination.data(), SIDE, SIDE, blocks.data(), squish::kDxt5);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * LEVEL_BYTES);
}
BENCHMARK(BM_SquishDecompressImageDxt5)->Unit(benchmark::kMillisecond);

}  // namespace
