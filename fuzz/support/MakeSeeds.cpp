// Assembles the seed corpus of every fuzz target, one folder per target:
//
//     make_fuzz_seeds OUTPUT SAMPLE_DISC FIXTURES
//
// Files of the assembled sample disc go to the targets that read their kind,
// the files of FIXTURES/<target>/ to that target, the hand-written model
// files beside FIXTURES (*.rig.hex) to the model-file target, and binary seeds
// are written by our writers and by the engine's own encoders (font caches,
// the banner).

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Console/FontArt.h"
#include "Console/Host/Host.h"
#include "Console/Host/NANDHost.h"
#include "Console/Host/OSHost.h"
#include "Console/NAND.h"
#include "Game/GameData/GameData.h"
#include "Game/GameSettings.h"
#include "Game/SaveGame/SaveGame.h"
#include "Library/Base/Singleton.h"
#include "Library/File/wii/NandFileSystem.h"
#include "Library/Graphics/Image.h"
#include "Library/Text/Font.h"
#include "Library/Util/ByteOrder.h"
#include "fuzz/support/ProfileManagers.h"
#include "tests/ModelRuntime/SampleRigTree.h"
#include "tests/support/RigFiles.h"
#include "tests/support/SaveFiles.h"
#include "tools/writers/BinaryXmlWriter.h"
#include "tools/writers/GlyphSheet.h"
#include "tools/writers/ModelFileBuilder.h"
#include "tools/writers/PackageWriter.h"
#include "tools/writers/SaveFile.h"
#include "tools/writers/SaveGameWriter.h"
#include "tools/writers/SectionCompressor.h"
#include "tools/writers/SoundArchiveWriter.h"
#include "tools/writers/TgaFile.h"
#include "tools/writers/TplWriter.h"
#include "tools/writers/WiiFile.h"
#include "tools/writers/ZereEncoder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Root folder of the corpus, set once by main before any seed is written; each seed lands in
// output/<target>/<name>, and BannerSeeds also uses it as scratch space.
fs::path output;
// Set by any seed function that cannot build or write a seed; the other functions keep running,
// and main turns it into exit status 1 only at the end.
bool failed = false;

// A failed write is reported on stderr and recorded in failed rather than stopping the run, so one
// bad seed never hides the rest.
void Seed(const char* target, const std::string& name, const Bytes& bytes) {
    if (!SaveFile((output / target / name).string(), bytes)) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s/%s\n", target, name.c_str());
        failed = true;
    }
}

// Reads a whole file as bytes; a file that cannot be opened gives an empty vector rather than an
// error.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Which targets read a file of the sample disc.
std::vector<const char*> ReadersOf(const std::string& path) {
    // The checks run top to bottom and the first match wins: a .tga or .xml anywhere, even under
    // common/levels/, goes only to its format's readers, and common/dialogs.xml must be tested
    // before the general .xml case to reach Dialogs as well.
    const std::string extension = fs::path(path).extension().string();
    if (extension == ".tga") {
        return {"Tga"};
    }
    if (path == "common/dialogs.xml") {
        return {"Xml", "Dialogs"};
    }
    if (extension == ".xml") {
        return {"Xml"};
    }
    if (extension == ".rig") {
        return {"ModelScene", "AnimationSampling", "AnimatedModel"};
    }
    // rfind(prefix, 0) == 0 is a starts-with test; a .csv outside common/ matches no later rule
    // and feeds no target.
    if (extension == ".csv" && path.rfind("common/", 0) == 0) {
        return {"TextTable", "Markup"};
    }
    // Every remaining file under common/levels/ goes to the level readers, whatever its extension.
    if (path.rfind("common/levels/", 0) == 0) {
        return {"Cast", "WaterLevel", "TerrainLevel"};
    }
    if (path.rfind("common/settings/", 0) == 0) {
        if (path.size() > 7 && path.compare(path.size() - 7, 7, "Sfx.txt") == 0) {
            return {"Cast", "SettingsText", "SoundTuning"};
        }
        if (path == "common/settings/Hud.txt" || path == "common/settings/Hud_16x9.txt" ||
            path == "common/settings/Cursor.txt") {
            return {"Cast", "SettingsText", "GameSettings", "HudSettings"};
        }
        return {"Cast", "SettingsText", "GameSettings", "AnimalSettings"};
    }
    // Tested before the general Sfx rule below, so music.txt reaches only the music-list target
    // and never SoundList.
    if (path == "common/Sfx/music.txt") {
        return {"MusicList"};
    }
    if (path.rfind("common/Sfx/", 0) == 0 && extension == ".txt") {
        return {"SoundList"};
    }
    if (path.rfind("common/misc/fonts/", 0) == 0 && extension == ".txt") {
        return {"KeyLine"};
    }
    if (extension == ".brsar") {
        return {"SoundArchive"};
    }
    // Any other file of the disc is not seeded at all.
    return {};
}

