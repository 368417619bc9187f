/*
 * A bounded cursor over a caller's buffer for reading and writing fields. Every access checks Fits
 * first. A failing access sets error, leaves the position where it was, and makes a read return 0.
 * Without fixEndianess, fields are big-endian. With it, fields are read and written little-endian,
 * and each field read is rewritten in place in big-endian order.
 */
#include "Library/Util/ByteStream.h"

#include <cstring>

#include "Library/Util/ByteOrder.h"

ByteStream::ByteStream(unsigned char* bytes, int length, bool fixOrder)
    : data(bytes), size(length < 0 || !bytes ? 0 : length), fixEndianess(fixOrder) {}

bool ByteStream::Fits(int count) {
    // Comparing against size - position keeps position + count from overflowing.
    if (count < 0 || count > size - position) {
        error = true;
        return false;
    }
    return true;
}

uint8_t ByteStream::ReadU8() {
    if (!Fits(1)) {
        return 0;
    }
    return data[position++];
}

bool ByteStream::ReadBool() { return ReadU8() != 0; }

uint16_t ByteStream::ReadU16() {
    if (!Fits(2)) {
        return 0;
    }
    unsigned char* p = data + position;
    position += 2;
    if (!fixEndianess) {
        return LoadBE16(p);
    }
    // The field is left in the buffer in big-endian order after it is read.
    const uint16_t value = LoadLE16(p);
    StoreBE16(p, value);
    return value;
}

uint32_t ByteStream::ReadU32() {
    if (!Fits(4)) {
        return 0;
    }
    unsigned char* p = data + position;
    position += 4;
    if (!fixEndianess) {
        return LoadBE32(p);
    }
    const uint32_t value = LoadLE32(p);
    StoreBE32(p, value);
    return value;
}

int32_t ByteStream::ReadInt() { return static_cast<int32_t>(ReadU32()); }

float ByteStream::ReadFloat() { return FloatFromBits(ReadU32()); }

void ByteStream::ReadBuffer(unsigned char* to, int count) {
    if (!to && count > 0) {
        error = true;
        return;
    }
    if (!Fits(count)) {
        // A short buffer still gets zeros, so the caller never sees stale bytes.
        if (to && count > 0) {
            std::memset(to, 0, static_cast<size_t>(count));
        }
        return;
    }
    if (count > 0) {
        std::memcpy(to, data + position, static_cast<size_t>(count));
    }
    position += count;
}

void ByteStream::ReadString(char* to, int count) { ReadBuffer(reinterpret_cast<unsigned char*>(to), count); }

void ByteStream::Write(uint8_t value) {
    if (Fits(1)) {
        data[position++] = value;
    }
}

void ByteStream::Write(bool value) { Write(static_cast<uint8_t>(value ? 1 : 0)); }

void ByteStream::Write(uint16_t value) {
    if (!Fits(2)) {
        return;
    }
    if (fixEndianess) {
        StoreLE16(data + position, value);
    } else {
        StoreBE16(data + position, value);
    }
    position += 2;
}

void ByteStream::Write(uint32_t value) {
    if (!Fits(4)) {
        return;
    }
    if (fixEndianess) {
        StoreLE32(data + position, value);
    } else {
        StoreBE32(data + position, value);
    }
    position += 4;
}

void ByteStream::Write(int32_t value) { Write(static_cast<uint32_t>(value)); }

void ByteStream::Write(float value) { Write(BitsFromFloat(value)); }

void ByteStream::Write(const unsigned char* bytes, int count) {
    if (!bytes && count > 0) {
        error = true;
        return;
    }
    if (!Fits(count)) {
        return;
    }
    if (count > 0) {
        std::memcpy(data + position, bytes, static_cast<size_t>(count));
    }
    position += count;
}

void ByteStream::Write(const char* bytes, int count) { Write(reinterpret_cast<const unsigned char*>(bytes), count); }

void ByteStream::Advance(int count) {
    // The sum is taken in 64 bits so that a large count cannot wrap. Moving exactly to the end is
    // allowed.
    const int64_t target = static_cast<int64_t>(position) + count;
    if (target < 0 || target > size) {
        error = true;
        return;
    }
    position = static_cast<int>(target);
}

void ByteStream::SetPosition(int newPosition) {
    // A position equal to size is valid and marks the end, where any further read fails.
    if (newPosition < 0 || newPosition > size) {
        error = true;
        return;
    }
    position = newPosition;
}
