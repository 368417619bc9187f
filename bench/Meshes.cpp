// Filling 100,000 vertices into a vertex unit and reading them back: data of
// the unit's own layout (one block copy), data of a float layout converted
// into the unit's (positions and normals copied element by element, texture
// coordinates to 16-bit fixed point, colours packed), and the positions read
// back as floats (what bounding volumes and picking do); each against a plain
// memcpy of the bytes the unit holds.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "Library/Base/Singleton.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "Library/Graphics/VertexUnit.h"

namespace {

constexpr int VERTICES = 100000;

void StartHost() {
    HostReset();
    HostSetReportEcho(false);
    ReleaseSingletons();
    GraphicsManager::Instance()->Init(nullptr);
}

// Position, normal, texture coordinates (floats) and a packed colour: 36 bytes.
VertexDescriptor FloatLayout() {
    VertexDescriptor layout;
    layout.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_NORMAL, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 0);
    return layout;
}

// The same with texture coordinates in 16-bit fixed point: 32 bytes.
VertexDescriptor CompactLayout() {
    VertexDescriptor layout;
    layout.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_NORMAL, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_U16, 2, 12, 0);
    layout.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 0);
    return layout;
}

// Source data in all floats, the colour as four of them: 48 bytes.
VertexDescriptor SourceLayout() {
    VertexDescriptor layout;
    layout.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_NORMAL, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_FLOAT, 4, 0, 0);
    return layout;
}

std::vector<float> Floats(size_t count) {
    std::vector<float> values(count);
    for (size_t i = 0; i < count; ++i) {
        values[i] = static_cast<float>(i % 1000) / 1000.0f;
    }
    return values;
}

void BM_FillOwnLayout(benchmark::State& state) {
    StartHost();
    const VertexDescriptor layout = FloatLayout();
    VertexUnit* unit = GraphicsManager::Instance()->CreateVertexUnit(layout, VERTICES);
    const std::vector<float> source = Floats(static_cast<size_t>(VERTICES) * 9);
    for (auto _ : state) {
        unit->Fill(source.data(), layout, 0, VERTICES, LOCKFLAG_NOOVERWRITE);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * VERTICES * 36);
    delete unit;
    ReleaseSingletons();
}

void BM_FillConverted(benchmark::State& state) {
    StartHost();
    VertexUnit* unit = GraphicsManager::Instance()->CreateVertexUnit(CompactLayout(), VERTICES);
    const VertexDescriptor sourceLayout = SourceLayout();
    const std::vector<float> source = Floats(static_cast<size_t>(VERTICES) * 12);
    for (auto _ : state) {
        unit->Fill(source.data(), sourceLayout, 0, VERTICES, LOCKFLAG_NOOVERWRITE);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * VERTICES * 32);
    delete unit;
    ReleaseSingletons();
}

void BM_ExtractPositions(benchmark::State& state) {
    StartHost();
    VertexUnit* unit = GraphicsManager::Instance()->CreateVertexUnit(FloatLayout(), VERTICES);
    std::vector<float> positions(static_cast<size_t>(VERTICES) * 3);
    const AttributeDescription floats(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0);
    AttributeStream* stream = unit->GetVertexStream(ATTRIBUTEUSAGE_POSITION, 0);
    for (auto _ : state) {
        stream->Extract(positions.data(), floats, 0, VERTICES);
        benchmark::DoNotOptimize(positions.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * VERTICES * 12);
    delete unit;
    ReleaseSingletons();
}

// The bytes a fill of the argument's vertex size writes, copied plainly.
void BM_Memcpy(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(VERTICES) * static_cast<size_t>(state.range(0));
    std::vector<unsigned char> from(bytes, 1);
    std::vector<unsigned char> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

}  // namespace

BENCHMARK(BM_FillOwnLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillConverted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtractPositions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Arg(36)->Arg(32)->Arg(12)->Unit(benchmark::kMicrosecond);