// With byKind set, each file goes to the targets ReadersOf names; otherwise the target is the
// file's first folder under root. A root that cannot be opened only sets error, which is ignored,
// so nothing is copied from it.
void CopyFolder(const fs::path& root, bool byKind) {
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        // Flattening folders into the name keeps seeds unique within one target folder:
        // common/levels/a.txt becomes disc_common_levels_a.txt.
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        std::string flat = relative;
        for (char& c : flat) {
            c = c == '/' ? '_' : c;
        }
        if (byKind) {
            for (const char* target : ReadersOf(relative)) {
                Seed(target, "disc_" + flat, ReadFile(entry.path()));
            }
        } else {
            // FIXTURES/<target>/<name>
            const std::string target = relative.substr(0, relative.find('/'));
            // Drops the target folder and its underscore from the flat name, so
            // FIXTURES/Tga/odd.tga becomes Tga/fixture_odd.tga.
            Seed(target.c_str(), "fixture_" + flat.substr(target.size() + 1), ReadFile(entry.path()));
        }
    }
}

// A few glyphs of our bitmap font side by side, three empty columns apart.
GlyphSheet ArtSheet(const char* characters) {
    // Characters FontArtDraw cannot draw are skipped, so the sheet may hold fewer glyphs than the
    // string has characters.
    GlyphSheet sheet(FONT_ART_ROWS);
    for (const char* c = characters; *c; ++c) {
        std::vector<std::string> grid;
        if (!FontArtDraw(static_cast<unsigned char>(*c), grid)) {
            continue;
        }
        // A glyph's rows are joined with '|' into one string, the form handed to the sheet's Add.
        std::string art;
        for (const std::string& row : grid) {
            art += (art.empty() ? "" : "|") + row;
        }
        sheet.Add(0, art.c_str(), 3);
    }
    return sheet.Pad(2);
}

void PackageSeeds() {
    // The second member is passed true and is 3000 copies of one byte, a long run for any packing
    // to shrink.
    Seed("Package", "plain_and_packed.dat",
         PackageWriter()
             .Add("settings/global.txt", "[CommonSettings] \"Common Settings\"\n{\n    \"quality\" 2\n}\n")
             .Add("textures/sky.tga", std::string(3000, 'k'), true)
             .Build());
    // Zero-length members, one passed true and one not, beside a one-byte member.
    Seed("Package", "empty_members.dat",
         PackageWriter().Add("a.txt", "").Add("b.txt", "", true).Add("c.txt", "c").Build());
    Seed("Package", "odd_offsets.dat", PackageWriter().SetAlignment(1).InsertGap(1).Add("odd.bin", "odd", true).Build());
    // A store with no members at all.
    Seed("Package", "empty.dat", PackageWriter().Build());
}

void ImageSeeds() {
    // Eight colours fill both the 4x2 and the 2x4 image exactly; the three equal 0xFF102030 values
    // in a row give the run-length seed a run.
    const std::vector<uint32_t> colours = {0xFF102030, 0x80405060, 0x00FFFFFF, 0xFF000000,
                                           0xFF102030, 0xFF102030, 0xFF102030, 0x11223344};
    Seed("Tga", "true_color_rle.tga", TgaFile::TrueColor(4, 2, colours, 32, false, true).Build());
    Seed("Tga", "true_color_24.tga", TgaFile::TrueColor(2, 4, colours, 24, true, false).Build());
    // Eight palette indices for the 4x2 image, each below the three-entry palette.
    Seed("Tga", "color_mapped_rle.tga",
         TgaFile::ColorMapped(4, 2, {0, 1, 1, 1, 2, 0, 1, 2}, {0xFF0000FF, 0xFF00FF00, 0x80FF0000}, 32, true, true)
             .Build());
    // The same ArtSheet drawing the font seeds build on, saved as a TGA.
    Seed("Tga", "glyph_sheet.tga", ArtSheet("AB0g").Tga());
    Seed("WiiImage", "rgba8_big.wii", WiiFile::Words32(4, 2, colours, true, false).Build());
    // Each 16-bit image gets one word per pixel: four words for this 2x2, two for the 2x1 R5G6B5
    // below.
    Seed("WiiImage", "rgb5a3_little_packed.wii",
         WiiFile::Words16(WiiFile::RGB5A3, 2, 2, {0x8000, 0x7FFF, 0x1234, 0xFFFF}, false, true).Build());
    Seed("WiiImage", "r5g6b5.wii", WiiFile::Words16(WiiFile::R5G6B5, 2, 1, {0xF800, 0x07E0}, true, false).Build());
    // Four indices for the 4x1 image into a palette of three colours.
    Seed("WiiImage", "indexed.wii",
         WiiFile::Indexed(4, 1, {0, 1, 2, 1}, {0xFF0000, 0x00FF00, 0x0000FF}, true).Build());
    // DXT1 stores a 4x4 block in 8 bytes, so Bytes(8, 0x5A) is exactly one block of data.
    Seed("WiiImage", "dxt1.wii", WiiFile::Compressed(WiiFile::DXT1, 4, 4, Bytes(8, 0x5A), true).Build());
}

