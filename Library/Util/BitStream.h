#pragma once
// Bits packed into a growing byte vector, each byte filled from its most
// significant bit down.

#include <cstdint>
#include <vector>

class BitStream {
public:
    BitStream() = default;
    virtual ~BitStream() = default;

    // A set bit is ORed into place; a clear bit leaves the byte as it is.
    virtual void WriteBit(bool bit);
    // Bits past the stored bytes read as 0.
    virtual bool ReadBit();
    // Bit count - 1 first, down to bit 0; bits at positions 32 and above are 0.
    virtual void WriteBits(int count, unsigned int value);
    virtual unsigned int ReadBits(int count);

    // Clears, then copies (count + 7) / 8 bytes and sets the bit count.
    void SetData(const unsigned char* bytes, int count);
    void Clear();

    const std::vector<unsigned char>& GetData() const { return data; }
    int GetBitIndex() const { return bitIndex; }
    int GetBitCount() const { return bitCount; }

private:
    std::vector<unsigned char> data;
    int bitIndex = 0;  // the next bit to read or write
    int bitCount = 0;  // bits written or set
};
