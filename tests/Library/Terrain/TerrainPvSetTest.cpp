/*
 * Tests TerrainPvSet, which keeps per-element visibility bits over a square grid of cells: its
 * grid sizing, cell lookup, and file decoding and encoding. PvsFile writes a file by hand: a
 * header with magic, grid size, two steps, two minima and the record count, then for each record a
 * name length, the name bytes, six box floats and two bytes of bits. Decode matches records to
 * elements by name and box, and either accepts the file or refuses it whole with one warning.
 * PvsBuildTest builds a set over a small level with a ridge and checks that enabling it culls the
 * hidden crate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "Console/ByteOrder.h"
#include "Library/Terrain/TerrainPvSet.h"
#include "TerrainWorldTest.h"

namespace {

// The file of a grid of 4 (two bytes of bits) over elements by name: the
// header with the given magic, grid and count, then each record as given.
struct Record {
    std::string name;       // without its zero
    int length = -1;        // the stored length; -1: the name's with its zero
    // When false, the name is padded with 'x' instead of zeros, so the stored bytes hold no
    // terminator.
    bool terminated = true;
    // Minimum x, y, z, then maximum x, y, z, in the order RecordOf fills them.
    float box[6] = {0, 0, 0, 0, 0, 0};
    // Grid 4 gives 16 cells, so two bytes, low byte first.
    uint8_t bits[2] = {0, 0};
};

std::vector<uint8_t> PvsFile(const std::vector<Record>& records, uint32_t magic = TerrainPvSet::MAGIC,
                             int grid = 4, int count = -1) {  // -1: the records' count
    // The header starts as HEADER_SIZE zero bytes; the fields below fill offsets 0, 4, 8 to 23 and
    // 24, each little-endian.
    std::vector<uint8_t> bytes(TerrainPvSet::HEADER_SIZE, 0);
    StoreLE32(bytes.data(), magic);
    StoreLE32(bytes.data() + 4, static_cast<uint32_t>(grid));
    const float header[4] = {10, 10, 0, 0};  // steps, minima
    for (int i = 0; i < 4; ++i) {
        // Floats are stored by their bit pattern.
        StoreLE32(bytes.data() + 8 + 4 * i, std::bit_cast<uint32_t>(header[i]));
    }
    StoreLE32(bytes.data() + 24, static_cast<uint32_t>(count == -1 ? static_cast<int>(records.size()) : count));
    for (const Record& record : records) {
        uint8_t word[4];
        // Name A stores a length of 2, and with the box and the bits the record takes 4 + 2 + 24 +
        // 2 = 32 bytes.
        const int length = record.length < 0 ? static_cast<int>(record.name.size()) + 1 : record.length;
        StoreLE32(word, static_cast<uint32_t>(length));
        bytes.insert(bytes.end(), word, word + 4);
        std::string name = record.name;
        // resize cuts or pads the name to the stored length; a length of 0 or less writes no name
        // bytes.
        name.resize(static_cast<size_t>(length > 0 ? length : 0), record.terminated ? '\0' : 'x');
        bytes.insert(bytes.end(), name.begin(), name.end());
        for (float value : record.box) {
            StoreLE32(word, std::bit_cast<uint32_t>(value));
            bytes.insert(bytes.end(), word, word + 4);
        }
        bytes.insert(bytes.end(), record.bits, record.bits + 2);
    }
    return bytes;
}

class TerrainPvSetTest : public TerrainWorldTest {
protected:
    // Two named elements with known boxes and bits 0xAA 0x55.
    void SetUp() override {
        TerrainWorldTest::SetUp();
        PutFlatPiece("Crate", {}, 2.0f);
        for (const char* name : {"A", "B"}) {
            // A sits at x = 5 and B at x = 25, each 1 m up at z = 5.
            TerrainElement* element = Place(name, At(name[0] == 'A' ? 5.0f : 25.0f, 1, 5, "Crate"));
            // Each element gets its own 0xAA 0x55 pair, the values ExpectBitsUntouched checks.
            element->SetPvsData(new uint8_t[2]{0xAA, 0x55});
            elements.push_back(element);
        }
    }
    Record RecordOf(const TerrainElement& element, uint8_t low, uint8_t high) const {
        Record record;
        record.name = element.GetName();
        const AABB& box = element.GetAABB();
        // The box is copied in record order, so a record made here matches its element's box
        // exactly.
        const float values[6] = {box.minVertex.x, box.minVertex.y, box.minVertex.z,
                                 box.maxVertex.x, box.maxVertex.y, box.maxVertex.z};
        std::memcpy(record.box, values, sizeof(values));
        record.bits[0] = low;
        record.bits[1] = high;
        return record;
    }
    // Fails if any element lost its bits or had them changed.
    void ExpectBitsUntouched() const {
        for (const TerrainElement* element : elements) {
            ASSERT_NE(element->GetPvsData(), nullptr);
            EXPECT_EQ(element->GetPvsData()[0], 0xAA);
            EXPECT_EQ(element->GetPvsData()[1], 0x55);
        }
    }
    std::vector<TerrainElement*> elements;
};

}  // namespace

TEST_F(TerrainPvSetTest, GridSizesRiseToPowersOfTwoWithWholeBytes) {
    // Requests round up to a power of two, at least 1, and the byte count is grid squared over 8
    // rounded up: 20 gives 32, 1024 bits, 128 bytes, and 2 gives 4 bits in 1 byte.
    const struct {
        int requested, grid;
        size_t bytes;
    } cases[] = {{20, 32, 128}, {16, 16, 32}, {4, 4, 2}, {3, 4, 2}, {2, 2, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const auto& c : cases) {
        const TerrainPvSet set(c.requested);
        EXPECT_EQ(set.GetGridSize(), c.grid) << c.requested;
        EXPECT_EQ(set.GetBitsSize(), c.bytes) << c.requested;
        EXPECT_EQ(set.GetStepX(), 0.0f);
        EXPECT_EQ(set.GetMinZ(), 0.0f);
    }
}

TEST_F(TerrainPvSetTest, CellsClampToTheBorderAndBitsReadLowFirst) {
    TerrainPvSet set(4);
    // A file with only a header sets steps of 10 and minima of 0 and changes no element.
    ASSERT_TRUE(set.Decode(elements, PvsFile({}).data(), TerrainPvSet::HEADER_SIZE));  // steps 10, minima 0
    // Cell = coordinate / 10, clamped to 0..3: 35 gives 3, 40 would give 4 and is clamped to 3,
    // and -50 clamps to 0.
    const struct {
        float at;
        int cell;
    } cases[] = {{-50, 0}, {0, 0}, {9.9f, 0}, {10, 1}, {35, 3}, {40, 3}, {1000, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(set.GetGridX(c.at), c.cell) << c.at;
        EXPECT_EQ(set.GetGridZ(c.at), c.cell) << c.at;
    }
    // Bit gx * 4 + gz: 0xAA sets bits 1, 3, 5, 7 of byte 0.
    EXPECT_TRUE(set.IsElementVisible(*elements[0], 0, 0));
    // A set bit hides the element: (0, 0) reads bit 0, which is clear in 0xAA, so it is visible;
    // (0, 1) reads bit 1, which is set, so it is hidden.
    EXPECT_FALSE(set.IsElementVisible(*elements[0], 0, 1));
    EXPECT_FALSE(set.IsElementVisible(*elements[0], 1, 3));
    EXPECT_FALSE(set.IsElementVisible(*elements[0], 2, 0));  // 0x55: bit 8
    // (2, 1) reads bit 9, which is bit 1 of 0x55 and clear.
    EXPECT_TRUE(set.IsElementVisible(*elements[0], 2, 1));
    elements[0]->SetPvsData(nullptr);
    // With no bits an element counts as visible from every cell.
    EXPECT_TRUE(set.IsElementVisible(*elements[0], 0, 1));
    EXPECT_EQ(TerrainPvSet::FindElement(elements, "B"), elements[1]);
    EXPECT_EQ(TerrainPvSet::FindElement(elements, "C"), nullptr);
}

TEST_F(TerrainPvSetTest, LoadingTakesMatchingRecordsAndDropsMovedElements) {
    TerrainPvSet set(4);
    Record moved = RecordOf(*elements[1], 0xFF, 0xFF);
    moved.box[0] += 1.0f;  // B was moved after the build
    // The third record names an element that does not exist.
    const std::vector<uint8_t> bytes = PvsFile({RecordOf(*elements[0], 0x01, 0x80), moved, {"Gone"}});
    // Decode still succeeds; each unmatched record is reported and skipped.
    EXPECT_TRUE(set.Decode(elements, bytes.data(), bytes.size()));
    const std::string log = Reports();
    EXPECT_TRUE(Has(log, "Pvs Load: Element B aabb does not match!\n")) << log;
    EXPECT_TRUE(Has(log, "Pvs Load: Element Gone not found!\n")) << log;
    ASSERT_NE(elements[0]->GetPvsData(), nullptr);
    EXPECT_EQ(elements[0]->GetPvsData()[0], 0x01);
    EXPECT_EQ(elements[0]->GetPvsData()[1], 0x80);
    EXPECT_EQ(elements[1]->GetPvsData(), nullptr);  // visible everywhere
    // The header's steps are taken once the file is accepted.
    EXPECT_EQ(set.GetStepX(), 10.0f);
}

TEST_F(TerrainPvSetTest, EncodingWritesTheNamedElementsInOrder) {
    TerrainPvSet set(4);
    // An element with an empty name is left out of the encoding.
    TerrainElement* unnamed = Place("", At(0, 0, 0, "Crate"));
    std::vector<TerrainElement*> all = {elements[0], unnamed, elements[1]};
    const std::vector<uint8_t> bytes = set.Encode(all);
    // As written by hand, but for the set's floats (0 before a build).
    const std::vector<uint8_t> expected =
        PvsFile({RecordOf(*elements[0], 0xAA, 0x55), RecordOf(*elements[1], 0xAA, 0x55)});
    ASSERT_EQ(bytes.size(), expected.size());
    // The two comparisons skip offsets 8 to 23, the floats.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 8, expected.begin()));
    EXPECT_TRUE(std::equal(bytes.begin() + 24, bytes.end(), expected.begin() + 24));
    EXPECT_EQ(LoadLE32(bytes.data()), TerrainPvSet::MAGIC);
    EXPECT_EQ(LoadLE32(bytes.data() + 24), 2u);
    // The bytes decode back into fresh elements.
    for (TerrainElement* element : elements) {
        element->SetPvsData(nullptr);
    }
    TerrainPvSet other(4);
    // Decoding restores each element's 0xAA 0x55 bits from the encoded records.
    ASSERT_TRUE(other.Decode(elements, bytes.data(), bytes.size()));
    ExpectBitsUntouched();
}

TEST_F(TerrainPvSetTest, ABadFileIsRefusedWholeAndNoElementChanges) {
    const Record good = RecordOf(*elements[0], 0, 0);
    // Each variant breaks one rule: a zero name length, a 299-character name stored with length
    // 300, or a length of 3 whose bytes hold no zero.
    Record zero = good;
    zero.length = 0;
    Record longName = good;
    longName.name = std::string(299, 'n');
    Record unterminated = good;
    unterminated.terminated = false;
    unterminated.length = 3;
    // Two good records, cut short below for the truncation cases.
    const std::vector<uint8_t> whole = PvsFile({good, good});
    // Each case breaks the file in one place: a magic other than MAGIC, grid 16 for a set of 4, 20
    // bytes ending before the record count, a last record one byte short, a count of 3 with one
    // record, or -5 stored as the count.
    const struct {
        std::vector<uint8_t> bytes;
        const char* warning;
    } cases[] = {
        {PvsFile({good}, 0xDEADBEEF), "Invalid magic number!"},
        {PvsFile({good}, TerrainPvSet::MAGIC, 16), "Invalid grid size!"},
        {std::vector<uint8_t>(whole.begin(), whole.begin() + 20), "Truncated header!"},
        {std::vector<uint8_t>(whole.begin(), whole.end() - 1), "Record 1 truncated!"},
        {PvsFile({good, zero}), "Invalid name length 0 in record 1!"},
        {PvsFile({longName}), "Invalid name length 300 in record 0!"},
        {PvsFile({unterminated}), "Name of record 0 not terminated!"},
        {PvsFile({good}, TerrainPvSet::MAGIC, 4, 3), "Record 1 of 3 beyond the data!"},
        {PvsFile({good}, TerrainPvSet::MAGIC, 4, -5), "Invalid record count -5!"},
    };
    for (const auto& c : cases) {
        TerrainPvSet set(4);
        // A refused file changes neither the set's steps nor any element's bits.
        EXPECT_FALSE(set.Decode(elements, c.bytes.data(), c.bytes.size())) << c.warning;
        const std::string log = Reports();
        // Every failure is reported with this shared prefix followed by its own reason.
        EXPECT_TRUE(Has(log, std::string("!!Warning !! Pvs loading failed: ") + c.warning)) << log;
        EXPECT_EQ(set.GetStepX(), 0.0f);
        ExpectBitsUntouched();
    }
}

// ---- Building and culling ---------------------------------------------------------------

namespace {

// Ground 40 × 40 from (0, 0) at height 0, a vertical ridge across it at x = 15
// facing -x, a crate behind the ridge at (35, 0.5, 20) and one under the
// ground at (5, -50, 25), inside the column of cell (0, 2) only.
class PvsBuildTest : public TerrainWorldTest {
protected:
    void SetUp() override {
        TerrainWorldTest::SetUp();
        PutFlatPiece("Ground", {}, 40.0f);
        PutFlatPiece("Crate", {}, 2.0f);
        Manager()->SetSectorPath("<CP>/levels/test");
        // The ground sector is centred at (20, 0, 20), so it covers 0 to 40 on x and z.
        Place<TerrainSector>("Ground", At(20, 0, 20, "Ground"), "TerrainSector");
        // The ridge is the same 40 m piece, turned by the Rotation value and centred at x = 15.
        Place<TerrainSector>("Ridge", At(15, 0, 20, "Ground", "\"Rotation\" 0 0 0.7071068 0.7071068\n"),
                             "TerrainSector");
        crate = Place("Crate", At(35, 0.5f, 20, "Crate"));
        cellar = Place("Cellar", At(5, -50, 25, "Crate"));
        // The tree is rebuilt and the reports drained, so each test starts from a filed level and
        // an empty log.
        Manager()->RebuildTree(true);
        Reports();
    }
    // Collects every registered element by index.
    std::vector<TerrainElement*> Elements() const {
        std::vector<TerrainElement*> all;
        for (int i = 0; i < Manager()->GetElementCount(); ++i) {
            all.push_back(Manager()->GetElement(i));
        }
        return all;
    }
    bool CrateListed() const {
        const auto& list = Manager()->GetOpaqueList();
        return std::find(list.begin(), list.end(), crate) != list.end();
    }
    TerrainElement* crate = nullptr;
    TerrainElement* cellar = nullptr;
};

}  // namespace

TEST_F(PvsBuildTest, TheRidgeHidesTheCrateAndTheSavedSetCullsIt) {
    // A grid of 4 over four elements; the two sectors are the occluders, as the log confirms.
    Manager()->BuildPvs(4, 1, 2.0f);
    const std::string log = Reports();
    EXPECT_TRUE(Has(log, "BuildPvs: Elements: 4 Occluders: 2\n")) << log;
    // The level's 40 m over 4 cells gives steps of 10 on each axis.
    EXPECT_TRUE(Has(log, "BuildPvs: Steps 10.000000 / 10.000000\n")) << log;
    EXPECT_TRUE(Has(log, "Failed to save Pvs to ")) << log;  // the disc is read-only
    const TerrainPvSet* set = Manager()->GetPvSet();
    ASSERT_NE(set, nullptr);
    // Cell (gx, gz) covers x from 10 gx and z from 10 gz, 10 m each, so the cellar's (5, 25) falls
    // in cell (0, 2).
    for (int gx = 0; gx < 4; ++gx) {
        for (int gz = 0; gz < 4; ++gz) {
            // The crate at x = 35 is visible only from cells at x = 20 and beyond, past the ridge
            // at x = 15.
            EXPECT_EQ(set->IsElementVisible(*crate, gx, gz), gx >= 2) << gx << " " << gz;
            // The ground hides the cellar but from the cell whose column it touches.
            EXPECT_EQ(set->IsElementVisible(*cellar, gx, gz), gx == 0 && gz == 2) << gx << " " << gz;
        }
    }
    // The sectors stay visible from everywhere (the ground's column test).
    EXPECT_TRUE(set->IsElementVisible(*Manager()->GetElement(0), 0, 0));

    // Its bytes on the disc, the bits dropped, then loaded as a level loads them.
    const std::vector<uint8_t> file = set->Encode(Elements());
    // The file is written where the LoadPvs call below finds it, as its success report shows.
    disc.Write("common/levels/test/visibility.pvs", std::string(file.begin(), file.end()));
    for (TerrainElement* element : Elements()) {
        element->SetPvsData(nullptr);
    }
    Manager()->LoadPvs(4);
    EXPECT_TRUE(Has(Reports(), "Pvs successfully loaded from "));
    EXPECT_FALSE(Manager()->IsPvsEnabled());

    LookAt(Vector3(5, 2, 20), Vector3(35, 0.5f, 20));
    Manager()->Update(0.0f);
    EXPECT_TRUE(CrateListed());  // loading does not switch the set on
    Manager()->EnablePvs(true);
    Manager()->Update(0.0f);
    // The camera at (5, 2, 20) is in cell (0, 2), where the ridge hides the crate.
    EXPECT_EQ(Manager()->GetPvsGridX(), 0);
    EXPECT_EQ(Manager()->GetPvsGridZ(), 2);
    EXPECT_FALSE(CrateListed());
    LookAt(Vector3(-30, 2, 20), Vector3(35, 0.5f, 20));  // outside the grid: its border cell
    Manager()->Update(0.0f);
    EXPECT_FALSE(CrateListed());
    // At x = 25 the camera is in cell 2 on x, from which the crate is visible.
    LookAt(Vector3(25, 2, 20), Vector3(35, 0.5f, 20));
    Manager()->Update(0.0f);
    EXPECT_TRUE(CrateListed());
    Manager()->EnablePvs(false);
}

TEST_F(PvsBuildTest, AMissingFileIsReportedAndLeavesTheBits) {
    // With no file, LoadPvs still creates a set, with 20 rounded up to a grid of 32, and leaves
    // the elements' bits null.
    Manager()->LoadPvs(20);
    EXPECT_TRUE(Has(Reports(), "visibility.pvs does not exist.\n"));
    ASSERT_NE(Manager()->GetPvSet(), nullptr);
    EXPECT_EQ(Manager()->GetPvSet()->GetGridSize(), 32);
    EXPECT_EQ(crate->GetPvsData(), nullptr);
}