void XmlSeeds() {
    // Nodes are given as name, text, attributes and children, so the tree seed nests three levels
    // deep: root, first, grandchild.
    BinaryXmlWriter::Node first{"first", "", {{"id", "1"}}, {{"grandchild", "deep", {}, {}}}};
    BinaryXmlWriter::Node second{"second", "text", {{"id", "42"}, {"label", "two words"}}, {}};
    Seed("BinaryXml", "tree.bxml", BinaryXmlWriter().Write({"root", "", {{"version", "3"}}, {first, second}}));
    // A single node with text and neither attributes nor children.
    Seed("BinaryXml", "leaf.bxml", BinaryXmlWriter().Write({"config", "value", {}, {}}));
}

void FontSeeds() {
    const char* characters = "AB0g_";
    const GlyphSheet art = ArtSheet(characters);
    // The glyph-sheet target's own form: width - 1, height - 1, then the alpha of each texel.
    Bytes raw = {static_cast<uint8_t>(art.Width() - 1), static_cast<uint8_t>(art.Height() - 1)};
    for (uint32_t texel : art.Pixels()) {
        // The top byte of each texel is taken as its alpha.
        raw.push_back(static_cast<uint8_t>(texel >> 24));
    }
    Seed("GlyphSheet", "art.bin", raw);

    Image sheet;
    // The same art as a 32-bit image for the engine's own font code: byte 4i gets the glyph alpha
    // and the next three bytes are set to 0xFF.
    sheet.Create(art.Width(), art.Height(), FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    const std::vector<uint32_t> pixels = art.Pixels();
    for (size_t i = 0; i < pixels.size(); ++i) {
        sheet.GetPixels()[4 * i] = static_cast<uint8_t>(pixels[i] >> 24);
        sheet.GetPixels()[4 * i + 1] = sheet.GetPixels()[4 * i + 2] = sheet.GetPixels()[4 * i + 3] = 0xFF;
    }
    Font font;
    font.characterSet = characters;
    std::vector<Font::CharDefinition> glyphs;
    // If no glyph positions are found in the sheet, the failure is reported and no font cache seed
    // is written.
    if (!font.FindCharacterPositions(&sheet, glyphs)) {
        std::fprintf(stderr, "make_fuzz_seeds: the art sheet has no glyphs\n");
        failed = true;
        return;
    }
    font.CreateCharacterCodes(glyphs);
    font.kerningInfo["AB"] = -1.0f;
    // The buffer starts at FONT_DATA_SIZE; EncodeFontData returns the length it used, zero or less
    // meaning failure, and the buffer is then cut to that length.
    Bytes cache(Font::FONT_DATA_SIZE);
    const int length = font.EncodeFontData(glyphs, cache.data(), static_cast<int>(cache.size()));
    if (length <= 0) {
        std::fprintf(stderr, "make_fuzz_seeds: the font cache could not be written\n");
        failed = true;
        return;
    }
    cache.resize(static_cast<size_t>(length));
    Seed("FontCache", "art.fnt", cache);
}

// Sections of every compression type in both byte orders, in the
// section-decompression target's own form: type, byte order, three stops,
// then the stored bytes.
void SectionSeeds() {
    Bytes section;
    for (int i = 0; i < 3000; ++i) {
        // Bytes mix a slow count with short cycles: index 14 gives 14 / 7 = 2, index 3 gives 3 % 5
        // = 3; from index 1792 the quotient passes 255 and the cast wraps it.
        section.push_back(static_cast<uint8_t>(i % 7 == 0 ? i / 7 : i % 5));
    }
    // The last stop equals the section's 3000 bytes, so the three stops split the whole section
    // into thirds.
    const int32_t stops[3] = {1000, 2000, 3000};
    // Types 0 to 2, each in both byte orders, make six seeds; a type that fails to compress is
    // reported and skipped while the others go on.
    for (int32_t type = 0; type <= 2; ++type) {
        for (bool bigEndian : {false, true}) {
            Bytes stored;
            if (!CompressSection(type, section.data(), stops[0], stops[1], stops[2], bigEndian, stored)) {
                std::fprintf(stderr, "make_fuzz_seeds: section type %d could not be compressed\n", type);
                failed = true;
                continue;
            }
            Bytes seed(8, 0);
            seed[0] = static_cast<uint8_t>(type);
            // The flag is 1 when the requested byte order differs from the host's: on a
            // little-endian host the big-endian sections get 1.
            seed[1] = bigEndian != (std::endian::native == std::endian::big) ? 1 : 0;
            for (int i = 0; i < 3; ++i) {
                // Bytes 2 to 7 hold the three stops as big-endian 16-bit values, which 3000 fits.
                StoreBE16(&seed[static_cast<size_t>(2 + 2 * i)], static_cast<uint16_t>(stops[i]));
            }
            seed.insert(seed.end(), stored.begin(), stored.end());
            Seed("SectionDecompress", "type" + std::to_string(type) + (bigEndian ? "_big" : "_little") + ".bin",
                 seed);
        }
    }
}

// Model files in all four layouts (pointer size, byte order): the sample
// tree of every kind of member, stored and with compressed sections, its
// older layout (converted when loaded), the small tree of the hand-written
// fixtures, and those fixtures themselves.
void ModelFileSeeds(const fs::path& hexFixtures) {
    const SampleRigTree sample;
    const SampleRigTree old(true);
    const SmallRigTree small;
    // Pointer size 32 or 64 times big or little endian gives the four layouts, named like
    // 32_little.
    for (int pointerSize : {32, 64}) {
        for (bool littleEndian : {false, true}) {
            const std::string way = std::to_string(pointerSize) + (littleEndian ? "_little" : "_big");
            rigw::Options options = sample.Options(pointerSize, littleEndian);
            Seed("ModelFile", "sample_" + way + ".rig", sample.Write(options));
            // The same options are edited after the first write, so the first seed keeps its
            // sections stored and the second cycles them through formats 0, 1 and 2.
            for (int s = 0; s < options.sectionCount; ++s) {
                options.sections[s].format = static_cast<uint32_t>(s % 3);  // stored, Rezad0, Voduz1
            }
            Seed("ModelFile", "sample_compressed_" + way + ".rig", sample.Write(options));
            rigw::Options oldOptions = old.Options(pointerSize, littleEndian);
            // Only the 32-bit old-layout files also get the old magic; the 64-bit ones keep the
            // magic their options came with.
            oldOptions.typeTag = rigw::OLD_FILE_INFO_TYPE_TAG;
            if (pointerSize == 32) {
                oldOptions.magic = rigw::Magic::Old;
            }
            Seed("ModelFile", "old_layout_" + way + ".rig", old.Write(oldOptions));
            Seed("ModelFile", "small_" + way + ".rig", small.Write(small.Options(pointerSize, littleEndian)));
        }
    }
    std::error_code error;
    // Only the top level of the folder beside FIXTURES is scanned, and a folder that cannot be
    // opened yields no fixtures.
    for (const auto& entry : fs::directory_iterator(hexFixtures, error)) {
        const std::string name = entry.path().filename().string();
        const std::string suffix = ".rig.hex";
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            // Dropping the last four characters removes ".hex": tiny.rig.hex becomes
            // fixture_tiny.rig.
            Seed("ModelFile", "fixture_" + name.substr(0, name.size() - 4), ParseHex(ReadTextFile(entry.path())));
        }
    }
}

