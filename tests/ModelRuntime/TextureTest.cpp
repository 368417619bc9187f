/*
 * Tests texture decoding and pixel conversion, plus the mesh accessors and record-name functions.
 * The fixture owns the byte blocks, MIP level records and image that a rig::texture points into.
 * Each Texture call rebuilds all of them, which replaces the pointers the previous call set up.
 * ConvertPixelFormat is checked with hand-worked pixels and against a bit-by-bit reference for
 * every pair of stock layouts. CopyTextureImage is checked for raw levels, its refusals, and S3TC
 * blocks (by hand and against the squish library). Refused calls must leave the destination bytes
 * untouched.
 */
#include <squish.h>

#include <cstring>
#include <vector>

#include "RuntimeTest.h"
#include "ModelRuntime/EntryPoints.h"
#include "ModelRuntime/Mesh.h"
#include "ModelRuntime/Texture.h"

namespace {

using rig::pixel_layout;

class TextureTest : public RuntimeTest {
protected:
    // A texture of one image whose levels are the given byte blocks.
    rig::texture& Texture(int width, int height, int encoding, int subFormat, const pixel_layout& layout,
                          std::vector<std::vector<uint8_t>> levelBytes, std::vector<int32_t> strides = {}) {
        // levels[i].PixelBytes points into bytes[i], so bytes must stay unchanged until the
        // texture is used.
        bytes = std::move(levelBytes);
        levels.assign(bytes.size(), rig::texture_mip_level{});
        for (size_t i = 0; i < bytes.size(); ++i) {
            // A level gets stride 0 when no stride is given for it.
            levels[i].Stride = i < strides.size() ? strides[i] : 0;
            levels[i].PixelByteCount = static_cast<int32_t>(bytes[i].size());
            levels[i].PixelBytes = bytes[i].data();
        }
        image.MIPLevelCount = static_cast<int32_t>(levels.size());
        image.MIPLevels = levels.data();
        texture = rig::texture{};
        texture.Width = width;
        texture.Height = height;
        texture.Encoding = encoding;
        texture.SubFormat = subFormat;
        texture.Layout = layout;
        texture.ImageCount = 1;
        texture.Images = &image;
        return texture;
    }

    static std::vector<uint8_t> Convert(int width, int height, const pixel_layout& from, int32_t fromStride,
                                        const std::vector<uint8_t>& source, const pixel_layout& to, int32_t toStride,
                                        uint8_t fill = 0xEE) {
        // The destination is toStride * height bytes, prefilled with fill, so any byte the
        // conversion skips keeps 0xEE.
        std::vector<uint8_t> out(static_cast<size_t>(toStride) * height, fill);
        rig::ConvertPixelFormat(width, height, from, fromStride, source.data(), to, toStride, out.data());
        return out;
    }

    // One 4 x 4 level decoded through the copy into R, G, B, A bytes.
    std::vector<uint8_t> DecodeBlock(int subFormat, const std::vector<uint8_t>& block) {
        // One 4 x 4 level is one block. The 64-byte output is 16 pixels of 4 bytes, with rows 16
        // bytes apart.
        Texture(4, 4, rig::S3TCTextureEncoding, subFormat, rig::RGBA8888PixelFormat, {block});
        std::vector<uint8_t> out(64, 0);
        EXPECT_TRUE(rig::CopyTextureImage(texture, 0, 0, rig::RGBA8888PixelFormat, 4, 4, 16, out.data()));
        return out;
    }

    std::vector<std::vector<uint8_t>> bytes;
    std::vector<rig::texture_mip_level> levels;
    rig::texture_image image{};
    rig::texture texture{};
};

}  // namespace

