// The model runtime's pointer hash against std::map, and byte-swapping typed
// vertex arrays against a plain copy of the same bytes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "ModelRuntime/DataType.h"
#include "ModelRuntime/PointerHash.h"

namespace {

constexpr int KEY_COUNT = 100000;

// Addresses of a large array, in a fixed scrambled order.
std::vector<const void*> Keys() {
    // Static, so the addresses stay valid after Keys returns and both benchmarks hash the same set
    // of keys, 8 bytes apart.
    static std::vector<uint64_t> storage(KEY_COUNT);
    std::vector<const void*> keys(KEY_COUNT);
    // A fixed nonzero seed gives the same scrambled order on every run; the xorshift steps below
    // never reach zero from a nonzero state.
    uint32_t state = 2463534242u;
    for (int i = 0; i < KEY_COUNT; ++i) {
        keys[i] = &storage[i];
    }
    // A shuffle from the back: slot i swaps with a slot in 0..i, e.g. i = 3 takes state % 4.
    for (int i = KEY_COUNT - 1; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        std::swap(keys[i], keys[state % static_cast<uint32_t>(i + 1)]);
    }
    return keys;
}

void BM_PointerHashInsertLookup(benchmark::State& state) {
    const std::vector<const void*> keys = Keys();
    // The hash is created and deleted inside each iteration, so its setup and freeing are timed
    // along with the inserts and lookups.
    for (auto _ : state) {
        rig::pointer_hash* hash = rig::NewPointerHash();
        for (const void* key : keys) {
            // Each key is stored as its own value, so the lookups' sum is the sum of the
            // addresses, and DoNotOptimize on it keeps the lookups from being dropped.
            rig::AddPointerToHash(*hash, key, const_cast<void*>(key));
        }
        uintptr_t sum = 0;
        for (const void* key : keys) {
            void* data;
            rig::GetHashedPointerData(*hash, key, data);
            sum += reinterpret_cast<uintptr_t>(data);
        }
        benchmark::DoNotOptimize(sum);
        rig::DeletePointerHash(hash);
    }
    state.SetItemsProcessed(state.iterations() * KEY_COUNT);
}
BENCHMARK(BM_PointerHashInsertLookup)->Unit(benchmark::kMillisecond);

void BM_StdMapInsertLookup(benchmark::State& state) {
    const std::vector<const void*> keys = Keys();
    for (auto _ : state) {
        // Built anew and destroyed at the end of each iteration, like the pointer hash above.
        std::map<const void*, void*> map;
        for (const void* key : keys) {
            map.emplace(key, const_cast<void*>(key));
        }
        uintptr_t sum = 0;
        for (const void* key : keys) {
            // find never returns end here, since every key was inserted first.
            sum += reinterpret_cast<uintptr_t>(map.find(key)->second);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * KEY_COUNT);
}
BENCHMARK(BM_StdMapInsertLookup)->Unit(benchmark::kMillisecond);

// 16 MB of vertices: the copy's two buffers fit the program's heaps beside
// what the other benchmarks keep.
constexpr int VERTEX_COUNT = 500000;

// A vertex of mixed widths: 32-bit positions and normals, 16-bit texture
// coordinates and a 16-bit bone index pair.
const rig::data_type_definition VERTEX_TYPE[] = {
    {rig::Real32Member, "Position", nullptr, 3},
    {rig::Int16Member, "TextureCoordinates0", nullptr, 2},
    {rig::Real32Member, "Normal", nullptr, 3},
    {rig::Int16Member, "BoneIndices", nullptr, 2},
    {rig::EndMember},
};

void BM_ReverseTypeArray(benchmark::State& state) {
    // The members' widths sum to 32 bytes (3×4 + 2×2 + 3×4 + 2×2), which over 500,000 vertices
    // gives the 16 MB.
    const size_t bytes = static_cast<size_t>(rig::GetTotalObjectSize(VERTEX_TYPE)) * VERTEX_COUNT;
    // Every byte holds the same value, so each in-place swap leaves the contents unchanged and no
    // reset is needed between iterations.
    std::vector<unsigned char> vertices(bytes, 0x5A);
    for (auto _ : state) {
        rig::ReverseTypeArray(VERTEX_TYPE, VERTEX_COUNT, vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ReverseTypeArray)->Unit(benchmark::kMillisecond);

void BM_MemcpyVertices(benchmark::State& state) {
    // Same byte count as the swap, but with a source and a destination buffer.
    const size_t bytes = static_cast<size_t>(rig::GetTotalObjectSize(VERTEX_TYPE)) * VERTEX_COUNT;
    std::vector<unsigned char> source(bytes, 0x5A);
    std::vector<unsigned char> destination(bytes, 0);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemcpyVertices)->Unit(benchmark::kMillisecond);

}  // namespace