// Sound archives beside the sample disc's: one of every kind of sound, one
// wave in one group, streams only, none at all.
void SoundArchiveSeeds() {
    SoundArchiveWriter every;
    // WSD_LOOP sits in both groups, WSD_ALONE in none, and STRM_KORVAL_SEA is the only entry given
    // a separate stream file name.
    every.AddWave("WSD_CLICK", 150)
        .AddWave("WSD_LOOP", 2000, true)
        .AddWave("WSD_ALONE", 100)
        .AddStream("STRM_INSIDE", 2000, true, 4000)
        .AddStream("STRM_ONCE", 1000, false, 3200)
        .AddStream("STRM_KORVAL_SEA", 1000, true, 4000, "STRM_KORVAL_SEA.stream")
        .AddGroup("Shared", {"WSD_CLICK", "WSD_LOOP"})
        .AddGroup("Movement", {"WSD_LOOP"});
    Seed("SoundArchive", "every_kind.brsar", every.Write());
    Seed("SoundArchive", "one_wave.brsar", SoundArchiveWriter().AddWave("W", 40).AddGroup("G", {"W"}).Write());
    Seed("SoundArchive", "streams.brsar",
         SoundArchiveWriter().AddStream("A", 500, false, 2000).AddStream("B", 300, true, 6400).Write());
    // An archive with no entries at all.
    Seed("SoundArchive", "empty.brsar", SoundArchiveWriter().Write());
}

