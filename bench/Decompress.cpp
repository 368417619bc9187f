// Section decompression at load time: a 4 MiB section of vertex, index and
// quantised curve data, as a model file holds it, coded by our Voduz1 and
// Rezad0 encoders and by liblzma (preset 6), each decoded in turn. Throughput
// is of decoded bytes. Its three runs are the 32-bit vertex data, the 16-bit
// indices and curve values, and the 8-bit curve values; the section is in the
// host's byte order so that Rezad0 decodes the same buffer every iteration.

#include <benchmark/benchmark.h>
#include <lzma.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ModelRuntime/CurveFormat.h"
#include "ModelRuntime/Decompress.h"
#include "tools/writers/CurveWriter.h"
#include "tools/writers/SectionCompressor.h"

namespace {

// 4 << 20 = 4,194,304 bytes; the vertex run is 2 << 20 = 2 MiB, the 16-bit run 3 << 19 = 1,572,864
// bytes, which leaves 524,288 bytes for the 8-bit run.
constexpr int32_t SECTION_BYTES = 4 << 20;
constexpr int32_t VERTEX_BYTES = 2 << 20;       // run 0
constexpr int32_t SIXTEEN_BIT_BYTES = 3 << 19;  // run 1: indices, then 16-bit curves
// PutFloat and Put16 copy values in the host's byte order, so the compressor is told that order
// for the section it codes.
constexpr bool HOST_BIG_ENDIAN = std::endian::native == std::endian::big;

// memcpy keeps the float's bytes exactly as the host holds them.
void PutFloat(std::vector<uint8_t>& out, float value) {
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

void Put16(std::vector<uint8_t>& out, uint16_t value) {
    uint8_t bytes[2];
    std::memcpy(bytes, &value, 2);
    out.insert(out.end(), bytes, bytes + 2);
}

// Grid patches of 64 x 64 vertices over rolling ground: position, normal, uv.
void AppendVertices(std::vector<uint8_t>& out, int32_t bytes) {
    // Size is checked before each vertex; a vertex is 8 floats = 32 bytes and a patch is 64 × 64 ×
    // 32 = 131,072 bytes, so 2 MiB comes to exactly 16 patches, and the resize at the end trims
    // any overshoot for other sizes.
    for (int patch = 0; static_cast<int32_t>(out.size()) < bytes; ++patch) {
        for (int z = 0; z < 64 && static_cast<int32_t>(out.size()) < bytes; ++z) {
            for (int x = 0; x < 64 && static_cast<int32_t>(out.size()) < bytes; ++x) {
                // Patches sit on a grid eight wide with a stride of 63, so neighbouring patches
                // share their edge: patch 1 at x = 0 has wx = 63, the same as patch 0 at x = 63.
                const float wx = static_cast<float>(x + 63 * (patch % 8));
                const float wz = static_cast<float>(z + 63 * (patch / 8));
                const float height = 3.0f * std::sin(wx * 0.11f) * std::cos(wz * 0.07f);
                PutFloat(out, wx * 0.5f);
                PutFloat(out, height);
                PutFloat(out, wz * 0.5f);
                const float nx = -0.33f * std::cos(wx * 0.11f) * std::cos(wz * 0.07f);
                const float nz = 0.21f * std::sin(wx * 0.11f) * std::sin(wz * 0.07f);
                // Normalises (nx, 1, nz), which tilts with the slope of the height function.
                const float length = std::sqrt(nx * nx + 1.0f + nz * nz);
                PutFloat(out, nx / length);
                PutFloat(out, 1.0f / length);
                PutFloat(out, nz / length);
                // Texture coordinates run 0 to 1 across each patch.
                PutFloat(out, static_cast<float>(x) / 63.0f);
                PutFloat(out, static_cast<float>(z) / 63.0f);
            }
        }
    }
    out.resize(static_cast<size_t>(bytes));
}

// Two triangles per grid cell of each patch.
void AppendIndices(std::vector<uint8_t>& out, int32_t bytes) {
    // Measured from the current size, since the vertex run is already in the buffer.
    const size_t end = out.size() + static_cast<size_t>(bytes);
    while (out.size() < end) {
        for (int z = 0; z < 63 && out.size() < end; ++z) {
            for (int x = 0; x < 63 && out.size() < end; ++x) {
                // Indices are local to one 64 × 64 patch; with x and z below 63 the largest value
                // is 62 × 64 + 62 + 65 = 4,095, the patch's last vertex. The same pattern repeats
                // each pass of the while loop.
                const uint16_t corner = static_cast<uint16_t>(z * 64 + x);
                const uint16_t triangles[6] = {corner,
                                               static_cast<uint16_t>(corner + 64),
                                               static_cast<uint16_t>(corner + 1),
                                               static_cast<uint16_t>(corner + 1),
                                               static_cast<uint16_t>(corner + 64),
                                               static_cast<uint16_t>(corner + 65)};
                for (uint16_t index : triangles) {
                    Put16(out, index);
                }
            }
        }
    }
    // A cell adds 12 bytes and the check comes before each cell, so the last cell can overrun end
    // by less than 12 bytes; this trims it.
    out.resize(end);
}

// Quantised animation curves of many bones: rotations, positions and scales
// with 60 knots each, in the formats of the given width.
void AppendCurves(std::vector<uint8_t>& out, int32_t bytes, bool eightBit) {
    // The first format carries four components per knot and the other two carry three, chosen in
    // 8-bit or 16-bit width by the flag.
    const int formats[] = {eightBit ? rig::D4nK8uC7uFormat : rig::D4nK16uC15uFormat,
                           eightBit ? rig::D3K8uC8uFormat : rig::D3K16uC16uFormat,
                           eightBit ? rig::DaK8uC8uFormat : rig::DaK16uC16uFormat};
    const size_t end = out.size() + static_cast<size_t>(bytes);
    constexpr int KNOTS = 60;
    std::vector<float> knots(KNOTS);
    for (int k = 0; k < KNOTS; ++k) {
        // Knots are 1/30 apart, from 0 to 59/30.
        knots[k] = static_cast<float>(k) / 30.0f;
    }
    for (int bone = 0; out.size() < end; ++bone) {
        for (int format : formats) {
            const int dimension = format == formats[0] ? 4 : 3;
            std::vector<float> controls;
            for (int k = 0; k < KNOTS; ++k) {
                // Frequency varies with bone % 7, so the curves fall into seven repeating patterns
                // with amplitude 0.4.
                const float angle = 0.4f * std::sin(knots[k] * (1.0f + 0.1f * static_cast<float>(bone % 7)));
                if (dimension == 4) {
                    // Rotation about the axis (0.6, 0.8, 0), which has unit length since 0.36 +
                    // 0.64 = 1, so each control is a unit quaternion.
                    const float half = 0.5f * angle;
                    controls.insert(controls.end(),
                                    {std::sin(half) * 0.6f, std::sin(half) * 0.8f, 0.0f, std::cos(half)});
                } else {
                    // The middle component rises by 0.01 per bone, so no two bones produce
                    // identical data.
                    controls.insert(controls.end(),
                                    {angle * 10.0f, 1.0f + 0.01f * static_cast<float>(bone), -angle * 3.0f});
                }
            }
            WrittenCurve curve;
            if (!WriteCurve(format, 3, dimension, KNOTS, knots.data(), controls.data(), curve)) {
                // A curve the writer rejects adds nothing, and the loop moves on to the next
                // format.
                continue;
            }
            for (uint16_t value : curve.values) {
                // The 8-bit run keeps the low byte of each value; the 16-bit run stores the full
                // value in host byte order.
                if (eightBit) {
                    out.push_back(static_cast<uint8_t>(value));
                } else {
                    Put16(out, value);
                }
            }
        }
    }
    out.resize(end);
}

// bytes is the decoded reference section, stops holds the cumulative end offsets of the three
// runs, and the other three vectors are its coded forms.
struct Payload {
    std::vector<uint8_t> bytes;
    int32_t stops[3] = {};
    std::vector<uint8_t> voduz1;
    std::vector<uint8_t> rezad0;
    std::vector<uint8_t> lzma;
};

const Payload& GetPayload() {
    // A function-local static is built once, on first use, and shared by all three decode
    // benchmarks, so generating and coding the 4 MiB is never timed.
    static const Payload payload = [] {
        Payload p;
        AppendVertices(p.bytes, VERTEX_BYTES);
        // Two thirds of 1.5 MiB (1 MiB) of indices, then one third (0.5 MiB) of 16-bit curves.
        AppendIndices(p.bytes, SIXTEEN_BIT_BYTES * 2 / 3);
        AppendCurves(p.bytes, SIXTEEN_BIT_BYTES / 3, false);
        AppendCurves(p.bytes, SECTION_BYTES - VERTEX_BYTES - SIXTEEN_BIT_BYTES, true);
        // End offsets, not lengths: 2,097,152, then 3,670,016, then 4,194,304.
        p.stops[0] = VERTEX_BYTES;
        p.stops[1] = VERTEX_BYTES + SIXTEEN_BIT_BYTES;
        p.stops[2] = SECTION_BYTES;
        for (int32_t type : {rig::Voduz1Compression, rig::Rezad0Compression}) {
            std::vector<uint8_t>& stored = type == rig::Voduz1Compression ? p.voduz1 : p.rezad0;
            CompressSection(type, p.bytes.data(), p.stops[0], p.stops[1], p.stops[2], HOST_BIG_ENDIAN, stored);
            // Padding is appended after the coded bytes; DecodeSection subtracts the same amount
            // to recover the coded size.
            stored.resize(stored.size() + static_cast<size_t>(rig::GetCompressedBytesPaddingSize(type)));
        }
        // Sized to liblzma's worst-case bound, then shrunk to what was written. The preset is 6,
        // and no integrity check is stored.
        p.lzma.resize(lzma_stream_buffer_bound(p.bytes.size()));
        size_t written = 0;
        lzma_easy_buffer_encode(6, LZMA_CHECK_NONE, nullptr, p.bytes.data(), p.bytes.size(), p.lzma.data(), &written,
                                p.lzma.size());
        p.lzma.resize(written);
        return p;
    }();
    return payload;
}

// Throughput counts decoded bytes, 4 MiB per iteration. ratio is stored over decoded size, so 1
// MiB stored reads 0.25.
void Report(benchmark::State& state, size_t storedBytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * SECTION_BYTES);
    state.counters["ratio"] = static_cast<double>(storedBytes) / SECTION_BYTES;
}

void DecodeSection(benchmark::State& state, int32_t type) {
    const Payload& payload = GetPayload();
    // Each benchmark works on its own copy of the coded bytes.
    std::vector<uint8_t> stored = type == rig::Voduz1Compression ? payload.voduz1 : payload.rezad0;
    // The size passed to the decoder excludes the padding, which stays in the buffer behind it.
    const int32_t storedSize = static_cast<int32_t>(stored.size()) - rig::GetCompressedBytesPaddingSize(type);
    // Allocated once and overwritten each iteration, so allocation is not timed.
    std::vector<uint8_t> out(SECTION_BYTES);
    for (auto _ : state) {
        if (!rig::DecompressData(type, false, storedSize, stored.data(), payload.stops[0], payload.stops[1],
                                 payload.stops[2], out.data())) {
            state.SkipWithError("section failed to decode");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    // Checked once after timing: a wrong result marks the run as an error instead of reporting a
    // speed.
    if (out != payload.bytes) {
        state.SkipWithError("section decoded wrongly");
    }
    Report(state, static_cast<size_t>(storedSize));
}

void BM_Voduz1Decode(benchmark::State& state) { DecodeSection(state, rig::Voduz1Compression); }
BENCHMARK(BM_Voduz1Decode)->Unit(benchmark::kMillisecond);

void BM_Rezad0Decode(benchmark::State& state) { DecodeSection(state, rig::Rezad0Compression); }
BENCHMARK(BM_Rezad0Decode)->Unit(benchmark::kMillisecond);

void BM_LzmaPreset6Decode(benchmark::State& state) {
    const Payload& payload = GetPayload();
    std::vector<uint8_t> out(SECTION_BYTES);
    for (auto _ : state) {
        // The call advances in and written from their current values, so both start at 0 each
        // time; a memory limit of UINT64_MAX sets no limit.
        uint64_t memoryLimit = UINT64_MAX;
        size_t in = 0;
        size_t written = 0;
        // No flags are passed, and nullptr selects liblzma's default allocator.
        if (lzma_stream_buffer_decode(&memoryLimit, 0, nullptr, payload.lzma.data(), &in, payload.lzma.size(),
                                      out.data(), &written, out.size()) != LZMA_OK) {
            state.SkipWithError("lzma failed to decode");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    if (out != payload.bytes) {
        state.SkipWithError("lzma decoded wrongly");
    }
    Report(state, payload.lzma.size());
}
BENCHMARK(BM_LzmaPreset6Decode)->Unit(benchmark::kMillisecond);

}  // namespace
