/*
 * Tests the byte-order helpers, ByteStream and BitStream. FixEndian swaps the bytes of each
 * integer width, while the Load and Store helpers read and write a fixed order whatever the host
 * is. A ByteStream works over a caller-owned buffer of a given size: with its reversed flag set,
 * each multi-byte access swaps the bytes, and every access is checked against the size, with an
 * error flag that stays set. BitStream packs bits from the most significant end of each byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Library/Util/BitStream.h"
#include "Library/Util/ByteOrder.h"
#include "Library/Util/ByteStream.h"

TEST(ByteOrderTest, FixEndianReversesEachWidth) {
    EXPECT_EQ(FixEndian(static_cast<uint32_t>(0x12345678u)), 0x78563412u);
    EXPECT_EQ(FixEndian(static_cast<uint16_t>(0x1234)), 0x3412);
    // 0x00FF swapped becomes 0xFF00, which is -256 as an int16_t.
    EXPECT_EQ(FixEndian(static_cast<int16_t>(0x00FF)), -256);
    EXPECT_EQ(FixEndian(static_cast<int32_t>(1)), 0x01000000);
    // A single byte has nothing to swap, so both 8-bit types come back unchanged.
    EXPECT_EQ(FixEndian(static_cast<uint8_t>(0xAB)), 0xAB);
    EXPECT_EQ(FixEndian(static_cast<int8_t>(-3)), -3);
}

TEST(ByteOrderTest, HelpersKeepTheFileOrder) {
    unsigned char bytes[4];
    StoreBE32(bytes, 0x11223344u);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(LoadBE32(bytes), 0x11223344u);
    // The same four bytes read little-endian give the reverse value.
    EXPECT_EQ(LoadLE32(bytes), 0x44332211u);
    StoreLE16(bytes, 0xA1B2);
    EXPECT_EQ(bytes[0], 0xB2);
    EXPECT_EQ(LoadBE16(bytes), 0xB2A1);
}

TEST(ByteStreamTest, ReversedReadsLeaveTheValueInConsoleOrder) {
    unsigned char bytes[] = {0x78, 0x56, 0x34, 0x12};
    ByteStream stream(bytes, 4, true);
    // A reversed read also swaps the bytes in place in the buffer, so reading the same spot a
    // second time swaps them back.
    EXPECT_EQ(stream.ReadU32(), 0x12345678u);
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[3], 0x78);
    stream.SetPosition(0);
    EXPECT_EQ(stream.ReadU32(), 0x78563412u);  // reversed back
    EXPECT_FALSE(stream.HasError());
}

TEST(ByteStreamTest, PlainStreamsReadBigEndian) {
    // The bytes are laid out as 0x1234, the float 1.0 as 3F 80 00 00, a bool byte 1, a byte 0, and
    // then two characters.
    unsigned char bytes[] = {0x12, 0x34, 0x3F, 0x80, 0x00, 0x00, 0x01, 0x00, 'a', 'b'};
    ByteStream stream(bytes, sizeof(bytes), false);
    EXPECT_EQ(stream.ReadU16(), 0x1234);
    EXPECT_FLOAT_EQ(stream.ReadFloat(), 1.0f);
    EXPECT_TRUE(stream.ReadBool());
    EXPECT_EQ(stream.ReadU8(), 0);
    char text[2];
    stream.ReadString(text, 2);
    EXPECT_EQ(std::memcmp(text, "ab", 2), 0);
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    EXPECT_FALSE(stream.HasError());
}

TEST(ByteStreamTest, WritesRoundTripInBothOrders) {
    for (bool reversed : {false, true}) {
        unsigned char bytes[32] = {};
        ByteStream out(bytes, sizeof(bytes), reversed);
        out.Write(static_cast<uint8_t>(7));
        out.Write(true);
        out.Write(static_cast<uint16_t>(0xBEEF));
        out.Write(static_cast<uint32_t>(0xCAFEF00Du));
        out.Write(static_cast<int32_t>(-2));
        out.Write(2.5f);
        out.Write("xyz", 3);
        ASSERT_FALSE(out.HasError());
        // Sizing the reader to the writer's final position makes any read past the written data
        // show up as an error.
        ByteStream in(bytes, out.GetPosition(), reversed);
        EXPECT_EQ(in.ReadU8(), 7);
        EXPECT_TRUE(in.ReadBool());
        EXPECT_EQ(in.ReadU16(), 0xBEEF);
        EXPECT_EQ(in.ReadU32(), 0xCAFEF00Du);
        EXPECT_EQ(in.ReadInt(), -2);
        EXPECT_FLOAT_EQ(in.ReadFloat(), 2.5f);
        unsigned char text[3];
        in.ReadBuffer(text, 3);
        EXPECT_EQ(std::memcmp(text, "xyz", 3), 0);
        EXPECT_FALSE(in.HasError()) << reversed;
    }
}

TEST(ByteStreamTest, ReversedFloatWritesLittleEndianBytes) {
    unsigned char bytes[4];
    ByteStream stream(bytes, 4, true);
    stream.Write(1.0f);
    // 1.0f is 0x3F800000, and a reversed write puts its least significant byte first.
    const unsigned char expected[] = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(std::memcmp(bytes, expected, 4), 0);
}

// Every access is checked against the size: nothing outside the buffer is
// touched, a failed read gives 0, and the error flag stays set.
TEST(ByteStreamTest, AccessPastTheSizeIsRefusedAndSticky) {
    std::vector<unsigned char> storage = {1, 2, 3, 0xEE, 0xEE};
    // The stream may use only the first 3 of the 5 bytes. The two 0xEE bytes behind them show
    // whether anything strays past the size.
    ByteStream stream(storage.data(), 3, false);
    EXPECT_EQ(stream.ReadU16(), 0x0102);
    // The refused read leaves the position at 2, so the one remaining byte can still be read
    // afterwards.
    EXPECT_EQ(stream.ReadU32(), 0u);  // only one byte left
    EXPECT_TRUE(stream.HasError());
    EXPECT_EQ(stream.GetPosition(), 2);
    EXPECT_EQ(stream.ReadU8(), 3);  // what fits still reads
    EXPECT_TRUE(stream.HasError());

    ByteStream writer(storage.data(), 3, false);
    writer.Write(static_cast<uint32_t>(0x11223344u));
    EXPECT_TRUE(writer.HasError());
    EXPECT_EQ(storage[3], 0xEE);

    struct Case {
        const char* what;
        void (*run)(ByteStream&);
    } cases[] = {
        {"buffer read", [](ByteStream& s) {
             unsigned char to[8] = {9, 9, 9, 9, 9, 9, 9, 9};
             s.ReadBuffer(to, 8);
             EXPECT_EQ(to[0], 0);  // zero-filled, not left as it was
         }},
        {"negative count", [](ByteStream& s) {
             unsigned char to[1];
             s.ReadBuffer(to, -1);
         }},
        {"raw write", [](ByteStream& s) { s.Write("0123456789", 10); }},
        {"advance", [](ByteStream& s) { s.Advance(4); }},
        {"advance back", [](ByteStream& s) { s.Advance(-1); }},
        {"position", [](ByteStream& s) { s.SetPosition(4); }},
        {"negative position", [](ByteStream& s) { s.SetPosition(-1); }},
    };
    // Each case gets a fresh stream, so the error and the unmoved position come from that single
    // refused call alone.
    for (const Case& c : cases) {
        ByteStream fresh(storage.data(), 3, false);
        c.run(fresh);
        EXPECT_TRUE(fresh.HasError()) << c.what;
        EXPECT_EQ(fresh.GetPosition(), 0) << c.what;
    }
    EXPECT_EQ(storage[3], 0xEE);
    // A null buffer gives a size of 0 whatever size is passed, so every read fails.
    ByteStream empty(nullptr, 16, false);
    EXPECT_EQ(empty.GetSize(), 0);
    EXPECT_EQ(empty.ReadU8(), 0);
    EXPECT_TRUE(empty.HasError());
}

TEST(BitStreamTest, BitsFillBytesFromTheTop) {
    BitStream bits;
    // The value 5 in 3 bits is 101, stored at the top of the first byte as 0xA0.
    bits.WriteBits(3, 5);
    ASSERT_EQ(bits.GetData().size(), 1u);
    EXPECT_EQ(bits.GetData()[0], 0xA0);
    EXPECT_EQ(bits.GetBitCount(), 3);

    const unsigned char byte = 0xA0;
    BitStream reader;
    reader.SetData(&byte, 3);
    EXPECT_EQ(reader.ReadBits(3), 5u);
}

TEST(BitStreamTest, WideValuesAndReadsPastTheData) {
    BitStream bits;
    // After this 36-bit field and one more bit, the stream holds 37 bits in five bytes, and the
    // last three bits are padding.
    bits.WriteBits(36, 0xF0000001u);  // the four bits above bit 31 are 0
    bits.WriteBit(true);
    const std::vector<unsigned char> data = bits.GetData();
    BitStream reader;
    reader.SetData(data.data(), 37);
    EXPECT_EQ(reader.ReadBits(4), 0u);
    EXPECT_EQ(reader.ReadBits(32), 0xF0000001u);
    EXPECT_TRUE(reader.ReadBit());
    for (int i = 0; i < 16; ++i) {
        EXPECT_FALSE(reader.ReadBit());  // past the stored bytes
    }
    reader.Clear();
    EXPECT_EQ(reader.GetBitCount(), 0);
    EXPECT_TRUE(reader.GetData().empty());
}