// Zere levels of both versions, with and without alpha, in shift mode, and
// one small enough to be stored raw.
void ZereSeeds() {
    const struct {
        int32_t width, height, flags;
    } levels[] = {{40, 24, rig::ZereVersion1},
                  {40, 24, 0},
                  {33, 20, rig::ZereVersion1 | rig::ZereAlpha},
                  {24, 40, rig::ZereShiftMode | rig::ZereAlpha},
                  {12, 12, rig::ZereAlpha}};
    for (const auto& level : levels) {
        // The cast to size_t comes before the multiplication, so the size is not computed in int;
        // 40x24 gives 3840 bytes.
        Bytes rgba(static_cast<size_t>(level.width) * level.height * 4);
        for (size_t i = 0; i < rgba.size(); ++i) {
            // Each byte mixes its index with index / 97: index 200 gives 1400 ^ 2 = 1402, which
            // the cast cuts to 122.
            rgba[i] = static_cast<uint8_t>((i * 7) ^ (i / 97));
        }
        ZereTextureOptions options;
        options.flags = level.flags;
        options.steps = {4, 2, 1, 1};
        const Bytes stored = EncodeZereTexture(rgba.data(), level.width, level.height, options);
        Bytes seed(5, 0);
        // The header is five bytes: the flags in one byte, then width and height as big-endian
        // 16-bit values; flags above 255 would be cut by the cast.
        seed[0] = static_cast<uint8_t>(level.flags);
        StoreBE16(&seed[1], static_cast<uint16_t>(level.width));
        StoreBE16(&seed[3], static_cast<uint16_t>(level.height));
        seed.insert(seed.end(), stored.begin(), stored.end());
        // Names come out as, for example, 40x24_flags0.bin, so the two 40x24 levels are told apart
        // by their flags.
        Seed("ZereTexture", std::to_string(level.width) + "x" + std::to_string(level.height) + "_flags" +
                                std::to_string(level.flags) + ".bin",
             seed);
    }
}

// A small model with every kind of record the scene reads, its sections
// stored so that the fuzzer reaches the records directly.
void ModelSeeds() {
    using namespace rigw;
    ModelFileDescription file;
    TextureDescription raw;
    raw.fromFileName = "raw.tga";
    raw.width = 2;
    raw.height = 2;
    raw.images = {{{8, Bytes(16, 0x7F)}, {4, Bytes(4, 0x20)}}};
    TextureDescription blocks;
    blocks.fromFileName = "blocks.tga";
    blocks.width = 4;
    blocks.height = 4;
    blocks.encoding = 2;
    blocks.subFormat = 3;
    // The 4x4 block texture gets 16 bytes of image data, given as one image.
    blocks.images = {{{0, Bytes{200, 100, 0x88, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4}}}};
    TextureDescription external;
    external.fromFileName = "art/rock.psd";
    file.textures = {raw, blocks, external};
    // Rock's layer numbers 1 to 3 match the positions of A, B and C in this list, and their second
    // values 0 to 2 match the three textures.
    file.materials = {{"Rock", -1, {{"Diffuse", 1}, {"Detail", 2}, {"Light", 3}}}, {"A", 0, {}}, {"B", 1, {}},
                      {"C", 2, {}}};
    SkeletonDescription skeleton;
    skeleton.name = "rock";
    skeleton.bones = {BoneDescription{}, BoneDescription{}};
    skeleton.bones[0].name = "rock";
    // Only the root bone carries a group, holding one integer and one string property; bone 1
    // below names bone 0 as its parent.
    skeleton.bones[0].groups = {{"ET_STANDARD", false, {{"ISWALKABLE", Int32, 1, 0, ""}, {"ANIMTYPE", rigw::String, 0, 0, "x"}}}};
    skeleton.bones[1].name = "bjTop";
    skeleton.bones[1].parent = 0;
    file.skeletons = {skeleton};
    MeshDescription mesh;
    mesh.name = "rock";
    // The components sum to 3 + 4 + 2 = 9 values per vertex, so 4 vertices need the 4 * 9 values
    // filled below.
    mesh.vertexType = {{Real32, "Position", 3}, {UInt8, "DiffuseColor0", 4}, {Int16, "TextureCoordinates0~f8", 2}};
    mesh.vertexCount = 4;
    mesh.vertexValues.assign(4 * 9, 1.0);
    mesh.groups = {{0, 0, 1}, {2 << 16, 1, 1}};
    // Six 16-bit indices, all below the vertex count of 4, in two triples that share vertices 1
    // and 2.
    mesh.indices16 = {0, 1, 2, 1, 2, 3};
    mesh.materialBindings = {0};
    // The binding names match the two bone names of the skeleton.
    mesh.boneBindings = {{"rock", {-1, -1, -1}, {1, 1, 1}}, {"bjTop", {-1, -1, -1}, {1, 1, 1}}};
    file.meshes = {mesh};
    file.models = {{"rock", 0, {}, {0}}};
    Bytes bytes;
    // A failed build sets failed without printing a message, unlike the other seed functions.
    if (MakeModelFile(file, ModelFileOptions(), bytes)) {
        Seed("ModelScene", "rock_stored.rig", bytes);
    } else {
        failed = true;
    }
}

