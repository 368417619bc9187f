// Package members against the raw operations beneath them: a compressed member
// against zlib's uncompress of the same bytes, a plain member against memcpy,
// and member lookup in 20 packages of 2,000 members, hits and misses.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "Library/Base/Singleton.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "Library/File/MemFile.h"
#include "tests/support/TempDisc.h"
#include "tools/writers/PackageWriter.h"

namespace {

// Each of member/packed.bin and member/plain.bin holds this many bytes (1,048,576). The member
// reads and the raw baselines use it both for their byte counts and for the index of the last byte
// they touch.
constexpr size_t MEMBER_SIZE = 1024 * 1024;
// There are 20 lookup packages of 2,000 one-byte members each, so 40,000 members are mounted
// together in the lookup benchmarks.
constexpr int LOOKUP_PACKAGES = 20;
constexpr int LOOKUP_MEMBERS = 2000;

// Text-like data that zlib shrinks to about a quarter.
std::vector<uint8_t> MemberBytes() {
    // The vector is sized up front and the loop stops at exactly MEMBER_SIZE. The `i <
    // bytes.size()` checks cut the last word short rather than writing past the end.
    std::vector<uint8_t> bytes(MEMBER_SIZE);
    // A fixed seed makes the content identical on every run. The compressed member and the zlib
    // baseline therefore always shrink the same bytes.
    uint32_t state = 12345;
    static const char* const WORDS[] = {"dolphin ", "seal ", "penguin ", "\"Fade Time\" ", "0.300000\n", "[Section] ",
                                        "puffin ", "orca "};
    size_t i = 0;
    while (i < bytes.size()) {
        state = state * 1103515245u + 12345u;
        // Bits 16 and up of the state pick one of the eight WORDS entries; `% 8` keeps the index
        // in 0..7.
        const char* word = WORDS[(state >> 16) % 8];
        for (const char* p = word; *p && i < bytes.size(); ++p) {
            bytes[i++] = static_cast<uint8_t>(*p);
        }
        // About one step in five adds a digit ('0' plus a value 0..9 from bits 20 and up) to break
        // up the repeated words.
        if ((state >> 8) % 5 == 0 && i < bytes.size()) {
            bytes[i++] = static_cast<uint8_t>('0' + (state >> 20) % 10);
        }
    }
    return bytes;
}

// One disc with the packages every benchmark reads, made once.
struct BenchDisc {
    // The constructor writes one package holding both members under two file names, so the
    // in-memory and the streamed mount read identical bytes. It then compresses the same bytes
    // with zlib at level 6 for BM_RawUncompress.
    BenchDisc() {
        HostSetReportEcho(false);
        bytes = MemberBytes();
        PackageWriter members;
        // The two members carry the same bytes and differ only in the third argument: true for
        // packed.bin, false for plain.bin.
        members.Add("member/packed.bin", bytes, true).Add("member/plain.bin", bytes, false);
        const std::vector<uint8_t> package = members.Build();
        disc.Write("Members.dat", package);
        disc.Write("MembersInMemory.dat", package);
        // compressBound gives zlib's worst-case output size for this input, and the buffer is
        // sized to it. compress2 then overwrites `bound` with the real length, and the second
        // resize trims to that, so uncompress later gets exactly the stream.
        uLongf bound = compressBound(static_cast<uLong>(bytes.size()));
        compressed.resize(bound);
        compress2(compressed.data(), &bound, bytes.data(), static_cast<uLong>(bytes.size()), 6);
        compressed.resize(bound);

        // Each lookup package holds names like "levels/p3/object_42.txt" (for p = 3, m = 42) with
        // the content "x", written to lookup3.dat.
        for (int p = 0; p < LOOKUP_PACKAGES; ++p) {
            PackageWriter writer;
            for (int m = 0; m < LOOKUP_MEMBERS; ++m) {
                writer.Add("levels/p" + std::to_string(p) + "/object_" + std::to_string(m) + ".txt", "x");
            }
            disc.Write("lookup" + std::to_string(p) + ".dat", writer.Build());
        }
    }

