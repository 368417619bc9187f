#pragma once
// A file in the console's internal memory. Every result of the memory's
// library passes through CheckResult, which ends the game with the console's
// internal-memory message on anything it cannot recover from; callers see
// success, or the damaged-data and authentication results of a read or write.

#include <cstdint>

#include "Console/NAND.h"
#include "Library/File/File.h"

class NandFile : public File {
public:
    NandFile() = default;
    // Closes an open file; its result is checked like any other.
    ~NandFile() override;
    NandFile(const NandFile&) = delete;
    NandFile& operator=(const NandFile&) = delete;

    // 'r' and 'w' together open for reading and writing, either alone for
    // that access; a mode with neither, or an empty path, fails. False when
    // the library refused the open.
    bool Open(const char* path, const char* mode) override;
    // False when the library reported a failure (the file is closed either way).
    bool Close() override;
    bool IsValid() override { return isOpen; }
    // The bytes moved. Damaged data (-5) and failed authentication (-15)
    // move nothing and are left to the caller in GetLastResult.
    unsigned int Read(void* buffer, unsigned int count) override;
    unsigned int Write(const void* buffer, unsigned int count) override;
    bool Eof() override { return Tell() >= Length(); }
    unsigned int Tell() override;
    // Origin 0, 1 and 2 are the library's start, current and end; an offset
    // taken back from the current position or the end arrives wrapped.
    void Seek(unsigned int offset, int origin) override;
    unsigned int Length() override;
    unsigned int GetAlignment() const override { return 1; }

    // The library's last answer: a byte count or position, or a result code.
    int32_t GetLastResult() const { return lastResult; }

    // Shows the console's message and stops for every result the game
    // cannot recover from (every negative result that reaches it).
    static void CheckResult(int32_t result);

private:
    NANDFileInfo fp;
    bool isOpen = false;
    int32_t lastResult = 0;
};