// The sample disc's model files as terrain pieces: each prefixed by the
// piece's name (its length, then the name), as the terrain target reads them.
void TerrainSeeds(const fs::path& sampleDisc) {
    std::error_code error;
    // A missing models folder only sets error, which is not checked, so it yields no terrain
    // seeds.
    for (const auto& entry : fs::directory_iterator(sampleDisc / "common" / "models", error)) {
        const std::string name = entry.path().stem().string();
        // The name's length must fit the one-byte prefix, so longer names are skipped.
        if (entry.path().extension() != ".rig" || name.size() > 255) {
            continue;
        }
        // For rock.rig this gives the byte 4, the four letters of rock, then the whole file.
        Bytes bytes(1, static_cast<uint8_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        const Bytes file = ReadFile(entry.path());
        bytes.insert(bytes.end(), file.begin(), file.end());
        Seed("TerrainArchetype", name + ".seed", bytes);
    }
}

// The banner the save-banner target prepares, saved by the engine into an
// internal memory of our own.
void BannerSeeds() {
    const fs::path nand = output / "SaveBanner.nand";
    // Host state is reset before the NAND root is set, and after the save the singletons are
    // released and the host reset again, so later seed functions do not start from this banner's
    // state.
    HostReset();
    HostSetReportEcho(false);
    // The engine's NAND is placed inside the output folder and removed at the end, whether or not
    // the save worked.
    HostGetConfig().nandRoot = nand.string();
    NandFileSystem* files = NandFileSystem::Instance();
    files->Init();
    files->InitBanner(NandFileSystem::BANNER_FLAG_ANIM_LOOP, "Sea Vet", "Rescue station");
    // Every byte of the banner texture is 0x80, NAND_BANNER_TEXTURE_SIZE bytes in all.
    const Bytes texture(NAND_BANNER_TEXTURE_SIZE, 0x80);
    files->SetBannerTexture(texture.data());
    if (files->SaveBanner()) {
        // The saved banner is read back from the NAND home folder and seeded unchanged.
        Seed("SaveBanner", "banner.bin", ReadFile(nand.string() + HOST_NAND_HOME_DIR + "/banner.bin"));
    } else {
        std::fprintf(stderr, "make_fuzz_seeds: the banner could not be saved\n");
        failed = true;
    }
    ReleaseSingletons();
    HostReset();
    std::error_code error;
    fs::remove_all(nand, error);
}

// Save files in the order the save-game target reads them, each as stored
// (first byte 0) and as it lies descrambled (first byte 1).
void SaveGameSeeds() {
    // The key the save-game target descrambles with.
    SaveGame::SetMagicKey(TEST_SAVE_KEY);
    // Each profile is four sections in the target's reading order, then one float written outside
    // any section.
    const auto profile = [](const std::string& name, int day, float seconds, int wraps, int character) {
        SaveGameWriter writer;
        writer.BeginSection("General").Bool(1).Bool(0).Text(name).Int(1500).Float(0.5f).EndSection();
        writer.BeginSection("Game Time").Int(day).Float(seconds).Int(wraps).EndSection();
        writer.BeginSection("AvatarData").Int(character).EndSection();
        writer.BeginSection("BaseAvatarOutdoorSceneData").Float(-2.0025f).Float(0.0f).Float(12.153f);
        writer.Float(3.1415927f).Int(0).EndSection();
        writer.Float(-1.0f);
        return writer;
    };
    const auto seed = [](const std::string& stem, const SaveGameWriter& writer) {
        // First byte 0 marks the file as stored; 1 marks the plain form, which SaveFileFromInput
        // scrambles before it is read.
        Bytes stored = {0};
        const Bytes file = writer.Build();
        stored.insert(stored.end(), file.begin(), file.end());
        Seed("SaveGame", stem + ".sav", stored);
        Bytes plain = {1};
        const Bytes image = writer.BuildPlain();
        plain.insert(plain.end(), image.begin(), image.end());
        Seed("SaveGame", stem + "_plain.sav", plain);
    };
    seed("profile", profile("Mira", 3, 30000.5f, 0, 1));
    // 2147483646 is one below the largest int, here with an empty name, 86400 seconds and five
    // wraps.
    seed("profile_last_day", profile("", 2147483646, 86400.0f, 5, 0));
    // A 255-character name, day 0 and negative wraps.
    seed("profile_long_name", profile(std::string(255, 'n'), 0, 28800.0f, -1, 1));
    // The same layout with section 1's checksum corrupted, and below one cut to 64 bytes, so the
    // corpus also holds a damaged and a truncated file.
    seed("profile_bad_checksum", profile("Kai", 1, 0.0f, 0, 0).CorruptSectionCheckSum(1));
    seed("profile_short", profile("Ren", 2, 100.0f, 0, 0).SetLength(64));
    // An empty writer gives the smallest file.
    seed("empty", SaveGameWriter());
}

// Profiles written by the game data itself (with the trigger managers the
// profile target reads with), as stored (first byte 0) and descrambled (1).
void ProfileSeeds() {
    const auto seed = [](const std::string& stem, GameData& game) {
        // The whole BUFFER_LENGTH buffer is seeded, including any part the game data leaves
        // unwritten, which stays zero from the vector.
        Bytes buffer(SaveGame::BUFFER_LENGTH);
        SaveGame save;
        save.BeginWrite(buffer.data(), static_cast<int>(buffer.size()));
        game.ProcessLoadSave(save);
        save.EndWrite();
        Bytes stored = {0};
        // The stored form must be copied out first, because Scramble below rewrites the buffer in
        // place.
        stored.insert(stored.end(), buffer.begin(), buffer.end());
        Seed("Profile", stem + ".sav", stored);
        // Profile and ProfileSlot get identical seeds.
        Seed("ProfileSlot", stem + ".sav", stored);
        SaveGame::Scramble(buffer.data(), static_cast<int>(buffer.size()), TEST_SAVE_KEY);
        Bytes plain = {1};
        plain.insert(plain.end(), buffer.begin(), buffer.end());
        Seed("Profile", stem + "_plain.sav", plain);
        Seed("ProfileSlot", stem + "_plain.sav", plain);
    };
    SaveGame::SetMagicKey(TEST_SAVE_KEY);
    GameData* game = GameData::Instance();
    // The two managers, six triggers each, are added before Init, so the written profile is built
    // with the same trigger counts the profile target reads with.
    game->GetTriggerData().AddManager<ProfileTriggerManager>(Scene::ID_BEACH);
    game->GetTriggerData().AddManager<ProfileTriggerManager>(Scene::ID_ISLAND_1);
    game->Init();
    // The first seed is the freshly initialised game; the changes below then give the second one
    // income, a facility level, a feature, counters and a day change.
    seed("new_game", *game);
    game->SetProfileName("Mira");
    game->AddIncome(4200);
    game->SetFacilityLevel(FACILITY_SHELTER_PUFFINS, 2);
    game->UnlockFeature(FEATURE_MARINA_DOLPHIN);
    game->SetFirstPlayed(FIRSTPLAYED_FEED, true);
    game->IncAnimalStatisticCount(6);
    game->IncTimesMiniGameFinished(4, 2);
    // Ending and saving the day, then moving to the next one, puts day-change state into the
    // second seed.
    game->OnEndDayAndSave();
    game->NextDay();
    seed("third_day", *game);
    // Releases the singletons used here before AnimalDataSeeds asks for GameData again.
    ReleaseSingletons();
}

// Animal slots written by the animal data itself: none used, and animals in
// a shelter, in the surgery and nowhere; as stored (first byte 0) and
// descrambled (1).
void AnimalDataSeeds() {
    const auto seed = [](const std::string& stem, AnimalData& animals) {
        Bytes buffer(SaveGame::BUFFER_LENGTH);
        SaveGame save;
        save.BeginWrite(buffer.data(), static_cast<int>(buffer.size()));
        animals.ProcessLoadSave(save);
        save.EndWrite();
        Bytes stored = {0};
        stored.insert(stored.end(), buffer.begin(), buffer.end());
        Seed("AnimalData", stem + ".sav", stored);
        SaveGame::Scramble(buffer.data(), static_cast<int>(buffer.size()), TEST_SAVE_KEY);
        Bytes plain = {1};
        plain.insert(plain.end(), buffer.begin(), buffer.end());
        Seed("AnimalData", stem + "_plain.sav", plain);
    };
    SaveGame::SetMagicKey(TEST_SAVE_KEY);
    GameData* game = GameData::Instance();
    game->Init();
    AnimalData& animals = game->GetAnimalData();
    seed("none", animals);
    // The penguin shelter is raised to level 2 before the animals are added and placed.
    game->SetFacilityLevel(FACILITY_SHELTER_PENGUINS, 2);
    // Add returns each animal's slot, which SetScene takes; the puffin's slot is not kept, so it
    // gets no scene.
    const int penguin = animals.Add(Animal::SPECIES_PENGUIN, DiseaseManager::DISEASE_ENVIRONMENT_ON_SITE);
    const int seal = animals.Add(Animal::SPECIES_SEAL, DiseaseManager::DISEASE_ENVIRONMENT_EMERGENCY);
    const int orca = animals.Add(Animal::SPECIES_ORCA, DiseaseManager::DISEASE_ENVIRONMENT_EMERGENCY);
    animals.Add(Animal::SPECIES_PUFFIN, DiseaseManager::DISEASE_ENVIRONMENT_NONE);
    animals.SetScene(penguin, Scene::ID_SHELTER_PENGUINS);
    animals.SetScene(seal, Scene::ID_SHELTER_PENGUINS);
    animals.SetScene(orca, Scene::ID_SURGERY);
    // One zero-length update runs before the second seed is written.
    game->Update(0.0f);
    seed("four_animals", animals);
    ReleaseSingletons();
}

// Settings files written by the game settings themselves: the defaults and
// changed options, as stored (first byte 0) and descrambled (1).
void SettingsFileSeeds() {
    SaveGame::SetMagicKey(TEST_SAVE_KEY);
    const auto seed = [](const std::string& stem, GameSettings& settings) {
        Bytes buffer(SaveGame::BUFFER_LENGTH);
        SaveGame save;
        save.BeginWrite(buffer.data(), static_cast<int>(buffer.size()));
        settings.ProcessLoadSave(save);
        save.EndWrite();
        Bytes stored = {0};
        stored.insert(stored.end(), buffer.begin(), buffer.end());
        Seed("SettingsFile", stem + ".sav", stored);
        SaveGame::Scramble(buffer.data(), static_cast<int>(buffer.size()), TEST_SAVE_KEY);
        Bytes plain = {1};
        plain.insert(plain.end(), buffer.begin(), buffer.end());
        Seed("SettingsFile", stem + "_plain.sav", plain);
    };
    GameSettings* settings = GameSettings::Instance();
    // The first seed holds the settings exactly as the singleton starts them.
    seed("defaults", *settings);
    // Three changed fields make up the second seed.
    settings->volumeMusic = 0.25f;
    settings->graphicsQuality = 0;
    settings->useAltRidingControls = true;
    seed("changed", *settings);
    ReleaseSingletons();
}

void TexturePaletteSeeds() {
    // 4x2 texels at 16 bits for RGB5A3 take 16 bytes; 2x2 at 8 bits for I8 take 4.
    Seed("TexturePalette", "two_images.tpl",
         TplWriter().AddImage(4, 2, TplWriter::FORMAT_RGB5A3, Bytes(16, 7)).AddImage(2, 2, TplWriter::FORMAT_I8, Bytes(4, 1)).Build());
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly three arguments are needed; any other count prints usage and exits with 2.
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s OUTPUT SAMPLE_DISC FIXTURES\n", argv[0]);
        return 2;
    }
    output = argv[1];
    std::error_code error;
    // The old corpus is removed first, errors ignored, so no seed from an earlier run survives.
    fs::remove_all(output, error);
    // The sample disc is sorted by kind, FIXTURES by folder; the generated seeds follow.
    CopyFolder(argv[2], true);
    CopyFolder(argv[3], false);
    PackageSeeds();
    ImageSeeds();
    XmlSeeds();
    ZereSeeds();
    FontSeeds();
    SectionSeeds();
    // The hand-written .rig.hex files sit in the parent folder of FIXTURES.
    ModelFileSeeds(fs::path(argv[3]).parent_path());
    SoundArchiveSeeds();
    // Runs after output is set, since its scratch NAND lives inside that folder.
    BannerSeeds();
    SaveGameSeeds();
    ProfileSeeds();
    AnimalDataSeeds();
    SettingsFileSeeds();
    TexturePaletteSeeds();
    ModelSeeds();
    TerrainSeeds(argv[2]);
    // Every seed function runs even after a failure; any single one sets the exit status to 1.
    return failed ? 1 : 0;
}
