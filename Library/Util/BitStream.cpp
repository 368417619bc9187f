/*
 * Writing and reading share one bit cursor, and every bit written grows the byte vector as needed.
 * SetData loads stored bits for reading from the start.
 */
#include "Library/Util/BitStream.h"

#include <cstddef>
#include <cstdint>

void BitStream::WriteBit(bool bit) {
    // Example: at bitIndex 10 the bit goes into byte 1 under the mask 1 << 5.
    const size_t byte = static_cast<size_t>(bitIndex / 8);
    // Zero bytes are appended up to the cursor's byte, so a cursor past the end leaves zero bits
    // between.
    while (byte >= data.size()) {
        data.push_back(0);
    }
    if (bit) {
        data[byte] |= static_cast<unsigned char>(1u << (7 - bitIndex % 8));
    }
    ++bitIndex;
    ++bitCount;
}

bool BitStream::ReadBit() {
    const size_t byte = static_cast<size_t>(bitIndex / 8);
    bool bit = false;
    if (byte < data.size()) {
        bit = ((data[byte] >> (7 - bitIndex % 8)) & 1u) != 0;
    }
    // The cursor advances even past the data, so later reads keep returning 0.
    ++bitIndex;
    return bit;
}

void BitStream::WriteBits(int count, unsigned int value) {
    for (int i = count - 1; i >= 0; --i) {
        WriteBit(i < 32 && ((value >> i) & 1u) != 0);
    }
}

unsigned int BitStream::ReadBits(int count) {
    unsigned int value = 0;
    for (int i = count - 1; i >= 0; --i) {
        const bool bit = ReadBit();
        if (bit && i < 32) {
            value |= 1u << i;
        }
    }
    return value;
}

void BitStream::SetData(const unsigned char* bytes, int count) {
    Clear();
    if (!bytes || count <= 0) {
        return;
    }
    // count is in bits: 10 bits copy 2 bytes. The cursor restarts at 0 through Clear.
    data.assign(bytes, bytes + (static_cast<int64_t>(count) + 7) / 8);
    bitCount = count;
}

void BitStream::Clear() {
    data.clear();
    bitIndex = 0;
    bitCount = 0;
}
