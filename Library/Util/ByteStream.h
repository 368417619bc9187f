#pragma once
// Typed reads and writes over a caller's byte buffer. The stream's own order
// is the console's (big-endian); with `fixEndianess` set, 16- and 32-bit
// values are taken and written in the reversed (little-endian) order.
//
// Every access is checked against the size: a read or write that does not fit
// does nothing (a read gives 0 and fills its destination with zeros) and sets a
// sticky error flag that readers of outside data test once they are done.

#include <cstdint>

class ByteStream {
public:
    ByteStream(unsigned char* data, int size, bool fixEndianess);

    uint8_t ReadU8();
    bool ReadBool();  // one byte, true when not 0
    // With byte reversal, the value's bytes are reversed inside the buffer too,
    // so that the buffer then holds the value in the console's order.
    uint16_t ReadU16();
    uint32_t ReadU32();
    int32_t ReadInt();
    float ReadFloat();
    // Raw bytes; no terminator is added.
    void ReadBuffer(unsigned char* to, int count);
    void ReadString(char* to, int count);

    void Write(uint8_t value);
    void Write(bool value);  // one byte, 0 or 1
    void Write(uint16_t value);
    void Write(uint32_t value);
    void Write(int32_t value);
    void Write(float value);
    void Write(const unsigned char* bytes, int count);
    void Write(const char* bytes, int count);

    // A position outside 0 to the size is refused and sets the error flag.
    void Advance(int count);
    void SetPosition(int newPosition);
    int GetPosition() const { return position; }
    int GetSize() const { return size; }
    int CalculateCrc(int /*from*/, int /*to*/) const { return 0; }

    // True once any access did not fit; stays set.
    bool HasError() const { return error; }
    int GetRemaining() const { return size - position; }

private:
    // True when `count` bytes fit at the position; otherwise sets the error flag.
    bool Fits(int count);

    unsigned char* data;
    int position = 0;
    int size;
    bool fixEndianess;
    bool error = false;
};