TEST_F(TextureTest, ChannelsMoveToTheirPlacesWithoutBitReplication) {
    // 565 white: red 31 and green 63 fill only the top bits; no alpha becomes alpha 0.
    EXPECT_EQ(Convert(1, 1, rig::RGB565PixelFormat, 2, {0xFF, 0xFF}, rig::RGBA8888PixelFormat, 4),
              (std::vector<uint8_t>{248, 252, 248, 0}));
    // Converting to ARGB moves the alpha byte (4) to the front.
    EXPECT_EQ(Convert(1, 1, rig::RGBA8888PixelFormat, 4, {1, 2, 3, 4}, rig::ARGB8888PixelFormat, 4),
              (std::vector<uint8_t>{4, 1, 2, 3}));
    EXPECT_EQ(Convert(1, 1, rig::RGBA8888PixelFormat, 4, {1, 2, 3, 4}, rig::BGRA8888PixelFormat, 4),
              (std::vector<uint8_t>{3, 2, 1, 4}));
    EXPECT_EQ(Convert(1, 1, rig::RGB888PixelFormat, 3, {10, 20, 30}, rig::BGR888PixelFormat, 3),
              (std::vector<uint8_t>{30, 20, 10}));
    // 8-bit red 0xFF into 4444 keeps its top four bits.
    EXPECT_EQ(Convert(1, 1, rig::RGBA8888PixelFormat, 4, {0xFF, 0x0F, 0x80, 0x10}, rig::RGBA4444PixelFormat, 2),
              (std::vector<uint8_t>{0x18, 0x0F}));
}

TEST_F(TextureTest, TwoByteDestinationsAreStoredHighByteFirst) {
    // Read least significant byte first, written most significant first: a 565 copy swaps the bytes.
    EXPECT_EQ(Convert(2, 1, rig::RGB565PixelFormat, 4, {0x34, 0x12, 0xCD, 0xAB}, rig::RGB565PixelFormat, 4),
              (std::vector<uint8_t>{0x12, 0x34, 0xAB, 0xCD}));
    // A one-byte destination keeps the value's low byte.
    pixel_layout red8 = {1, {0, 0, 0, 0}, {8, 0, 0, 0}};
    EXPECT_EQ(Convert(2, 1, rig::RGBA8888PixelFormat, 8, {7, 1, 1, 1, 9, 1, 1, 1}, red8, 2),
              (std::vector<uint8_t>{7, 9}));
}

TEST_F(TextureTest, BytesBetweenARowAndItsStrideAreLeftAlone) {
    // The source rows are 6 bytes apart: 4 pixel bytes and 2 padding bytes of 0x55. The
    // destination rows are 7 bytes apart, so 3 bytes per row keep the fill value 0xEE.
    const std::vector<uint8_t> source = {1, 2, 3, 4, 0x55, 0x55, 5, 6, 7, 8, 0x55, 0x55};
    const std::vector<uint8_t> out = Convert(1, 2, rig::RGBA8888PixelFormat, 6, source, rig::ARGB8888PixelFormat, 7);
    EXPECT_EQ(out, (std::vector<uint8_t>{4, 1, 2, 3, 0xEE, 0xEE, 0xEE, 8, 5, 6, 7, 0xEE, 0xEE, 0xEE}));
}

TEST_F(TextureTest, RawLevelsCopyAtTheirSizeAndNeverScale) {
    // 256 x 128 has nine levels; level 8 is 1 x 1.
    std::vector<std::vector<uint8_t>> levelBytes;
    std::vector<int32_t> strides;
    // Width and height halve down to 1: 256 x 128, 128 x 64, ..., 2 x 1 at level 7 and 1 x 1 at
    // level 8. Every byte of a level equals the level's index.
    for (int m = 0, w = 256, h = 128; m < 9; ++m, w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) {
        levelBytes.push_back(std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, static_cast<uint8_t>(m)));
        strides.push_back(w * 4);
    }
    Texture(256, 128, rig::RawTextureEncoding, 0, rig::RGBA8888PixelFormat, levelBytes, strides);
    uint32_t pixel = 0;
    // All four bytes of level 8 are 8, so the result does not depend on channel order.
    EXPECT_TRUE(rig::CopyTextureImage(texture, 0, 8, rig::ARGB8888PixelFormat, 1, 1, 4, &pixel));
    EXPECT_EQ(pixel, 0x08080808u);
    std::vector<uint8_t> level7(8, 0xEE);
    EXPECT_TRUE(rig::CopyTextureImage(texture, 0, 7, rig::ARGB8888PixelFormat, 2, 1, 8, level7.data()));
    EXPECT_EQ(level7, std::vector<uint8_t>(8, 7));

    std::vector<uint8_t> untouched(300 * 300 * 4, 0xEE);
    struct Case {
        int mip, width, height;
    } refused[] = {{8, 0, 0}, {0, 255, 128}, {0, 256, 129}};
    for (const Case& c : refused) {
        EXPECT_FALSE(rig::CopyTextureImage(texture, 0, c.mip, rig::ARGB8888PixelFormat, c.width, c.height,
                                           c.width * 4 + 4, untouched.data()));
    }
    EXPECT_EQ(Count("Automatic rescaling not supported", rig::WarningLogMessage), 3);
    EXPECT_EQ(untouched, std::vector<uint8_t>(300 * 300 * 4, 0xEE));
}

