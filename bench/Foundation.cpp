// Heap allocation, name lookups and number parsing against the host library.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "Library/Base/HashTable.h"
#include "Library/Base/String.h"
#include "Library/Base/StringTokenizer.h"
#include "Library/Platform/Heap.h"

namespace {

// Each iteration allocates 256 blocks, so each of the eight sizes is used 32 times.
constexpr int BLOCKS = 256;
const uint32_t SIZES[8] = {16, 24, 48, 64, 100, 200, 400, 1000};

void BM_HeapAllocFree(benchmark::State& state) {
    HostSetReportEcho(false);
    // The 4 MiB buffer is static, so it is allocated once; a new Heap is built over it on each run
    // of the benchmark.
    static std::vector<unsigned char> memory(4 * 1024 * 1024);
    Heap heap(memory.data(), static_cast<int>(memory.size()), 32, "Bench");
    void* blocks[BLOCKS];
    for (auto _ : state) {
        for (int i = 0; i < BLOCKS; ++i) {
            blocks[i] = heap.Alloc(SIZES[i % 8]);
        }
        // Free every other block first so merging and list insertion both run.
        for (int i = 0; i < BLOCKS; i += 2) {
            heap.Free(blocks[i]);
        }
        // The odd blocks are freed only after all the even ones, so these frees run with half the
        // blocks already released.
        for (int i = 1; i < BLOCKS; i += 2) {
            heap.Free(blocks[i]);
        }
        // ClobberMemory makes the compiler treat memory as read and written here, so the
        // allocations and frees are not dropped as dead.
        benchmark::ClobberMemory();
    }
    // Items are the 256 allocations per iteration; each one is matched by a free in the same
    // count.
    state.SetItemsProcessed(state.iterations() * BLOCKS);
}
BENCHMARK(BM_HeapAllocFree);

void BM_MallocFree(benchmark::State& state) {
    void* blocks[BLOCKS];
    for (auto _ : state) {
        for (int i = 0; i < BLOCKS; ++i) {
            // This is the same pattern and the same sizes through std::malloc and std::free, as
            // the baseline for Heap.
            blocks[i] = std::malloc(SIZES[i % 8]);
        }
        for (int i = 0; i < BLOCKS; i += 2) {
            std::free(blocks[i]);
        }
        for (int i = 1; i < BLOCKS; i += 2) {
            std::free(blocks[i]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * BLOCKS);
}
BENCHMARK(BM_MallocFree);

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) {
        // The names are distinct because the values i * 37 are distinct. For example, i = 2 gives
        // "Terrain Element 74".
        names.push_back("Terrain Element " + std::to_string(i * 37));
    }
    return names;
}

void BM_HashTableLookup(benchmark::State& state) {
    HostSetReportEcho(false);
    const std::vector<std::string> names = Names();
    HashTable<String, int, ObjectCalcHash<String>> table(512);
    std::vector<String> keys;
    for (size_t i = 0; i < names.size(); ++i) {
        // The String keys are built before timing starts, so the loop times only Get, not String
        // construction.
        keys.emplace_back(names[i].c_str());
        table.Add(keys.back(), static_cast<int>(i));
    }
    for (auto _ : state) {
        int sum = 0;
        for (const String& key : keys) {
            // Every key was added above, so each Get is expected to find its entry. Each pass sums
            // 0..199, which is 19,900.
            sum += *table.Get(key);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_HashTableLookup);

void BM_UnorderedMapLookup(benchmark::State& state) {
    const std::vector<std::string> names = Names();
    std::unordered_map<std::string, int> table;
    for (size_t i = 0; i < names.size(); ++i) {
        table[names[i]] = static_cast<int>(i);
    }
    for (auto _ : state) {
        int sum = 0;
        for (const std::string& key : names) {
            // Every name was inserted, so find is expected to succeed, matching the HashTable
            // loop.
            sum += table.find(key)->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_UnorderedMapLookup);

const char* NUMBER_LINE = "12.5 -3.25 100 0.001 7.75e2 -0.5 42 3.14159 2.71828 1e-3 256 -1024.5";
// This must equal the count of numbers in NUMBER_LINE (twelve), since both parsers stop after
// NUMBERS values.
constexpr int NUMBERS = 12;

void BM_ParseFloats(benchmark::State& state) {
    float values[NUMBERS];
    for (auto _ : state) {
        benchmark::DoNotOptimize(StringUtil::ParseFloats(NUMBER_LINE, NUMBERS, values));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * NUMBERS);
}
BENCHMARK(BM_ParseFloats);

void BM_FromChars(benchmark::State& state) {
    float values[NUMBERS];
    const char* end = NUMBER_LINE + std::char_traits<char>::length(NUMBER_LINE);
    for (auto _ : state) {
        const char* p = NUMBER_LINE;
        int count = 0;
        while (p < end && count < NUMBERS) {
            // Spaces are skipped here because std::from_chars does not skip leading whitespace.
            while (p < end && *p == ' ') {
                ++p;
            }
            // On success, p moves to the first character after the number. count advances even
            // when a parse fails, so the loop ends after at most NUMBERS steps.
            auto result = std::from_chars(p, end, values[count]);
            p = result.ptr;
            ++count;
        }
        benchmark::DoNotOptimize(count);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * NUMBERS);
}
BENCHMARK(BM_FromChars);

}  // namespace
