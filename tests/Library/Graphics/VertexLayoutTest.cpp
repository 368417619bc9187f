/*
 * Tests the vertex layout library. Descriptors place attributes into buffers. Colours pack into
 * red-first words. AttributeStream converts and copies single elements between component types and
 * fixed-point fractions. Streams and vertex units over device buffers fill, extract, lock and
 * refuse runs outside their size. Expected bytes are built in host order with Of and compared
 * against buffers prefilled with UNTOUCHED, so any stray write shows up. The device-backed tests
 * share the VertexUnitTest fixture, which initialises the graphics manager and clears the host GX
 * log first. Logged call counts then show when a lock reached the device, and Reports() carries
 * the error text that refused calls are expected to produce.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "HostTest.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/VertexColor.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "Library/Graphics/VertexUnit.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// Sentinel fill byte: an expected byte with this value means the code under test must leave that
// byte alone.
constexpr uint8_t UNTOUCHED = 0xEE;

// The values' host bytes, followed by `pad` untouched bytes.
template <class T>
Bytes Of(std::initializer_list<T> values, size_t pad = 0) {
    // The whole vector starts as UNTOUCHED, so the `pad` tail keeps the sentinel. For example,
    // Of<int16_t>({1, 2}, 2) is six bytes: two shorts, then two sentinel bytes.
    Bytes bytes(values.size() * sizeof(T) + pad, UNTOUCHED);
    size_t at = 0;
    for (T value : values) {
        // memcpy keeps the host's byte order, so expectations for multi-byte types match native
        // stores on any host.
        std::memcpy(bytes.data() + at, &value, sizeof(T));
        at += sizeof(T);
    }
    return bytes;
}

// A one-buffer attribute whose stride is set by the case.
AttributeDescription Describe(AttributeUsage usage, AttributeType type, int components, int frac, int stride) {
    // The constructor does not take a stride. Setting it here makes one element of the target
    // exactly as large as the case's expected bytes.
    AttributeDescription description(usage, type, components, frac);
    description.stride = stride;
    return description;
}

// ---- Descriptors -----------------------------------------------------------

TEST(VertexDescriptorTest, OffsetsStridesUsageIndicesAndBuffers) {
    // Three float attributes share buffer 0, so the offsets run 0, 12, 24. Every stride is the
    // vertex total, 12 + 12 + 8 = 32.
    VertexDescriptor layout;
    layout.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_NORMAL, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layout.GetAttribute(i).startOffset, 12 * i) << i;
        EXPECT_EQ(layout.GetAttribute(i).stride, 32) << i;
    }
    EXPECT_EQ(layout.GetBufferCount(), 1);
    // The last argument is the buffer. The colour opens buffer 1 at offset 0, and with the S16
    // pair (4 bytes) that buffer's stride is 8.
    layout.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 1);
    layout.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_S16, 2, 8, 1);
    EXPECT_EQ(layout.GetAttribute(3).startOffset, 0);
    EXPECT_EQ(layout.GetAttribute(3).stride, 8);
    // A second TEXTURE attribute gets usage index 1 because one TEXTURE already exists in buffer
    // 0.
    EXPECT_EQ(layout.GetAttribute(4).usageIndex, 1);
    EXPECT_EQ(layout.GetBufferCount(), 2);
    // Buffer 1 covers attribute indices 3 through 4, both inclusive.
    EXPECT_EQ(layout.GetStartIndex(1), 3);
    EXPECT_EQ(layout.GetEndIndex(1), 4);
    EXPECT_EQ(layout.GetVertexSize(1), 8);
    EXPECT_EQ(layout.GetAttributeCount(ATTRIBUTEUSAGE_TEXTURE), 2);

    VertexDescriptor copy;
    copy = layout;
    EXPECT_EQ(copy, layout);
    copy.Reset();
    EXPECT_EQ(copy.GetBufferCount(), 0);
    // After Reset there are no buffers, so per-buffer queries report -1 rather than zero.
    EXPECT_EQ(copy.GetStartIndex(0), -1);
    EXPECT_EQ(copy.GetVertexSize(0), -1);
}

// ---- Vertex colours --------------------------------------------------------

TEST(VertexColorTest, PackedColoursAreRedFirstBytesOnEveryHost) {
    // Each channel is scaled by 255 and truncated, red in the top byte: 0.5 gives 127 (0x7F) and
    // 0.2 gives 51 (0x33).
    const uint32_t packed = PackVertexColor(Color(1.0f, 0.5f, 0.0f, 0.2f));
    EXPECT_EQ(packed, 0xFF7F0033u);  // 255 x value, truncated
    unsigned char bytes[4] = {};
    // StoreVertexColor writes red first whatever the host's byte order, and LoadVertexColor
    // reverses it to the same word.
    StoreVertexColor(bytes, packed);
    EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{0xFF, 0x7F, 0x00, 0x33}));
    EXPECT_EQ(LoadVertexColor(bytes), packed);
    // A colour without the alpha flag is opaque.
    EXPECT_EQ(PackVertexColor(Color(0.0f, 0.0f, 1.0f)), 0x0000FFFFu);
    // Out-of-range channels are held, not wrapped.
    EXPECT_EQ(PackVertexColor(2.0f, -1.0f, NAN, 1.0f), 0xFF0000FFu);

    // Unpacking divides each byte by 255, with the top byte as red.
    const Color unpacked = UnpackVertexColor(0x11223344u);
    EXPECT_FLOAT_EQ(unpacked.red, 0x11 / 255.0f);
    EXPECT_FLOAT_EQ(unpacked.green, 0x22 / 255.0f);
    EXPECT_FLOAT_EQ(unpacked.blue, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(unpacked.alpha, 0x44 / 255.0f);
    EXPECT_EQ(PackVertexColor(UnpackVertexColor(0x11223344u)), 0x11223344u);
}

// ---- Conversions -----------------------------------------------------------

struct ConvertCase {
    // Used as the gtest parameter name, so it must be a valid identifier.
    const char* name;
    // The source element is read at offset 0 of sourceBytes.
    AttributeDescription source;
    Bytes sourceBytes;
    AttributeDescription target;  // its stride is the expected bytes' size
    Bytes expected;               // the target element; UNTOUCHED where nothing may be written
};

// Lets gtest print a failing case by its name instead of dumping its raw bytes.
void PrintTo(const ConvertCase& c, std::ostream* out) { *out << c.name; }

class ConvertElementsTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertElementsTest, ConvertsOneElement) {
    const ConvertCase& c = GetParam();
    // Only bytes the conversion writes can differ from the sentinel.
    Bytes target(c.expected.size(), UNTOUCHED);
    // Converts element 0 of the source into element 0 of the target, one element only.
    AttributeStream::ConvertElements(c.sourceBytes.data(), c.source, 0, target.data(), c.target, 0, 1);
    EXPECT_EQ(target, c.expected);
}

// Tightly packed floats: the stride is 4 bytes per component.
AttributeDescription Floats(int components) {
    return Describe(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, components, 0, components * 4);
}

// A frac of F scales by 2^F with truncation toward zero, and results are held at the type's
// limits. In FloatToS16WithFrac8, 1.5 × 256 = 384, while -200 × 256 = -51200 is held at -32768. In
// FloatToU8WithFrac4, 20 × 16 = 320 is held at 255. In FloatToS8TowardZero, -3.7 becomes -3.
// Reading divides instead: U8 with frac 1 turns 3 into 1.5 and 255 into 127.5. A U32 to U16
// conversion keeps the low 16 bits.
const ConvertCase CONVERT_CASES[] = {
    {"FloatToS16WithFrac8", Floats(2), Of<float>({1.5f, -200.0f}),
     Describe(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_S16, 2, 8, 4), Of<int16_t>({384, -32768})},
    {"FloatToU16HeldAndTruncated", Floats(3), Of<float>({-1.0f, 70000.5f, 3.9f}),
     Describe(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_U16, 3, 0, 6), Of<uint16_t>({0, 65535, 3})},
    {"FloatToU8WithFrac4", Floats(2), Of<float>({1.5f, 20.0f}),
     Describe(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_U8, 2, 4, 2), Of<uint8_t>({24, 255})},
    {"FloatToS8TowardZero", Floats(2), Of<float>({-3.7f, 200.0f}),
     Describe(ATTRIBUTEUSAGE_NORMAL, ATTRIBUTETYPE_S8, 2, 0, 2), Of<int8_t>({-3, 127})},
    {"NaNBecomesZero", Floats(1), Of<float>({NAN}), Describe(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_S16, 1, 0, 2),
     Of<int16_t>({0})},
    {"U8ToFloatWithFrac1", Describe(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_U8, 2, 1, 2), Of<uint8_t>({3, 255}),
     Floats(2), Of<float>({1.5f, 127.5f})},
    {"U16ToFloatWithFrac8", Describe(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_U16, 1, 8, 2), Of<uint16_t>({384}),
     Floats(1), Of<float>({1.5f})},
    {"U32ToU16LowBits", Describe(ATTRIBUTEUSAGE_INDEX, ATTRIBUTETYPE_U32, 1, 0, 4), Of<uint32_t>({0x12345678u}),
     Describe(ATTRIBUTEUSAGE_INDEX, ATTRIBUTETYPE_U16, 1, 0, 2), Of<uint16_t>({0x5678})},
    {"U16ToU32Widened", Describe(ATTRIBUTEUSAGE_INDEX, ATTRIBUTETYPE_U16, 1, 0, 2), Of<uint16_t>({65535}),
     Describe(ATTRIBUTEUSAGE_INDEX, ATTRIBUTETYPE_U32, 1, 0, 4), Of<uint32_t>({65535u})},
    {"PackedColourWordToU16", Describe(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 4), Bytes{0x11, 0x22, 0x33, 0x44},
     Describe(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U16, 1, 0, 2), Of<uint16_t>({0x3344})},
    {"U16ToPackedColourWord", Describe(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U16, 1, 0, 2), Of<uint16_t>({0x1234}),
     Describe(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 4), Bytes{0x00, 0x00, 0x12, 0x34}},
    {"ColourFromThreeFloats", Floats(3), Of<float>({1.0f, 0.5f, 0.0f}),
     Describe(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 4), Bytes{255, 127, 0, 255}},
    {"ColourFromFourFloats", Floats(4), Of<float>({0.2f, 0.4f, 0.6f, 0.8f}),
     Describe(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 4), Bytes{51, 102, 153, 204}},
    {"ColourFromTwoFloats", Floats(2), Of<float>({1.0f, 1.0f}),
     Describe(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 4), Bytes{255, 255, 0, 255}},
    {"ColourOutOfRangeHeld", Floats(4), Of<float>({2.0f, -1.0f, 0.5f, 1.0f}),
     Describe(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 4), Bytes{255, 0, 127, 255}},
    {"OnlyComponentsTheTargetHas", Floats(3), Of<float>({1.0f, 2.0f, 3.0f}),
     Describe(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_S16, 2, 0, 6), Of<int16_t>({1, 2}, 2)},
    {"OnlyComponentsTheSourceHas", Floats(1), Of<float>({5.0f}),
     Describe(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_U8, 3, 0, 3), Of<uint8_t>({5}, 2)},
    {"OtherPairsLeaveTheTarget", Describe(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_S16, 1, 0, 2), Of<int16_t>({100}),
     Floats(1), Bytes(4, UNTOUCHED)},
};

// Each case runs as its own test under its name. The colour cases read U32 colour words red first,
// so bytes 11 22 33 44 load as 0x11223344, and U16 takes its low half, 0x3344. Float colours get
// alpha 255 when there are three components, and blue 0 with alpha 255 when there are two. Only
// the components both sides have are written. An S16 source into floats writes nothing.
INSTANTIATE_TEST_SUITE_P(Pairs, ConvertElementsTest, ::testing::ValuesIn(CONVERT_CASES),
                         [](const ::testing::TestParamInfo<ConvertCase>& info) { return info.param.name; });

TEST(CopyElementsTest, StridesOffsetsAndTheSmallerAttribute) {
    // Source: 3 floats in a 16-byte element at offset 4; target: 2 floats in a
    // 12-byte element at offset 0. Elements 1 and 2 of the source go to 2 and 3.
    AttributeDescription source = Describe(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 16);
    source.startOffset = 4;
    const AttributeDescription target = Describe(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 2, 0, 12);
    std::vector<float> from(12);
    for (size_t i = 0; i < from.size(); ++i) {
        from[i] = static_cast<float>(i);
    }
    std::vector<float> to(12, -1.0f);
    // Source element 1 starts at float (4 + 16) / 4 = 5, and element 2 at float 9. Only two
    // components are copied, into target elements 2 and 3 at floats 6 and 9. That gives 5, 6 and
    // 9, 10, with everything else left at -1.
    AttributeStream::CopyElements(from.data(), source, 1, to.data(), target, 2, 2);
    EXPECT_EQ(to, (std::vector<float>{-1, -1, -1, -1, -1, -1, 5, 6, -1, 9, 10, -1}));
    // CalcMul(frac) is the 2^frac scale used by fractional types.
    EXPECT_EQ(AttributeStream::CalcMul(8), 256.0f);
    EXPECT_EQ(AttributeStream::CalcMul(0), 1.0f);
}

// ---- Streams and units over device buffers ---------------------------------

class VertexUnitTest : public HostTest {
protected:
    // Clearing the host GX log here means the call counts the tests take start from this test's
    // own work.
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(Graphics()->Init(nullptr));
        HostGXClearLog();
        Reports();
    }

    // Every test goes through the one manager instance.
    static GraphicsManager* Graphics() { return GraphicsManager::Instance(); }

    // Position (3 floats) and colour (one word) in one 16-byte vertex.
    static VertexDescriptor PositionColor() {
        // Position takes 12 bytes and the colour word 4, so the colour sits at offset 12 of a
        // 16-byte vertex.
        VertexDescriptor layout;
        layout.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
        layout.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 0);
        return layout;
    }

    static Bytes BufferBytes(VertexUnit* unit, int buffer, int bytes) {
        // Reads the buffer's bytes straight through its handle, bypassing streams and locks.
        const uint8_t* data = static_cast<const uint8_t*>(unit->GetHandleForBuffer(buffer));
        return Bytes(data, data + bytes);
    }

    // Number of logged host GX calls of the given kind since the log was last cleared.
    static int Count(HostGXCall call) { return static_cast<int>(HostGXFind(call).size()); }
};

TEST_F(VertexUnitTest, ColoursFilledFromFloatsAreStoredRedFirstInsideTheirVertices) {
    // Four 16-byte vertices make a 64-byte buffer. The checks below expect it to read as zeros
    // before any fill.
    VertexUnit* unit = Graphics()->CreateVertexUnit(PositionColor(), 4);
    const std::vector<float> colors = {1.0f, 0.5f, 0.0f, 0.0f, 0.25f, 1.0f};  // two 3-float colours
    AttributeStream* stream = unit->GetVertexStream(ATTRIBUTEUSAGE_COLOR, 0);
    // Offset 1, count 2 writes the colours of vertices 1 and 2, at bytes 16 + 12 = 28 and 44.
    // Three floats give alpha 255, and 0.25 × 255 = 63.75 truncates to 63.
    ASSERT_TRUE(stream->Fill(colors.data(), AttributeDescription(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_FLOAT, 3, 0), 1,
                             2, LOCKFLAG_SAFE));
    const Bytes buffer = BufferBytes(unit, 0, 64);
    EXPECT_EQ(Bytes(buffer.begin() + 28, buffer.begin() + 32), (Bytes{255, 127, 0, 255}));
    EXPECT_EQ(Bytes(buffer.begin() + 44, buffer.begin() + 48), (Bytes{0, 63, 255, 255}));
    // The positions around them and the other vertices are untouched.
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 28), Bytes(28, 0));
    EXPECT_EQ(Bytes(buffer.begin() + 48, buffer.end()), Bytes(16, 0));

    // Reading back as words gives the packed value whatever the host's order.
    uint8_t words[8] = {};
    ASSERT_TRUE(stream->Extract(words, AttributeDescription(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0), 1, 2));
    EXPECT_EQ(LoadVertexColor(words), 0xFF7F00FFu);
    EXPECT_EQ(LoadVertexColor(words + 4), 0x003FFFFFu);
    EXPECT_EQ(Reports(), "");
    delete unit;
}

TEST_F(VertexUnitTest, IndexStreamsTakeWordsAndGiveThemBackWidened) {
    // A U16 index stream of six elements.
    AttributeStream* indices = Graphics()->CreateIndexStream(ATTRIBUTETYPE_U16, 6);
    const std::vector<int> words = {0, 1, 2, 70000, 65535, 5};
    // A count of -1 means every element from the offset on. Each int is read as a U32, and 70000 -
    // 65536 = 4464 is what survives in 16 bits.
    ASSERT_TRUE(indices->Fill(words.data(), AttributeDescription(ATTRIBUTEUSAGE_INDEX, ATTRIBUTETYPE_U32, 1, 0), 0, -1,
                              LOCKFLAG_SAFE));
    std::vector<uint16_t> stored(6);
    std::memcpy(stored.data(), indices->GetHandle(), 12);
    EXPECT_EQ(stored, (std::vector<uint16_t>{0, 1, 2, 4464, 65535, 5}));  // 70000 keeps its low 16 bits

    // Extracting from offset 3 with count -1 yields the three remaining elements, so the fourth
    // slot keeps its sentinel.
    std::vector<uint32_t> back(4, 0xDEADu);
    ASSERT_TRUE(indices->Extract(back.data(), AttributeDescription(ATTRIBUTEUSAGE_INDEX, ATTRIBUTETYPE_U32, 1, 0), 3,
                                 -1));
    EXPECT_EQ(back, (std::vector<uint32_t>{4464, 65535, 5, 0xDEAD}));
    // Same type, tightly packed: the run is copied as it is.
    std::vector<uint16_t> raw(2);
    ASSERT_TRUE(indices->Extract(raw.data(), indices->GetDescription(), 4, 2));
    EXPECT_EQ(raw, (std::vector<uint16_t>{65535, 5}));
    indices->Release();
}

// A count of -1 means up to the end of the stream, and `fits` is the expected result of every
// call.
struct RangeCase {
    const char* name;
    int offset;
    int count;
    bool fits;
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

// Reuses the device fixture so each range case runs against an initialised manager.
class StreamRangeTest : public VertexUnitTest, public ::testing::WithParamInterface<RangeCase> {};

// A stream of 4 elements: fills, read-backs and locks outside it are refused
// whole, with an error, and write nothing.
TEST_P(StreamRangeTest, RangesAreCheckedAgainstTheStream) {
    const RangeCase& c = GetParam();
    AttributeStream* stream = Graphics()->CreateIndexStream(ATTRIBUTETYPE_U16, 4);
    const std::vector<uint16_t> source = {1, 2, 3, 4, 5, 6, 7, 8};
    const AttributeDescription description = stream->GetDescription();
    EXPECT_EQ(stream->Fill(source.data(), description, c.offset, c.count, LOCKFLAG_SAFE), c.fits);
    std::vector<uint16_t> stored(4);
    std::memcpy(stored.data(), stream->GetHandle(), 8);
    // A refused fill must leave the new stream exactly as it was, which reads as zeros.
    if (!c.fits) {
        EXPECT_EQ(stored, (std::vector<uint16_t>{0, 0, 0, 0}));
    }
    // Eight elements so that any range accepted on a four-element stream fits the target.
    std::vector<uint16_t> target(8, 0xAAAA);
    EXPECT_EQ(stream->Extract(target.data(), description, c.offset, c.count), c.fits);
    // Lock uses the same range rule, and IsLocked reflects whether it took. Unlock runs either
    // way; an unmatched Unlock does nothing (see the nested-lock test).
    EXPECT_EQ(stream->Lock(c.offset, c.count, LOCKFLAG_SAFE), c.fits);
    EXPECT_EQ(stream->IsLocked(), c.fits);
    stream->Unlock();
    const std::string reports = Reports();
    if (c.fits) {
        EXPECT_EQ(reports, "");
    } else {
        EXPECT_NE(reports.find("***ERROR: AttributeStream::Fill: elements"), std::string::npos) << reports;
        EXPECT_NE(reports.find("AttributeStream::Extract: elements"), std::string::npos);
        EXPECT_NE(reports.find("AttributeStream::Lock: elements"), std::string::npos);
    }
    stream->Release();
}

// The stream holds 4 elements. Offset 4 with count 0 is the empty run at the end and is accepted.
// 3 + 2 = 5 runs past the end, and offset 5 is refused even with count -1. Huge would overflow an
// int if added to its offset, yet it must still be refused.
const RangeCase RANGE_CASES[] = {
    {"All", 0, -1, true},           {"Rest", 2, -1, true},         {"Nothing", 4, 0, true},
    {"LastOne", 3, 1, true},        {"PastTheEnd", 3, 2, false},   {"NegativeOffset", -1, 1, false},
    {"NegativeCount", 0, -2, false}, {"OffsetPastEnd", 5, -1, false}, {"Huge", 1, 0x7FFFFFFF, false},
};

INSTANTIATE_TEST_SUITE_P(Ranges, StreamRangeTest, ::testing::ValuesIn(RANGE_CASES),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

TEST_F(VertexUnitTest, NestedLocksKeepTheFirstRangeAndFillsLandWhereTheyShould) {
    AttributeStream* stream = Graphics()->CreateIndexStream(ATTRIBUTETYPE_U16, 8);
    // Locks elements 6 and 7, so the locked data starts 6 × 2 = 12 bytes into the buffer.
    ASSERT_TRUE(stream->Lock(6, 2, LOCKFLAG_SAFE));
    void* first = stream->GetLockedData();
    EXPECT_EQ(first, static_cast<uint8_t*>(stream->GetHandle()) + 12);
    // An inner lock on a different range succeeds but keeps the outer lock's pointer and range.
    ASSERT_TRUE(stream->Lock(0, 1, LOCKFLAG_SAFE));
    EXPECT_EQ(stream->GetLockedData(), first);
    // A fill under the caller's lock still writes its own elements, and does
    // not end the caller's lock.
    const std::vector<uint16_t> values = {7, 8, 9};
    ASSERT_TRUE(stream->Fill(values.data(), stream->GetDescription(), 0, 3, LOCKFLAG_SAFE));
    EXPECT_TRUE(stream->IsLocked());
    // Counts invalidations before unlocking, to show that only the outermost Unlock reaches the
    // device.
    const int invalidations = Count(HOST_GX_GXInvalidateVtxCache);
    stream->Unlock();
    EXPECT_EQ(stream->GetLockedData(), first);
    stream->Unlock();  // the outer one reaches the device
    EXPECT_EQ(stream->GetLockedData(), nullptr);
    EXPECT_EQ(Count(HOST_GX_GXInvalidateVtxCache), invalidations + 1);
    std::vector<uint16_t> stored(8);
    std::memcpy(stored.data(), stream->GetHandle(), 16);
    // The fill's three values landed at elements 0 to 2, even though the outer lock covered 6 and
    // 7.
    EXPECT_EQ(stored, (std::vector<uint16_t>{7, 8, 9, 0, 0, 0, 0, 0}));
    stream->Unlock();  // one too many does nothing
    stream->Release();
}

TEST_F(VertexUnitTest, TheUnitsOwnLayoutIsOneBlockAndAnotherLayoutFillsWhatBothHave) {
    // Position, colour and texture coordinates in one 24-byte vertex.
    VertexDescriptor unitLayout = PositionColor();
    // 12 + 4 + 8 = 24 bytes a vertex, so three vertices fill 72 bytes in one buffer.
    unitLayout.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);
    VertexUnit* unit = Graphics()->CreateVertexUnit(unitLayout, 3);
    // The whole-block copy applies to the unit's own layout. PositionColor lacks the texture
    // coordinates, so it cannot be copied at once.
    EXPECT_TRUE(unit->CanBeCopiedAtOnce(unitLayout));
    EXPECT_FALSE(unit->CanBeCopiedAtOnce(PositionColor()));

    Bytes same(72);
    for (size_t i = 0; i < same.size(); ++i) {
        same[i] = static_cast<uint8_t>(i + 1);
    }
    HostGXClearLog();
    ASSERT_TRUE(unit->Fill(same.data(), unitLayout, 0, -1, LOCKFLAG_SAFE));
    EXPECT_EQ(BufferBytes(unit, 0, 72), same);
    EXPECT_EQ(Count(HOST_GX_GXInvalidateVtxCache), 1);  // one lock, one block

    // Data: position, normal and a float colour (40 bytes a vertex). The unit
    // has no normal; its texture coordinates are not in the data.
    VertexDescriptor data;
    data.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    data.Add(ATTRIBUTEUSAGE_NORMAL, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    data.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_FLOAT, 4, 0, 0);
    // One 40-byte vertex: position, normal (which the unit does not have) and an RGBA float
    // colour.
    const std::vector<float> vertex = {10, 20, 30, 0, 1, 0, 0, 0, 1, 1};
    // Vertex 2 starts at byte 48. Its position goes to bytes 48 to 59 and the colour (0, 0, 1, 1)
    // to 60 to 63 as 0, 0, 255, 255. Its texture bytes 64 to 71 keep the earlier block fill.
    ASSERT_TRUE(unit->Fill(vertex.data(), data, 2, 1, LOCKFLAG_SAFE));
    const Bytes buffer = BufferBytes(unit, 0, 72);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 48), Bytes(same.begin(), same.begin() + 48));
    float position[3];
    std::memcpy(position, buffer.data() + 48, 12);
    EXPECT_EQ(position[0], 10.0f);
    EXPECT_EQ(position[2], 30.0f);
    EXPECT_EQ(Bytes(buffer.begin() + 60, buffer.begin() + 64), (Bytes{0, 0, 255, 255}));
    EXPECT_EQ(Bytes(buffer.begin() + 64, buffer.end()), Bytes(same.begin() + 64, same.end()));

    // Outside the unit: refused, nothing written.
    EXPECT_FALSE(unit->Fill(vertex.data(), data, 2, 2, LOCKFLAG_SAFE));
    EXPECT_FALSE(unit->Fill(same.data(), unitLayout, -1, 1, LOCKFLAG_SAFE));
    // Neither refused fill changed any byte.
    EXPECT_EQ(BufferBytes(unit, 0, 72), buffer);
    EXPECT_NE(Reports().find("***ERROR: VertexUnit::Fill: vertices 2 to 4 of a unit of 3"), std::string::npos);
    delete unit;
}

TEST_F(VertexUnitTest, AUnitWithTwoBuffersFillsEachStreamInItsOwnBuffer) {
    // Positions go to buffer 0 with a 12-byte stride, and colours to buffer 1 with a 4-byte
    // stride.
    VertexDescriptor split;
    split.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    split.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 1);
    VertexUnit* unit = Graphics()->CreateVertexUnit(split, 2);
    EXPECT_FALSE(unit->CanBeCopiedAtOnce(split));  // two buffers
    const VertexDescriptor interleaved = PositionColor();
    Bytes vertices(32);
    const float first[3] = {1, 2, 3};
    const float second[3] = {4, 5, 6};
    std::memcpy(vertices.data(), first, 12);
    StoreVertexColor(vertices.data() + 12, 0x10203040u);
    std::memcpy(vertices.data() + 16, second, 12);
    StoreVertexColor(vertices.data() + 28, 0x50607080u);
    // The interleaved source vertices are 16 bytes each. Each stream takes its own attribute, so
    // buffer 1 holds the two colour words back to back, red first, and buffer 0 holds the
    // positions with no gaps.
    ASSERT_TRUE(unit->Fill(vertices.data(), interleaved, 0, 2, LOCKFLAG_SAFE));
    EXPECT_EQ(BufferBytes(unit, 1, 8), (Bytes{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}));
    float positions[6];
    std::memcpy(positions, unit->GetHandleForBuffer(0), 24);
    EXPECT_EQ(positions[3], 4.0f);
    delete unit;
}

TEST_F(VertexUnitTest, DestroyingTheCurrentUnitOrIndexStreamLeavesTheManagerWithout) {
    VertexUnit* unit = Graphics()->CreateVertexUnit(PositionColor(), 3);
    AttributeStream* indices = Graphics()->CreateIndexStream(ATTRIBUTETYPE_U16, 3);
    Graphics()->SetVertexUnit(unit, false);
    Graphics()->SetIndexStream(indices, false);
    // Deleting the current unit and releasing the current index stream must clear the manager's
    // references to them.
    delete unit;
    indices->Release();
    EXPECT_EQ(Graphics()->GetVertexUnit(), nullptr);
    EXPECT_EQ(Graphics()->GetIndexStream(), nullptr);
    // The next unit is declared to the processor even if it lands at the same address.
    VertexUnit* next = Graphics()->CreateVertexUnit(PositionColor(), 3);
    HostGXClearLog();
    Graphics()->SetVertexUnit(next, false);
    // Setting the new unit must issue array setup calls again rather than skip them as if it were
    // the same unit.
    EXPECT_GT(Count(HOST_GX_GXSetArray), 0);
    delete next;
}

}  // namespace