TEST_F(TextureTest, IndicesFormatsAndShortLevelsAreRefusedWithTheDestinationUntouched) {
    // A 4 x 2 raw level: rows of 16 bytes, 32 bytes in all.
    Texture(4, 2, rig::RawTextureEncoding, 0, rig::RGBA8888PixelFormat, {std::vector<uint8_t>(32, 1)}, {16});
    std::vector<uint8_t> out(32, 0xEE);
    const std::vector<uint8_t> before = out;
    EXPECT_FALSE(rig::CopyTextureImage(texture, 1, 0, rig::ARGB8888PixelFormat, 4, 2, 16, out.data()));
    // The texture has one image and one level, hence the range [0, 1).
    EXPECT_EQ(Errors("ImageIndex 1 is out of range [0, 1)"), 1);
    EXPECT_FALSE(rig::CopyTextureImage(texture, 0, -1, rig::ARGB8888PixelFormat, 4, 2, 16, out.data()));
    EXPECT_EQ(Errors("MIPIndex -1 is out of range [0, 1)"), 1);

    struct Case {
        const char* what;
        int32_t stride, byteCount, bytesPerPixel;
    } shortLevels[] = {
        {"stride below the row", 12, 32, 4},
        {"one byte short", 16, 31, 4},
        {"zero bytes a pixel", 16, 32, 0},
        {"five bytes a pixel", 20, 40, 5},
        {"negative stride", -16, 32, 4},
    };
    // Per case: stride 12 is below the 16-byte row, 31 bytes are below 2 x 16, and the pixel size
    // is 0. In the five-byte case, stride and byte count fit that size (4 x 5 = 20, 2 x 20 = 40),
    // so only the pixel size is refused. A negative stride is refused too.
    for (const Case& c : shortLevels) {
        Texture(4, 2, rig::RawTextureEncoding, 0, rig::RGBA8888PixelFormat, {std::vector<uint8_t>(40, 1)}, {c.stride});
        levels[0].PixelByteCount = c.byteCount;
        texture.Layout.BytesPerPixel = c.bytesPerPixel;
        EXPECT_FALSE(rig::CopyTextureImage(texture, 0, 0, rig::ARGB8888PixelFormat, 4, 2, 16, out.data())) << c.what;
    }
    // Each of the five cases logs one such error.
    EXPECT_EQ(Errors("does not fit its"), 5);

    // S3TC: a 4 x 4 DXT5 level needs one 16-byte block; sub-format 4 is unknown.
    Texture(4, 4, rig::S3TCTextureEncoding, 3, rig::RGBA8888PixelFormat, {std::vector<uint8_t>(15, 0)});
    EXPECT_FALSE(rig::CopyTextureImage(texture, 0, 0, rig::ARGB8888PixelFormat, 4, 4, 16, out.data()));
    EXPECT_EQ(Errors("needs 16 bytes"), 1);
    texture.SubFormat = 4;
    EXPECT_FALSE(rig::CopyTextureImage(texture, 0, 0, rig::ARGB8888PixelFormat, 4, 4, 16, out.data()));
    EXPECT_EQ(Errors("Unrecognized S3 texture format (4)"), 1);
    // User-defined encodings are refused silently; Zere levels are not decoded yet.
    const size_t logged = messages.size();
    texture.Encoding = rig::UserTextureEncoding;
    EXPECT_FALSE(rig::CopyTextureImage(texture, 0, 0, rig::ARGB8888PixelFormat, 4, 4, 16, out.data()));
    EXPECT_EQ(messages.size(), logged);
    texture.Encoding = rig::ZereTextureEncoding;
    EXPECT_FALSE(rig::CopyTextureImage(texture, 0, 0, rig::ARGB8888PixelFormat, 4, 4, 16, out.data()));
    EXPECT_EQ(Errors("Zere"), 1);
    // None of the refused calls wrote to out.
    EXPECT_EQ(out, before);
}

