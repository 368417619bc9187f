/*
 * GetData hands out bytes from an aligned buffer and calls FillBuffer once the buffer is used up.
 * FillBuffer reads whole alignment units from the aligned position at or before currentPos. Seek
 * keeps the buffer when the new position lies inside it. While the buffer holds data,
 * bufferFileStartPosition plus bufferDataIndex equals currentPos.
 */
#include "Library/File/BufferedFile.h"

#include <cstdint>
#include <cstring>

#include "Library/Debug/Debug.h"
#include "Library/File/FileSystem.h"

BufferedFile::BufferedFile(File* wrapped, unsigned int size, unsigned int align)
    : file(wrapped), fileLength(wrapped ? wrapped->Length() : 0), alignment(align > 0 ? align : 1) {
    // A whole number of alignment units, so that a rounded refill fits.
    bufferSize = size / alignment * alignment;
    // Example: size 100 with alignment 32 gives 96; size 10 gives 0, which is raised to one unit
    // of 32.
    if (bufferSize == 0) {
        bufferSize = alignment;
    }
    bufferMemory = new unsigned char[static_cast<size_t>(bufferSize) + alignment];
    const uintptr_t address = reinterpret_cast<uintptr_t>(bufferMemory);
    // The extra alignment's worth of bytes leaves room to round up. Example: an allocation at 4101
    // with alignment 32 rounds up to 4128, so buffer starts 27 bytes in.
    buffer = bufferMemory + ((address + alignment - 1) / alignment * alignment - address);
}

BufferedFile::~BufferedFile() { delete[] bufferMemory; }

bool BufferedFile::Open(const char* /*path*/, const char* /*mode*/) { return false; }

bool BufferedFile::Close() {
    if (file) {
        FileSystem::Close(file);
        file = nullptr;
    }
    return true;
}

bool BufferedFile::IsValid() { return file && file->IsValid(); }

unsigned int BufferedFile::Write(const void* bytes, unsigned int count) {
    if (file) {
        file->Write(bytes, count);
    }
    return 0;
}

void BufferedFile::FillBuffer() {
    // Example with alignment 32, bufferSize 4096, fileLength 1000 and currentPos 100: misalignment
    // is 4, so the buffer starts at file position 96 with the data at index 4. Wanted is 900, and
    // the request rounds 904 up to 928 bytes, reaching past the file's end, which GetData later
    // clamps.
    const unsigned int misalignment = currentPos % alignment;
    bufferFileStartPosition = currentPos - misalignment;
    bufferDataIndex = static_cast<int>(misalignment);
    bufferDataLength = 0;
    if (!file || currentPos >= fileLength) {
        return;
    }
    unsigned int wanted = fileLength - currentPos;
    // Misalignment plus wanted never exceeds bufferSize, and bufferSize is whole units, so the
    // rounded request fits the buffer.
    if (wanted > bufferSize - misalignment) {
        wanted = bufferSize - misalignment;
    }
    const uint64_t request = (static_cast<uint64_t>(misalignment) + wanted + alignment - 1) / alignment * alignment;
    file->Seek(bufferFileStartPosition, 0);
    bufferDataLength = static_cast<int>(file->Read(buffer, static_cast<unsigned int>(request)));
}

void BufferedFile::GetData(unsigned int wanted, unsigned char*& data, unsigned int& length) {
    if (bufferDataIndex >= bufferDataLength) {
        FillBuffer();
    }
    length = 0;
    data = buffer + bufferDataIndex;
    if (bufferDataIndex >= bufferDataLength) {
        return;
    }
    // Never past the end of the file, whatever the last transfer padded.
    unsigned int available = static_cast<unsigned int>(bufferDataLength - bufferDataIndex);
    const unsigned int untilEnd = currentPos < fileLength ? fileLength - currentPos : 0;
    if (available > untilEnd) {
        available = untilEnd;
    }
    length = wanted < available ? wanted : available;
    bufferDataIndex += static_cast<int>(length);
    currentPos += length;
}

unsigned int BufferedFile::Read(void* destination, unsigned int count) {
    if (!destination) {
        return 0;
    }
    unsigned char* out = static_cast<unsigned char*>(destination);
    unsigned int copied = 0;
    while (copied < count) {
        unsigned char* data = nullptr;
        unsigned int length = 0;
        GetData(count - copied, data, length);
        // A zero length means the end of the file or an empty refill, so Read returns fewer bytes
        // than asked.
        if (length == 0) {
            break;
        }
        std::memcpy(out + copied, data, length);
        copied += length;
    }
    return copied;
}

void BufferedFile::Seek(unsigned int offset, int origin) {
    switch (origin) {
        case 0: currentPos = offset; break;
        case 1: currentPos += offset; break;
        case 2: currentPos = fileLength + offset; break;
        default: Message("BufferedFile::seek unknown mode(%d)\n", origin); return;
    }
    if (file) {
        file->Seek(currentPos, 0);
    }
    // Example: the buffer starts at 96 and holds 928 bytes; Seek to 500 sets the index to 404 and
    // no refill happens.
    if (bufferDataLength > 0 && currentPos >= bufferFileStartPosition &&
        currentPos - bufferFileStartPosition < static_cast<unsigned int>(bufferDataLength)) {
        bufferDataIndex = static_cast<int>(currentPos - bufferFileStartPosition);
    } else {
        bufferDataIndex = 0;
        bufferDataLength = 0;
    }
}
