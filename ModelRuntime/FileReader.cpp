/*
 * Implements the console disc reader behind file_reader. CreatePlatformFileReader opens the file
 * and hands out the reader embedded in a larger record. That reader's read callback pulls data
 * through a bounce buffer in chunks rounded up to 32 bytes and blocks until each transfer ends.
 * Its close callback closes the file and frees the record. The file also keeps the process-wide
 * default open callback, with a getter, setter and reset, and the log helper these calls use to
 * report failures.
 */
#include "ModelRuntime/FileReader.h"

#include <cstring>

#include "Console/DVD.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"

namespace rig {

namespace {

constexpr int32_t BOUNCE_BUFFER_SIZE = 1024;
constexpr int32_t DISC_TRANSFER_ALIGNMENT = 32;

// The bounce buffer lives in the record: a read the reader gave up on may
// still complete into it until the file is closed.
struct platform_file_reader {
    // The reader handed out is this first member, so the read and close callbacks cast its address
    // back to the whole record.
    file_reader Reader;
    DVDFileInfo FileInfo;
    alignas(DISC_TRANSFER_ALIGNMENT) uint8_t Bounce[BOUNCE_BUFFER_SIZE];
};

// A process-wide setting shared by SetDefaultFileReaderOpenCallback,
// GetDefaultFileReaderOpenCallback and ResetFileReaders.
open_file_reader_callback* DefaultOpenCallback = CreatePlatformFileReader;

// Until the command completes: busy and retrying states keep polling; a fatal
// error and the states in which the drive needs the player end the read.
bool WaitForTransfer(DVDFileInfo& info) {
    // The loop spins on the command block's status with no sleep and no time limit.
    for (;;) {
        const s32 status = DVDGetCommandBlockStatus(&info.cb);
        if (status == DVD_STATE_END) {
            return true;
        }
        if (status == DVD_STATE_FATAL_ERROR || (status >= 3 && status <= 11)) {
            return false;
        }
    }
}

// The source file and line are ignored. A negative position or count reads nothing and returns 0.
int32_t PlatformReadAtMost(const char*, int32_t, file_reader* reader, int32_t filePosition, int32_t byteCount,
                           void* destination) {
    platform_file_reader* platform = reinterpret_cast<platform_file_reader*>(reader);
    if (filePosition < 0 || byteCount < 0) {
        return 0;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    int32_t total = 0;
    while (total < byteCount) {
        const int32_t remaining = byteCount - total;
        // Example: 100 bytes left rounds up to 128, so chunk is 128 and only 100 are copied. With
        // 3,000 bytes the chunks are 1,024, 1,024 and 960, and the copies are 1,024, 1,024 and
        // 952.
        const int32_t rounded = (remaining + DISC_TRANSFER_ALIGNMENT - 1) & ~(DISC_TRANSFER_ALIGNMENT - 1);
        const int32_t chunk = rounded < BOUNCE_BUFFER_SIZE ? rounded : BOUNCE_BUFFER_SIZE;
        // A refused request (an offset the drive cannot read from) fails the read.
        if (!DVDReadAsyncPrio(&platform->FileInfo, platform->Bounce, chunk, filePosition + total, nullptr, 0) ||
            !WaitForTransfer(platform->FileInfo)) {
            // Any failed chunk returns 0, even when earlier chunks were already copied into
            // destination.
            return 0;
        }
        // Only the last chunk can be larger than what is still wanted, because of rounding; the
        // extra bytes stay in Bounce.
        const int32_t copied = chunk < remaining ? chunk : remaining;
        std::memcpy(out + total, platform->Bounce, static_cast<size_t>(copied));
        total += copied;
    }
    return total;
}

void PlatformCloseReader(const char* sourceFile, int32_t sourceLine, file_reader* reader) {
    platform_file_reader* platform = reinterpret_cast<platform_file_reader*>(reader);
    // A failed close is only a warning, and the record is freed either way.
    if (!DVDClose(&platform->FileInfo)) {
        ConsoleLogLastError(false, sourceFile, sourceLine, "DVDClose");
    }
    RIG_DEALLOCATE(platform);
}

}  // namespace

void InitializeFileReader(const char* sourceFile, int32_t sourceLine, close_file_reader_callback* close,
                          read_at_most_callback* readAtMost, file_reader& reader) {
    reader.SourceFileName = sourceFile;
    reader.SourceLineNumber = sourceLine;
    reader.CloseFileReaderCallback = close;
    reader.ReadAtMostCallback = readAtMost;
}

void SetDefaultFileReaderOpenCallback(open_file_reader_callback* callback) { DefaultOpenCallback = callback; }

open_file_reader_callback* GetDefaultFileReaderOpenCallback() { return DefaultOpenCallback; }

file_reader* CreatePlatformFileReader(const char* sourceFile, int32_t sourceLine, const char* fileName) {
    // Allocating with the record's own alignment keeps Bounce on its 32-byte boundary.
    platform_file_reader* platform =
        static_cast<platform_file_reader*>(RIG_ALLOCATE(alignof(platform_file_reader), sizeof(platform_file_reader)));
    if (!platform) {
        return nullptr;
    }
    *platform = platform_file_reader{};
    // The record is freed before the warning, and the caller gets null.
    if (!DVDOpen(fileName, &platform->FileInfo)) {
        RIG_DEALLOCATE(platform);
        ConsoleLogLastError(false, sourceFile, sourceLine, "DVDOpen");
        return nullptr;
    }
    InitializeFileReader(sourceFile, sourceLine, PlatformCloseReader, PlatformReadAtMost, platform->Reader);
    return &platform->Reader;
}

file_writer* CreatePlatformFileWriter(const char*, int32_t, const char*) { return nullptr; }

int32_t SeekWriterFromEndStub(const char* sourceFile, int32_t sourceLine, file_writer& writer, int32_t offset) {
    // Mode 1 asks the writer's own seek callback to seek relative to the end.
    return writer.SeekWriterCallback(sourceFile, sourceLine, &writer, offset, 1);
}

void ConsoleLogLastError(bool isError, const char* sourceFile, int32_t sourceLine, const char* operation) {
    // A null file name or operation prints as an empty string.
    RIG_LOG(isError ? ErrorLogMessage : WarningLogMessage, ANSISubsystemLogMessage, "%s(%d) : %s failed",
            sourceFile ? sourceFile : "", static_cast<int>(sourceLine), operation ? operation : "");
}

// This undoes any SetDefaultFileReaderOpenCallback.
void ResetFileReaders() { DefaultOpenCallback = CreatePlatformFileReader; }

}  // namespace rig