TEST_F(TextureTest, Dxt1DecodesBothColourModes) {
    // c0 = pure red (0xF800) > c1 = pure blue (0x001F): four colours, index 2 is 2/3 c0 + 1/3 c1.
    const std::vector<uint8_t> four = DecodeBlock(0, {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4});
    // Rows use indices 0, 1, 2, 3 (0xE4 = 11 10 01 00).
    EXPECT_EQ(std::vector<uint8_t>(four.begin(), four.begin() + 8), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    // Pixel 2 is 2/3 red plus 1/3 blue, about (170, 0, 85); pixel 3 is about (85, 0, 170).
    EXPECT_NEAR(four[8], 170, 1);
    EXPECT_NEAR(four[10], 85, 1);
    EXPECT_EQ(four[11], 255);
    EXPECT_NEAR(four[12], 85, 1);
    EXPECT_NEAR(four[14], 170, 1);
    // c0 <= c1: three colours and transparent black at index 3; index 2 is the midpoint.
    const std::vector<uint8_t> three = DecodeBlock(1, {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4});
    EXPECT_EQ(std::vector<uint8_t>(three.begin(), three.begin() + 8), (std::vector<uint8_t>{0, 0, 255, 255, 255, 0, 0, 255}));
    EXPECT_NEAR(three[8], 128, 1);
    EXPECT_NEAR(three[10], 128, 1);
    EXPECT_EQ(std::vector<uint8_t>(three.begin() + 12, three.begin() + 16), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(TextureTest, Dxt3AndDxt5CarryTheirAlpha) {
    // DXT3: explicit 4-bit alpha, pixel i takes nibble i; colour white.
    std::vector<uint8_t> dxt3 = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    const std::vector<uint8_t> explicitAlpha = DecodeBlock(2, dxt3);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(explicitAlpha[static_cast<size_t>(i * 4 + 3)], i * 17) << i;
        EXPECT_EQ(explicitAlpha[static_cast<size_t>(i * 4)], 255);
    }
    // DXT5, 8-value mode (a0 > a1): indices 0, 1 and 2 in the first three pixels.
    const std::vector<uint8_t> eight =
        DecodeBlock(3, {200, 100, 0x88, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    EXPECT_EQ(eight[3], 200);
    EXPECT_EQ(eight[7], 100);
    EXPECT_NEAR(eight[11], (6 * 200 + 1 * 100) / 7, 1);
    // DXT5, 6-value mode (a0 <= a1): index 6 is 0 and index 7 is 255.
    // Pixel 0 index 6 (110), pixel 1 index 7 (111): bits 0-5 = 0b111110.
    const std::vector<uint8_t> six =
        DecodeBlock(3, {100, 200, 0x3E, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    EXPECT_EQ(six[3], 0);
    EXPECT_EQ(six[7], 255);
    // Bits 6 to 8 are zero, so pixel 2 takes a0.
    EXPECT_EQ(six[11], 100);  // index 0
}

TEST_F(TextureTest, CompressedPicturesDecodeAsTheCompressorMeantThemInTheCallersLayout) {
    // A 6 x 5 picture (partial blocks at the right and bottom edges) in all three block formats.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 50), 90,
                                     static_cast<uint8_t>(255 - x * 30)});
        }
    }
    const int formats[] = {squish::kDxt1, squish::kDxt3, squish::kDxt5};
    for (int subFormat : {0, 2, 3}) {
        // Maps sub-format 0 to kDxt1, 2 to kDxt3 and 3 to kDxt5; sub-format 1 is not used here.
        const int flags = formats[subFormat == 0 ? 0 : subFormat - 1];
        std::vector<uint8_t> blocks(static_cast<size_t>(squish::GetStorageRequirements(6, 5, flags)));
        squish::CompressImage(rgba.data(), 6, 5, blocks.data(), flags);
        std::vector<uint8_t> expected(6 * 5 * 4);
        // The expected pixels are squish's own decoding of the same blocks.
        squish::DecompressImage(expected.data(), 6, 5, blocks.data(), flags);
        Texture(6, 5, rig::S3TCTextureEncoding, subFormat, rig::RGBA8888PixelFormat, {blocks});
        std::vector<uint8_t> argb(6 * 5 * 4);
        // Goes through the C entry point, which returns 1 on success. The row stride is 6 pixels x
        // 4 bytes = 24.
        ASSERT_EQ(RigCopyTextureImage(&texture, 0, 0, RigARGB8888PixelFormat, 6, 5, 24, argb.data()), 1);
        for (size_t p = 0; p < 30; ++p) {
            // In ARGB, byte 0 is alpha (RGBA byte 3), byte 1 is red (byte 0) and byte 3 is blue
            // (byte 2); only these three bytes are compared.
            EXPECT_EQ(argb[p * 4], expected[p * 4 + 3]) << subFormat << " pixel " << p;
            EXPECT_EQ(argb[p * 4 + 1], expected[p * 4]) << subFormat << " pixel " << p;
            EXPECT_EQ(argb[p * 4 + 3], expected[p * 4 + 2]) << subFormat << " pixel " << p;
        }
    }
}

TEST_F(TextureTest, LayoutsTellTheirAlpha) {
    EXPECT_TRUE(rig::PixelLayoutHasAlpha(rig::RGBA5551PixelFormat));
    EXPECT_FALSE(rig::PixelLayoutHasAlpha(rig::BGR565PixelFormat));
    // A texture with no levels: its alpha is judged from its layout alone.
    Texture(1, 1, rig::S3TCTextureEncoding, 0, rig::BGR565PixelFormat, {});
    EXPECT_EQ(RigTextureHasAlpha(&texture), 0);
    texture.Layout = rig::BGRA4444PixelFormat;
    EXPECT_EQ(RigTextureHasAlpha(&texture), 1);
}

// When both index arrays exist, the 32-bit one is used while IndexCount is nonzero. A mesh counts
// as rigid with one bone binding and not with two.
TEST_F(TextureTest, MeshAccessorsPreferThirtyTwoBitIndices) {
    int32_t indices32[] = {0, 1, 2};
    int16_t indices16[] = {2, 1, 0, 3};
    rig::tri_topology topology{};
    topology.IndexCount = 3;
    topology.Indices = indices32;
    topology.Index16Count = 4;
    topology.Indices16 = indices16;
    rig::bone_binding bones[2]{};
    rig::mesh mesh{};
    mesh.PrimaryTopology = &topology;
    mesh.BoneBindingCount = 2;
    mesh.BoneBindings = bones;
    EXPECT_EQ(RigGetMeshIndexCount(&mesh), 3);
    EXPECT_EQ(RigGetMeshBytesPerIndex(&mesh), 4);
    EXPECT_EQ(RigGetMeshIndices(&mesh), static_cast<void*>(indices32));
    EXPECT_EQ(RigMeshIsRigid(&mesh), 0);
    topology.IndexCount = 0;
    EXPECT_EQ(RigGetMeshIndexCount(&mesh), 4);
    EXPECT_EQ(RigGetMeshBytesPerIndex(&mesh), 2);
    EXPECT_EQ(RigGetMeshIndices(&mesh), static_cast<void*>(indices16));
    mesh.BoneBindingCount = 1;
    EXPECT_EQ(RigMeshIsRigid(&mesh), 1);
    // No vertex data and no topology: nothing to read.
    mesh.PrimaryTopology = nullptr;
    EXPECT_EQ(RigGetMeshIndexCount(&mesh), 0);
    EXPECT_EQ(RigGetMeshBytesPerIndex(&mesh), 0);
    EXPECT_EQ(RigGetMeshTriangleGroups(&mesh), nullptr);
    EXPECT_EQ(RigGetMeshVertexCount(&mesh), 0);
    EXPECT_EQ(RigGetMeshVertexType(&mesh), nullptr);
}

namespace {

// The conversion of one pixel value written out channel by channel, bit by bit.
uint32_t ReferenceConvert(uint32_t value, const pixel_layout& from, const pixel_layout& to) {
    uint32_t result = 0;
    for (int c = 0; c < 4; ++c) {
        const int s = (to.ShiftForComponent[c] + to.BitsForComponent[c]) -
                      (from.ShiftForComponent[c] + from.BitsForComponent[c]);
        // A channel the target lacks, such as alpha going to 565, is skipped.
        if (to.BitsForComponent[c] == 0) {
            continue;
        }
        for (int bit = 0; bit < from.BitsForComponent[c]; ++bit) {
            const int sourceBit = from.ShiftForComponent[c] + bit;
            const int targetBit = sourceBit + s;
            if ((value >> sourceBit & 1) && targetBit >= to.ShiftForComponent[c] && targetBit < 32) {
                result |= 1u << targetBit;
            }
        }
    }
    return result;
}

}  // namespace

TEST_F(TextureTest, EveryPairOfStockLayoutsConvertsAsChannelsBitByBit) {
    const pixel_layout* layouts[] = {
        &rig::RGB555PixelFormat,   &rig::RGB565PixelFormat,   &rig::RGBA5551PixelFormat, &rig::RGBA4444PixelFormat,
        &rig::RGB888PixelFormat,   &rig::RGBA8888PixelFormat, &rig::ARGB8888PixelFormat, &rig::BGR555PixelFormat,
        &rig::BGR565PixelFormat,   &rig::BGRA5551PixelFormat, &rig::BGRA4444PixelFormat, &rig::BGR888PixelFormat,
        &rig::BGRA8888PixelFormat};
    // Zero, all ones and mixed bit patterns, so every bit of every channel is exercised.
    const uint32_t values[] = {0x00000000u, 0xFFFFFFFFu, 0x12345678u, 0x89ABCDEFu, 0x0F0F0F0Fu, 0xF0F0F0F0u};
    for (size_t f = 0; f < std::size(layouts); ++f) {
        for (size_t t = 0; t < std::size(layouts); ++t) {
            const pixel_layout* from = layouts[f];
            const pixel_layout* to = layouts[t];
            std::vector<uint8_t> source;
            for (uint32_t value : values) {
                // Each value's low BytesPerPixel bytes are written low byte first, the same order
                // the check below reads them back in.
                for (int b = 0; b < from->BytesPerPixel; ++b) {
                    source.push_back(static_cast<uint8_t>(value >> (8 * b)));
                }
            }
            const int count = static_cast<int>(std::size(values));
            const std::vector<uint8_t> out = Convert(count, 1, *from, count * from->BytesPerPixel, source, *to,
                                                     count * to->BytesPerPixel);
            for (int i = 0; i < count; ++i) {
                uint32_t read = 0;
                for (int b = 0; b < from->BytesPerPixel; ++b) {
                    read |= static_cast<uint32_t>(source[static_cast<size_t>(i * from->BytesPerPixel + b)]) << (8 * b);
                }
                const uint32_t expected = ReferenceConvert(read, *from, *to);
                uint32_t stored = 0;
                const uint8_t* p = &out[static_cast<size_t>(i * to->BytesPerPixel)];
                // Two-byte results are read back high byte first, matching how they are stored;
                // other sizes are read low byte first.
                if (to->BytesPerPixel == 2) {
                    stored = static_cast<uint32_t>(p[0]) << 8 | p[1];
                } else {
                    for (int b = 0; b < to->BytesPerPixel; ++b) {
                        stored |= static_cast<uint32_t>(p[b]) << (8 * b);
                    }
                }
                // For 2- and 3-byte destinations, the reference value is cut to that many low
                // bytes.
                const uint32_t kept = to->BytesPerPixel == 4 ? expected : expected & ((1u << (8 * to->BytesPerPixel)) - 1);
                ASSERT_EQ(stored, kept) << f << " -> " << t << " value " << i;
            }
        }
    }
}

TEST_F(TextureTest, RecordValuesHaveTheirNames) {
    struct Case {
        const char* (*name)(int32_t);
        int32_t value;
        const char* expected;
    } cases[] = {
        {rig::GetTextureTypeName, 0, "Color map"},
        {rig::GetTextureTypeName, 1, "Cube map"},
        {rig::GetTextureTypeName, 2, "Unknown texture type"},
        {rig::GetTextureEncodingName, 0, "User-defined texture format"},
        {rig::GetTextureEncodingName, 3, "Zere texture format"},
        {rig::GetTextureEncodingName, -1, "Unknown texture format"},
        {rig::GetS3TCFormatName, 1, "S3TC RGBA5551 (DXT1 with alpha)"},
        {rig::GetS3TCFormatName, 3, "S3TC RGBA8888, interpolated alpha (DXT4/5)"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.name(c.value), c.expected);
    }
}
