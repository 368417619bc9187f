/*
 * Presents a block of memory through the File interface. The position stays between 0 and the data
 * length, and reads and writes copy at most what lies between the position and the end. OpenMemory
 * binds a block and, when given one, the allocation to free. The Create factories allocate without
 * throwing, place the data and record the spare bytes left after it. Close frees only the owned
 * allocation, which for an aligned block is the start of the allocation rather than the data
 * pointer.
 */
#include "Library/File/MemFile.h"

#include <cstdint>
#include <cstring>
#include <new>

MemFile::~MemFile() {
    if (dataBuffer) {
        Close();
    }
}

bool MemFile::Open(const char* /*path*/, const char* /*mode*/) { return false; }

bool MemFile::Close() {
    delete[] ownedBuffer;
    ownedBuffer = nullptr;
    dataBuffer = nullptr;
    dataLength = 0;
    spareBytes = 0;
    pos = 0;
    return true;
}

bool MemFile::OpenMemory(unsigned char* data, int length, unsigned char* owned) {
    dataBuffer = data;
    // A negative length is taken as empty.
    dataLength = length < 0 ? 0 : length;
    ownedBuffer = owned;
    spareBytes = 0;
    pos = 0;
    return true;
}

unsigned int MemFile::Read(void* buffer, unsigned int count) {
    // With 10 bytes and the position at 8, a read of 5 copies 2 and leaves the position at 10;
    // later reads return 0.
    if (!dataBuffer || !buffer || pos >= dataLength) {
        return 0;
    }
    const unsigned int available = static_cast<unsigned int>(dataLength - pos);
    const unsigned int copied = count < available ? count : available;
    std::memcpy(buffer, dataBuffer + pos, copied);
    pos += static_cast<int>(copied);
    return copied;
}

unsigned int MemFile::Write(const void* buffer, unsigned int count) {
    // Writes never grow the block; at or past the end they return 0.
    if (!dataBuffer || !buffer || pos >= dataLength) {
        return 0;
    }
    const unsigned int available = static_cast<unsigned int>(dataLength - pos);
    const unsigned int copied = count < available ? count : available;
    std::memcpy(dataBuffer + pos, buffer, copied);
    pos += static_cast<int>(copied);
    return copied;
}

void MemFile::Seek(unsigned int offset, int origin) {
    int64_t target;
    switch (origin) {
        case 0: target = offset; break;
        // A backward move arrives as a wrapped unsigned offset.
        case 1: target = static_cast<int64_t>(pos) + static_cast<int32_t>(offset); break;
        // With 100 bytes, offset 10 from the end lands at 90. Results outside the data are
        // clamped, and an unknown origin leaves the position alone.
        case 2: target = static_cast<int64_t>(dataLength) - offset; break;
        default: return;
    }
    if (target < 0) {
        target = 0;
    }
    if (target > dataLength) {
        target = dataLength;
    }
    pos = static_cast<int>(target);
}

MemFile* MemFile::CreateAligned(File* file) { return file ? CreateAligned(file, file->Length()) : nullptr; }

MemFile* MemFile::CreateAligned(File* file, unsigned int length) {
    const uint64_t alignment = file && file->GetAlignment() > 0 ? file->GetAlignment() : 1;
    // Lengths above MAX_LENGTH are refused so that neither the int length nor the allocation size
    // can overflow.
    if (length > MAX_LENGTH) {
        return nullptr;
    }
    const uint64_t rounded = (length + alignment - 1) / alignment * alignment;
    const uint64_t allocation = rounded + alignment;
    unsigned char* block = new (std::nothrow) unsigned char[allocation];
    if (!block) {
        return nullptr;
    }
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);
    // Moving up to the next multiple uses at most alignment − 1 bytes of the extra unit, so at
    // least one spare byte remains; alignment 1 gives exactly one.
    const uintptr_t aligned = (address + alignment - 1) / alignment * alignment;
    MemFile* memFile = new MemFile;
    memFile->OpenMemory(block + (aligned - address), static_cast<int>(length), block);
    memFile->spareBytes = static_cast<int>(allocation - (aligned - address) - length);
    return memFile;
}

MemFile* MemFile::CreateOwned(unsigned int length, unsigned int spare) {
    // The second test is written as a subtraction so that length + spare cannot wrap.
    if (length > MAX_LENGTH || spare > MAX_LENGTH - length) {
        return nullptr;
    }
    unsigned char* block = new (std::nothrow) unsigned char[static_cast<size_t>(length) + spare];
    if (!block) {
        return nullptr;
    }
    MemFile* memFile = new MemFile;
    memFile->OpenMemory(block, static_cast<int>(length), block);
    memFile->spareBytes = static_cast<int>(spare);
    return memFile;
}

MemFile* MemFile::Duplicate() const {
    // The one spare byte holds a terminator, so the copy's data ends in 0 even when it is empty.
    MemFile* copy = CreateOwned(static_cast<unsigned int>(dataLength), 1);
    if (!copy) {
        return nullptr;
    }
    if (dataLength > 0) {
        std::memcpy(copy->dataBuffer, dataBuffer, static_cast<size_t>(dataLength));
    }
    copy->dataBuffer[dataLength] = 0;
    return copy;
}
