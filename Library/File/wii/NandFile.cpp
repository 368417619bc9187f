/*
 * Wraps one file of the console's internal memory around a library handle. isOpen guards every
 * call, so on a closed file reads and writes move nothing, Tell and Length answer 0 and Seek does
 * nothing. Each library result is kept in lastResult and passed to CheckResult, which hands every
 * negative code to the error screen. Read and Write let damaged-data and authentication results
 * through for the caller to inspect.
 */
#include "Library/File/wii/NandFile.h"

#include <climits>
#include <cstring>

#include "Console/OS.h"
#include "Library/Platform/wii/ErrorScreen.h"

NandFile::~NandFile() {
    if (isOpen) {
        isOpen = false;
        lastResult = NANDClose(&fp);
        CheckResult(lastResult);
    }
}

void NandFile::CheckResult(int32_t result) {
    if (result >= 0) {
        return;
    }
    // Corruption, allocation-or-busy and unknown codes each get their own screen; every other
    // negative code shares the unknown one.
    switch (result) {
        case NAND_RESULT_CORRUPT:
            OSReport("ERROR: Corrupted NAND memory (%d)\n", result);
            ErrorScreen::Instance()->Die(WIIMSG_NAND_08);
            break;
        case NAND_RESULT_ALLOC_FAILED:
        case NAND_RESULT_BUSY:
            OSReport("ERROR: Abnormal NAND error (%d), report this to Nintendo\n", result);
            ErrorScreen::Instance()->Die(WIIMSG_NAND_11);
            break;
        case NAND_RESULT_UNKNOWN:
            OSReport("ERROR: Unknown NAND error (%d), report this to Nintendo\n", result);
            ErrorScreen::Instance()->Die(WIIMSG_NAND_12);
            break;
        default: ErrorScreen::Instance()->Die(WIIMSG_NAND_12); break;
    }
}

bool NandFile::Open(const char* path, const char* mode) {
    if (!path || path[0] == '\0' || !mode) {
        return false;
    }
    // Only the presence of the letters counts, so "rb" reads and "a" alone fails.
    const bool read = std::strchr(mode, 'r') != nullptr;
    const bool write = std::strchr(mode, 'w') != nullptr;
    if (!read && !write) {
        return false;
    }
    // A second Open on the same object closes the previous file first.
    if (isOpen) {
        Close();
    }
    const u8 access = read && write ? NAND_ACCESS_RW : (read ? NAND_ACCESS_READ : NAND_ACCESS_WRITE);
    lastResult = NANDOpen(path, &fp, access);
    CheckResult(lastResult);
    // On the console a failure never comes back from the check; here it does,
    // and the handle it left is not a file.
    isOpen = lastResult >= 0;
    return isOpen;
}

bool NandFile::Close() {
    if (!isOpen) {
        return true;
    }
    // Cleared before the call, so even a failed close leaves the file closed, and a second Close
    // returns true.
    isOpen = false;
    lastResult = NANDClose(&fp);
    CheckResult(lastResult);
    return lastResult >= 0;
}

unsigned int NandFile::Read(void* buffer, unsigned int count) {
    if (!isOpen) {
        return 0;
    }
    // The library counts in a signed 32-bit result.
    const u32 length = count > static_cast<unsigned int>(INT_MAX) ? static_cast<u32>(INT_MAX) : count;
    lastResult = NANDRead(&fp, buffer, length);
    if (lastResult != NAND_RESULT_ECC_CRIT && lastResult != NAND_RESULT_AUTHENTICATION) {
        CheckResult(lastResult);
    }
    // A negative result moves nothing and reads as 0; the code stays in lastResult.
    return lastResult > 0 ? static_cast<unsigned int>(lastResult) : 0;
}

unsigned int NandFile::Write(const void* buffer, unsigned int count) {
    if (!isOpen) {
        return 0;
    }
    const u32 length = count > static_cast<unsigned int>(INT_MAX) ? static_cast<u32>(INT_MAX) : count;
    lastResult = NANDWrite(&fp, buffer, length);
    if (lastResult != NAND_RESULT_ECC_CRIT && lastResult != NAND_RESULT_AUTHENTICATION) {
        CheckResult(lastResult);
    }
    return lastResult > 0 ? static_cast<unsigned int>(lastResult) : 0;
}

unsigned int NandFile::Tell() {
    if (!isOpen) {
        return 0;
    }
    u32 position = 0;
    lastResult = NANDTell(&fp, &position);
    CheckResult(lastResult);
    // A failed query answers position 0.
    return lastResult >= 0 ? position : 0;
}

void NandFile::Seek(unsigned int offset, int origin) {
    if (!isOpen) {
        return;
    }
    // Any origin other than 0 and 2 seeks from the current position. The cast turns a wrapped
    // offset such as 0xFFFFFFFC into −4.
    s32 whence = NAND_SEEK_CUR;
    if (origin == 0) {
        whence = NAND_SEEK_SET;
    } else if (origin == 2) {
        whence = NAND_SEEK_END;
    }
    lastResult = NANDSeek(&fp, static_cast<s32>(offset), whence);
    CheckResult(lastResult);
}

unsigned int NandFile::Length() {
    if (!isOpen) {
        return 0;
    }
    u32 length = 0;
    lastResult = NANDGetLength(&fp, &length);
    CheckResult(lastResult);
    return lastResult >= 0 ? length : 0;
}