    TempDisc disc;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> compressed;
};

// The function-local static builds the disc only on the first call, but Use() is called on every
// call.
BenchDisc& Disc() {
    static BenchDisc disc;
    disc.disc.Use();
    return disc;
}

void MountMembers(bool inMemory) {
    // Singletons are released before mounting and again when a benchmark ends, so no benchmark's
    // mounts carry over into the next.
    ReleaseSingletons();
    // inMemory picks MembersInMemory.dat with LOAD_DATAFILE_MEM2; otherwise Members.dat is mounted
    // with LOAD_DATAFILE_NORMAL.
    FileSystem::Instance()->AddDataFile(inMemory ? "MembersInMemory.dat" : "Members.dat",
                                        inMemory ? FileSystem::LOAD_DATAFILE_MEM2 : FileSystem::LOAD_DATAFILE_NORMAL);
}

void ReadMember(benchmark::State& state, const char* path, bool inMemory) {
    // Disc() is called only for its effect of building and selecting the disc; the returned
    // reference is not needed here.
    Disc();
    MountMembers(inMemory);
    for (auto _ : state) {
        File* file = FileSystem::Instance()->Open(path, "rb", FileSystem::OPEN_STANDARD);
        // The cast relies on Open returning a MemFile for a package member. Reading the byte at
        // MEMBER_SIZE - 1 keeps the whole read from being optimised away.
        benchmark::DoNotOptimize(static_cast<MemFile*>(file)->GetBuffer()[MEMBER_SIZE - 1]);
        FileSystem::Close(file);
    }
    // Bytes processed are iterations times 1 MiB, the same figure the raw baselines report, so the
    // throughputs compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(MEMBER_SIZE));
    ReleaseSingletons();
}

void BM_CompressedMemberFromMemoryPackage(benchmark::State& state) {
    ReadMember(state, "member/packed.bin", true);
}

void BM_CompressedMemberFromStreamPackage(benchmark::State& state) {
    ReadMember(state, "member/packed.bin", false);
}

// The same bytes through zlib alone, into a block allocated for each run as
// the member's is.
void BM_RawUncompress(benchmark::State& state) {
    const BenchDisc& disc = Disc();
    for (auto _ : state) {
        std::unique_ptr<unsigned char[]> out(new unsigned char[MEMBER_SIZE + 3]);
        // `length` goes in as the output capacity and comes back as the uncompressed size.
        uLongf length = MEMBER_SIZE;
        uncompress(out.get(), &length, disc.compressed.data(), static_cast<uLong>(disc.compressed.size()));
        benchmark::DoNotOptimize(out[MEMBER_SIZE - 1]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(MEMBER_SIZE));
}

void BM_PlainMemberFromMemoryPackage(benchmark::State& state) { ReadMember(state, "member/plain.bin", true); }

void BM_PlainMemberFromStreamPackage(benchmark::State& state) { ReadMember(state, "member/plain.bin", false); }

void BM_RawMemcpy(benchmark::State& state) {
    const BenchDisc& disc = Disc();
    for (auto _ : state) {
        std::unique_ptr<unsigned char[]> out(new unsigned char[MEMBER_SIZE + 3]);
        // The copy uses the same 1 MiB that plain.bin was written from.
        std::memcpy(out.get(), disc.bytes.data(), MEMBER_SIZE);
        benchmark::DoNotOptimize(out[MEMBER_SIZE - 1]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(MEMBER_SIZE));
}

void MountLookupPackages() {
    Disc();
    ReleaseSingletons();
    // All 20 packages are mounted in order, each in LOAD_DATAFILE_NORMAL mode.
    for (int p = 0; p < LOOKUP_PACKAGES; ++p) {
        FileSystem::Instance()->AddDataFile(("lookup" + std::to_string(p) + ".dat").c_str(),
                                            FileSystem::LOAD_DATAFILE_NORMAL);
    }
}

void BM_MemberLookupHit(benchmark::State& state) {
    MountLookupPackages();
    std::vector<std::string> paths;
    for (int i = 0; i < 1024; ++i) {
        // 7 and 20 share no factor, so p visits every package. For example, i = 3 gives p = 1 and
        // m = 2991 % 2000 = 991.
        const int p = (i * 7) % LOOKUP_PACKAGES;
        const int m = (i * 997) % LOOKUP_MEMBERS;
        // These paths are capitalised ("Levels/P", "Object_") while the written names are
        // lowercase, so they match only if FindInDataFile ignores case.
        paths.push_back("Levels/P" + std::to_string(p) + "/Object_" + std::to_string(m) + ".txt");
    }
    FileSystem* files = FileSystem::Instance();
    size_t i = 0;
    for (auto _ : state) {
        FileSystem::DataFileInfo* info = nullptr;
        // `i++ & 1023` cycles through the 1,024 paths without a modulo; this works because the
        // vector's size is a power of two.
        benchmark::DoNotOptimize(files->FindInDataFile(paths[i++ & 1023].c_str(), info));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    ReleaseSingletons();
}

void BM_MemberLookupMiss(benchmark::State& state) {
    MountLookupPackages();
    std::vector<std::string> paths;
    for (int i = 0; i < 1024; ++i) {
        // Each path names a real package prefix, but no member called "missing_..." was written.
        // For example, i = 25 gives "levels/p5/missing_25.txt".
        paths.push_back("levels/p" + std::to_string(i % LOOKUP_PACKAGES) + "/missing_" + std::to_string(i) + ".txt");
    }
    FileSystem* files = FileSystem::Instance();
    size_t i = 0;
    for (auto _ : state) {
        FileSystem::DataFileInfo* info = nullptr;
        benchmark::DoNotOptimize(files->FindInDataFile(paths[i++ & 1023].c_str(), info));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    ReleaseSingletons();
}

}  // namespace

BENCHMARK(BM_CompressedMemberFromMemoryPackage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompressedMemberFromStreamPackage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawUncompress)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMemberFromMemoryPackage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMemberFromStreamPackage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawMemcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemberLookupHit);
BENCHMARK(BM_MemberLookupMiss);
