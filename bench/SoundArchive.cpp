// Streaming the sound archive: the sound library reads an 8 MB archive in
// 32 KB reads through the program's synchronous disc stream (the one mutex,
// the disc stand-in's transfer and the program's drive wait), against plain
// pread of the same file in 32 KB reads, in the same run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Library/Sound/wii/KestrumDvdFileStreamSync.h"
#include "tests/support/TempDisc.h"
#include "tools/writers/SoundArchiveWriter.h"

namespace {

constexpr u32 READ_SIZE = 32 * 1024;
constexpr const char* ARCHIVE = "wii/Sound/SoundArchive.brsar";

// One archive of 8 MB (a single stream stored inside), made once.
struct BenchArchive {
    BenchArchive() {
        HostSetReportEcho(false);
        SoundArchiveWriter writer;
        writer.AddStream("STRM_LONG", 8000, true, 1024 * 1024);
        bytes = writer.Write();
        disc.Write(ARCHIVE, bytes);
    }

    TempDisc disc;
    std::vector<uint8_t> bytes;
};

BenchArchive& Archive() {
    static BenchArchive archive;
    archive.disc.Use();
    return archive;
}

struct alignas(32) ReadBuffer {
    unsigned char bytes[READ_SIZE];
};

void BM_StreamSyncRead(benchmark::State& state) {
    BenchArchive& archive = Archive();
    KestrumDvdFileStreamSync stream(ARCHIVE);
    ReadBuffer buffer;
    int64_t total = 0;
    for (auto _ : state) {
        stream.Seek(0, ut::FileStream::SEEK_ORIGIN_BEGIN);
        for (;;) {
            const s32 got = stream.Read(buffer.bytes, READ_SIZE);
            if (got <= 0) {
                break;
            }
            total += got;
        }
        benchmark::DoNotOptimize(buffer.bytes[0]);
    }
    state.SetBytesProcessed(total);
    state.counters["archive_bytes"] = static_cast<double>(archive.bytes.size());
}
BENCHMARK(BM_StreamSyncRead)->Unit(benchmark::kMillisecond);

void BM_PlainPread(benchmark::State& state) {
    BenchArchive& archive = Archive();
    const int fd = open(archive.disc.HostPath(ARCHIVE).c_str(), O_RDONLY);
    if (fd < 0) {
        state.SkipWithError("cannot open the archive");
        return;
    }
    ReadBuffer buffer;
    int64_t total = 0;
    for (auto _ : state) {
        off_t offset = 0;
        for (;;) {
            const ssize_t got = pread(fd, buffer.bytes, READ_SIZE, offset);
            if (got <= 0) {
                break;
            }
            offset += got;
            total += got;
        }
        benchmark::DoNotOptimize(buffer.bytes[0]);
    }
    close(fd);
    state.SetBytesProcessed(total);
}
BENCHMARK(BM_PlainPread)->Unit(benchmark::kMillisecond);

}  // namespace
