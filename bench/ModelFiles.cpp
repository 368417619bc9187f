// Loading model files: an 8 MiB file in this host's format with stored
// sections and 50,000 pointer fix-ups, read from memory, beside a plain copy
// of the same bytes; and its 32-bit big-endian twin, which goes through the
// pointer-size conversion.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "ModelRuntime/File.h"
#include "tests/support/RigFiles.h"
#include "tools/writers/RigSchema.h"
#include "tools/writers/RigWriter.h"

namespace {

constexpr int FIXUP_TEXTS = 50000;
constexpr int BULK_WIDTH = 1024;  // floats per bulk element
constexpr int BULK_ELEMENTS = 1900;

// A file_info whose vertex data is ~7.4 MiB of floats and whose text track
// holds 50,000 entries, each text slot a fix-up to one of 100 texts. The
// floats and time stamps keep the writer's zero: their bytes are copied and
// swapped alike whatever they hold, and the writer's graph keeps every value
// it is given in a record of its own, more than the program's heaps spare.
std::vector<uint8_t> BigFile(int pointerSize, bool littleEndian) {
    using namespace rigw;
    Graph graph;
    FileInfoTypes types = AddFileInfoTypes(graph);
    Member values;
    values.kind = Real32;
    values.name = std::string("Values");
    values.width = BULK_WIDTH;
    const TypeId bulkType = graph.AddType({values});
    const Ref root = graph.AddObject(types.fileInfo);

    const Ref bulk = graph.AddArray(bulkType, BULK_ELEMENTS);
    graph.Place(bulk, 1);
    const Ref vertexData = graph.AddObject(types.vertexData);
    graph.SetVariantArray(vertexData, "Vertices", bulkType, bulk);
    graph.SetReferences(root, "VertexDatas", {vertexData});

    const Ref group = graph.AddObject(types.trackGroup);
    const Ref textTrack = graph.AddArray(types.textTrack, 1);
    const Ref entries = graph.AddArray(types.textTrackEntry, FIXUP_TEXTS);
    for (int e = 0; e < FIXUP_TEXTS; ++e) {
        graph.SetString(Graph::Element(entries, e), "Text", "event " + std::to_string(e % 100));
    }
    graph.SetArray(textTrack, "Entries", entries);
    graph.SetArray(group, "TextTracks", textTrack);
    graph.SetReferences(root, "TrackGroups", {group});

    Options options;
    options.pointerSize = pointerSize;
    options.littleEndian = littleEndian;
    options.sectionCount = 2;
    std::vector<uint8_t> bytes;
    Write(graph, root, options, bytes);
    return bytes;
}

// Each benchmark writes its file and lets it go when it ends: the program's
// heaps (the console's 88 MiB) do not hold two files and the graph of a third.
void Load(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        rig::file* file = LoadRig(bytes);
        if (!file) {
            state.SkipWithError("the file did not load");
            return;
        }
        benchmark::DoNotOptimize(file->Sections[0]);
        rig::FreeFile(file);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.counters["file MiB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
}

void BM_ReadHostFormatFile(benchmark::State& state) { Load(state, BigFile(64, true)); }
BENCHMARK(BM_ReadHostFormatFile)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfTheSameBytes(benchmark::State& state) {
    const std::vector<uint8_t> bytes = BigFile(64, true);
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_MemcpyOfTheSameBytes)->Unit(benchmark::kMillisecond);

void BM_ReadThirtyTwoBitBigEndianFile(benchmark::State& state) { Load(state, BigFile(32, false)); }
BENCHMARK(BM_ReadThirtyTwoBitBigEndianFile)->Unit(benchmark::kMillisecond);

}  // namespace
