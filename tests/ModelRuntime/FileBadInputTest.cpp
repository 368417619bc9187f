/*
 * Checks that damaged rig files are rejected with logged errors and leave nothing allocated, and
 * that randomly damaged files either load and can be read or fail cleanly. Each BadCase damages a
 * SmallRigTree's writer options, using offsets from the layout of an undamaged write, and runs in
 * each way its mask allows: host order, reversed order or 32-bit pointers. ExpectEachWayFails
 * applies the same pattern to any graph, after first checking that the undamaged file loads.
 * Damage is a seeded generator of byte flips and cuts. LoadAndWalk reads every member of any file
 * that still loads, so a misread shows up as a test failure.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ModelRuntime/File.h"
#include "ModelRuntime/FileInfo.h"
#include "RigFiles.h"
#include "RuntimeTest.h"
#include "SampleRigTree.h"

namespace {

// Every bad file fails with a FileReading or DataType error, returns null and
// leaves nothing allocated (the fixture's count, and the leak check).
class FileBadInputTest : public RuntimeTest {
protected:
    // Counts only error messages whose origin is file reading or data type. Warnings and errors of
    // other origins are left out, so a test can require that the loader itself complained.
    int LoaderErrors() const {
        int count = 0;
        for (const LoggedMessage& message : messages) {
            if (message.type == rig::ErrorLogMessage &&
                (message.origin == rig::FileReadingLogMessage || message.origin == rig::DataTypeLogMessage)) {
                ++count;
            }
        }
        return count;
    }

    // Joins every logged text, one per line, so a failed expectation prints what the loader said.
    std::string Log() const {
        std::string text;
        for (const LoggedMessage& message : messages) {
            text += message.text + "\n";
        }
        return text;
    }

    // Loads and, when the file is accepted, reads every member of its tree;
    // whether it was accepted.
    bool LoadAndWalk(const std::vector<uint8_t>& bytes) {
        rig::file* file = LoadRig(bytes);
        if (!file) {
            // A rejection must leave a trace: at least one loader error, or a warning as counted
            // by the fixture's Count.
            EXPECT_GT(LoaderErrors() + Count("", rig::WarningLogMessage), 0) << Log();
            return false;
        }
        // Comparing the root with itself makes TreeComparison read every reachable member of the
        // accepted file. A damaged value must still read back the same both times.
        rig::variant root;
        rig::GetDataTreeFromFile(*file, &root);
        TreeComparison walk;
        walk.Objects(root.Type, root.Object, root.Type, root.Object, "root");
        EXPECT_TRUE(walk.differences.empty());
        // The file_info view is only walked when GetFileInfo gives one. Its differences are not
        // checked, because only the reading matters here.
        if (rig::file_info* info = rig::GetFileInfo(*file)) {
            TreeComparison converted;
            converted.Objects(rig::FileInfoType, info, rig::FileInfoType, info, "file_info");
        }
        // Freed before returning true, so an accepted damaged file leaves nothing allocated for
        // the leak check.
        rig::FreeFile(file);
        return true;
    }
};

// Bit flags for the three ways a file is written. BadCase.ways and ExpectEachWayFails take a mask
// of them, tested with & against each way's bit; ALL sets all three.
enum Ways { HOST = 1, REVERSED = 2, POINTER_SIZE = 4, ALL = 7 };

// One damage case. The name goes into the trace, ways is a mask of Ways, and error is a piece of
// text that at least one logged error must contain.
struct BadCase {
    const char* name;
    int ways;
    const char* error;
    // Damages the options, given the layout of the undamaged file.
    std::function<void(rigw::Options&, const rigw::Layout&, const SmallRigTree&)> damage;
};

// Section 0's size once expanded, from the undamaged layout. Cases add to it or take from it to
// land just past or just inside the section's end.
uint32_t Expanded(const rigw::Layout& layout) { return layout.sections[0].expandedSize; }

// Each lambda only sets fields of options.corruption, which the next write applies to the magic,
// header, section table, fixup or marshalling records, or raw file words. truncateTo cuts the
// written file to that many bytes.
const BadCase CASES[] = {
    {"truncated inside the magic", ALL, "Unable to read magic value",
     [](rigw::Options& o, const rigw::Layout&, const SmallRigTree&) { o.corruption.truncateTo = 20; }},
    {"truncated inside the header", ALL, "Unable to read file header",
     [](rigw::Options& o, const rigw::Layout&, const SmallRigTree&) { o.corruption.truncateTo = 60; }},
    {"truncated inside the section table", ALL, "Unable to read file header",
     [](rigw::Options& o, const rigw::Layout&, const SmallRigTree&) { o.corruption.truncateTo = 32 + 72 + 20; }},
    {"truncated inside the section data", ALL, "Unable to read section 0",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree&) {
         // The cut falls 10 bytes into section 0's stored data, so the header and table read but
         // the section does not.
         o.corruption.truncateTo = l.sections[0].dataOffset + 10;
     }},
    {"truncated inside the fixups", ALL, "Unable to read 8 fixup records",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree&) {
         o.corruption.truncateTo = l.sections[0].fixupOffset + 5;
     }},
    {"truncated inside the marshalling records", REVERSED | POINTER_SIZE, "Unable to read 1 fixup records",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree&) {
         // Marshalling cases run only in the reversed and 32-bit ways. Their expected texts show
         // that these files carry one marshalling record in section 0.
         o.corruption.truncateTo = l.sections[0].marshallingOffset + 3;
     }},
    {"an oversized header", ALL, "is larger than",
     [](rigw::Options& o, const rigw::Layout&, const SmallRigTree&) { o.corruption.magicWords[4] = 0x7FFFFFFF; }},
    {"a section table past the header", ALL, "lies outside the 116-byte file header",
     [](rigw::Options& o, const rigw::Layout&, const SmallRigTree&) { o.corruption.headerWords[4] = 2; }},
    {"a section table offset that wraps", ALL, "lies outside the 116-byte file header",
     [](rigw::Options& o, const rigw::Layout&, const SmallRigTree&) { o.corruption.headerWords[3] = 0xFFFFFFFC; }},
    {"a section count of four billion", ALL, "lies outside",
     [](rigw::Options& o, const rigw::Layout&, const SmallRigTree&) { o.corruption.headerWords[4] = 0xFFFFFFFF; }},
    {"a fixup count past any file", ALL, "do not fit a file",
     [](rigw::Options& o, const rigw::Layout&, const SmallRigTree&) {
         // Word 8 of section 0's table entry is its fixup count. 0x7FFFFFFF records cannot fit in
         // any file, so the count is refused before anything is read.
         o.corruption.sectionWords[{0, 8}] = 0x7FFFFFFF;
     }},
    {"a marshalling count past any file", REVERSED | POINTER_SIZE, "do not fit a file",
     [](rigw::Options& o, const rigw::Layout&, const SmallRigTree&) {
         // Word 10 of the entry is the marshalling record count. It is treated like the fixup
         // count.
         o.corruption.sectionWords[{0, 10}] = 0x40000000;
     }},
    {"a fixup slot past its section", ALL, "lies outside the file",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree&) {
         // An extra fixup record is given as {from offset, target section, target offset}, added
         // to section 0. The slot starts 2 bytes before the section's end, so a pointer written
         // there would run past it. For example, with an expanded size of 200 the slot would start
         // at 198.
         o.corruption.extraFixups.push_back({0, {Expanded(l) - 2, 0, 0}});
     }},
    {"a fixup into a section past the count", ALL, "lies outside the file",
     [](rigw::Options& o, const rigw::Layout&, const SmallRigTree&) {
         // The target section 5 is past the file's section count.
         o.corruption.extraFixups.push_back({0, {0, 5, 0}});
     }},
    {"a fixup past its target section", ALL, "lies outside the file",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree&) {
         // The target offset lies 4 bytes past the target section's end.
         o.corruption.extraFixups.push_back({0, {0, 0, Expanded(l) + 4}});
     }},
    {"a marshalling record past its section", REVERSED, "Marshalling fixup 1 of section 0",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree& t) {
         // An extra marshalling record is {count, object offset, type section, type offset}. It is
         // appended after the file's own record, which is why the error names record 1. The object
         // starts 2 bytes before the section's end.
         o.corruption.extraMarshalling.push_back({0, {1, Expanded(l) - 2, 0, l.types.at(t.leafType).offset}});
     }},
    {"a marshalling record of a type that is none", REVERSED, "Marshalling fixup 1 of section 0",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree& t) {
         // The type offset points at the leaf object's block, which holds data rather than type
         // records.
         o.corruption.extraMarshalling.push_back({0, {1, 0, 0, l.blocks.at(t.leaf.block).offset}});
     }},
    {"a marshalling record of a type outside the file", REVERSED, "Marshalling fixup 1 of section 0",
     [](rigw::Options& o, const rigw::Layout&, const SmallRigTree&) {
         // Type section 3 does not exist in this file.
         o.corruption.extraMarshalling.push_back({0, {1, 0, 3, 0}});
     }},
    {"First16Bit past First8Bit", ALL, "Section 0 has bad regions",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree&) {
         // Word 5 is First16Bit. Setting it 4 bytes past First8Bit puts the 16-bit region after
         // the 8-bit one.
         o.corruption.sectionWords[{0, 5}] = l.sections[0].first8Bit + 4;
     }},
    {"First8Bit past the section", ALL, "Section 0 has bad regions",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree&) {
         // Word 6 is First8Bit. Here it lies 2 bytes past the section's end.
         o.corruption.sectionWords[{0, 6}] = Expanded(l) + 2;
     }},
    {"a 32-bit region of half words", ALL, "Section 0 has bad regions",
     [](rigw::Options& o, const rigw::Layout&, const SmallRigTree&) {
         // First16Bit of 2 leaves a 32-bit region that is only half a word long.
         o.corruption.sectionWords[{0, 5}] = 2;
     }},
    {"a 16-bit region of odd bytes", ALL, "Section 0 has bad regions",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree&) {
         // Moving First8Bit up by one byte gives the 16-bit region an odd length.
         o.corruption.sectionWords[{0, 6}] = l.sections[0].first8Bit + 1;
     }},
    {"a stored section larger than its size", ALL, "more than its",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree&) {
         // Word 3 is ExpandedDataSize, set 8 bytes below the stored size. First8Bit moves down
         // with it so the regions still fit, and only the size comparison is left to fail.
         o.corruption.sectionWords[{0, 3}] = Expanded(l) - 8;
         o.corruption.sectionWords[{0, 6}] = Expanded(l) - 8;
     }},
    {"an unknown compression type", ALL, "Unable to read section 0",
     [](rigw::Options& o, const rigw::Layout&, const SmallRigTree&) {
         // Word 0 is the section's format. Formats 1 and 2 are the compressed ones used in the
         // sweep below, and 3 is unknown to the loader.
         o.corruption.sectionWords[{0, 0}] = 3;
     }},
    {"an alignment past 64 KiB", ALL, "not a power of two up to",
     [](rigw::Options& o, const rigw::Layout&, const SmallRigTree&) {
         // Word 4 is the alignment. 1 << 20 is a power of two but far above 64 KiB.
         o.corruption.sectionWords[{0, 4}] = 1u << 20;
     }},
    {"a root object in a section past the count", ALL, "",
     [](rigw::Options& o, const rigw::Layout&, const SmallRigTree&) { o.corruption.headerWords[7] = 3; }},
    {"a root object past its section", ALL, "",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree&) {
         // Header word 8 is the root object's offset; words 6 and 7 are used by the neighbouring
         // cases for the root type's offset and the root object's section.
         o.corruption.headerWords[8] = Expanded(l) + 4;
     }},
    {"a root type past its section", ALL, "",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree&) {
         o.corruption.headerWords[6] = Expanded(l) + 8;
     }},
    {"a root type that is no type", ALL, "",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree& t) {
         // The root type points 4 bytes into the root object's block, whose bytes are not a type
         // definition.
         o.corruption.headerWords[6] = l.blocks.at(t.root.block).offset + 4;
     }},
    {"a root object that runs past its section", ALL, "",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree&) {
         // The root object starts 4 bytes before the section's end, so its members run past it.
         o.corruption.headerWords[8] = Expanded(l) - 4;
     }},
    {"a text that runs past its section", ALL, "",
     [](rigw::Options& o, const rigw::Layout& l, const SmallRigTree&) {
         // "rig" is the last text: fill its terminator and padding.
         const uint64_t end = l.sections[0].dataOffset + Expanded(l);
         // fileWords is keyed by absolute file offset. The last 8 bytes of section 0's data are
         // filled with nonzero bytes, so the last text never finds its terminator inside the
         // section.
         o.corruption.fileWords[end - 8] = 0x41414141;
         o.corruption.fileWords[end - 4] = 0x41414141;
     }},
};

// For every case and each way its mask allows: write the file once to learn its layout, damage the
// options, write again and expect the load to fail with the case's error text.
TEST_F(FileBadInputTest, EachDamagedFileFailsCleanly) {
    const SmallRigTree tree;
    const struct {
        int way;
        int pointerSize;
        bool littleEndian;
    } ways[] = {{HOST, 64, true}, {REVERSED, 64, false}, {POINTER_SIZE, 32, false}};
    for (const BadCase& c : CASES) {
        for (const auto& way : ways) {
            if (!(c.ways & way.way)) {
                continue;
            }
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(way.pointerSize) +
                         (way.littleEndian ? "-bit little-endian" : "-bit big-endian"));
            // Cleared per load, so the counts below see only this file's messages.
            messages.clear();
            rigw::Options options = tree.Options(way.pointerSize, way.littleEndian);
            rigw::Layout layout;
            // This first write only fills the layout, because the damage offsets depend on where
            // the writer placed things.
            tree.Write(options, &layout);
            c.damage(options, layout, tree);
            // The second write, made with the damaged options, produces the bad file.
            EXPECT_EQ(LoadRig(tree.Write(options)), nullptr);
            EXPECT_GE(LoaderErrors(), 1) << Log();
            EXPECT_GE(Count(c.error, rig::ErrorLogMessage), 1) << Log();
        }
    }
}

const struct {
    int way;
    int pointerSize;
    bool littleEndian;
} WAYS[] = {{HOST, 64, true}, {REVERSED, 64, false}, {POINTER_SIZE, 32, false}};

// Damage at a place the layout tells, in each way a file can be written.
void ExpectEachWayFails(const rigw::Graph& graph, rigw::Ref root, int ways,
                        const std::function<void(rigw::Options&, const rigw::Layout&)>& damage) {
    // The loops use the same three ways as the case table. The messages list is not cleared
    // between ways, so callers' error counts add up over every way they ran.
    for (const auto& way : WAYS) {
        if (!(ways & way.way)) {
            continue;
        }
        SCOPED_TRACE(std::to_string(way.pointerSize) + (way.littleEndian ? "-bit little-endian" : "-bit big-endian"));
        rigw::Options options;
        options.pointerSize = way.pointerSize;
        options.littleEndian = way.littleEndian;
        // Three sections are requested, so the damage can aim at a section other than 0.
        options.sectionCount = 3;
        rigw::Layout layout;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(rigw::Write(graph, root, options, bytes, &layout));
        // The undamaged file must load first, so a failure after damage comes from the damage
        // alone.
        rig::file* undamaged = LoadRig(bytes);
        ASSERT_NE(undamaged, nullptr);
        rig::FreeFile(undamaged);
        // The damage edits options.corruption; the rewrite below applies it.
        damage(options, layout);
        ASSERT_TRUE(rigw::Write(graph, root, options, bytes));
        EXPECT_EQ(LoadRig(bytes), nullptr);
    }
}

// Deterministic damage: byte flips anywhere, or a cut at any length.
class Damage {
public:
    // The same seed always gives the same sequence of damage, so the sweep repeats exactly.
    explicit Damage(uint32_t seed) : state(seed) {}
    // One draw in four cuts the copy to a length from 0 to size − 1. Otherwise 1 to 4 bytes are
    // XORed with a value from 1 to 255, which is never zero, so each flip changes its byte.
    std::vector<uint8_t> Apply(const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> damaged = bytes;
        if (Next() % 4 == 0) {
            damaged.resize(Next() % bytes.size());
            return damaged;
        }
        const int flips = 1 + static_cast<int>(Next() % 4);
        for (int i = 0; i < flips; ++i) {
            damaged[Next() % damaged.size()] ^= static_cast<uint8_t>(1 + Next() % 255);
        }
        return damaged;
    }

private:
    // Xorshift with shifts 13, 17 and 5 gives a 32-bit pseudo-random sequence from the seed.
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    uint32_t state;
};

// In each way, 400 damaged copies of the small file and 150 of each sample file (plain and
// compressed) are tried: 700 per way, 2100 in all. Each copy is counted as loaded or failed.
TEST_F(FileBadInputTest, ASweepOfFlipsAndCutsLoadsOrFailsCleanly) {
    const SmallRigTree small;
    const SampleRigTree sample;
    int loaded = 0, failed = 0;
    for (const auto& way : WAYS) {
        // Each way gets its own fixed seed, offset by the way's bit.
        Damage damage(2166136261u + static_cast<uint32_t>(way.way));
        rigw::Options compressed = sample.Options(way.pointerSize, way.littleEndian);
        for (int s = 0; s < compressed.sectionCount; ++s) {
            // Sections alternate between formats 1 and 2, shifted by the way. For way 1, section 0
            // gets 2 and section 1 gets 1.
            compressed.sections[s].format = 1 + (s + way.way) % 2;  // Rezad0 and Voduz1
        }
        const std::vector<uint8_t> files[3] = {small.Write(small.Options(way.pointerSize, way.littleEndian)),
                                               sample.Write(sample.Options(way.pointerSize, way.littleEndian)),
                                               sample.Write(compressed)};
        for (int file = 0; file < 3; ++file) {
            for (int i = 0; i < (file == 0 ? 400 : 150); ++i) {
                messages.clear();
                (LoadAndWalk(damage.Apply(files[file])) ? loaded : failed) += 1;
            }
        }
    }
    // Both outcomes occur: flips in values and padding load, the rest fail.
    EXPECT_GT(loaded, 100);
    EXPECT_GT(failed, 100);
}

// The root's Leaf is left null, so no fixup fills its slot. A nonzero value written there must be
// refused rather than used as a pointer. Only the 64-bit ways run, where the slot sits 8 bytes
// into the root.
TEST_F(FileBadInputTest, APointerSlotThatNoFixupFilledMustBeNull) {
    SmallRigTree tree;
    tree.graph.SetReference(tree.root, "Leaf", rigw::Ref{});
    ExpectEachWayFails(tree.graph, tree.root, HOST | REVERSED, [&](rigw::Options& o, const rigw::Layout& l) {
        o.corruption.fileWords[l.sections[0].dataOffset + l.blocks.at(tree.root.block).offset + 8] = 0x00100000;
    });
    EXPECT_GE(Errors("A reference of 1 elements of 6 bytes lies outside the loaded sections"), 1);
}

// A skeleton's element count is raised to 1000 and then 0xFFFFFFFF, so its array would run past
// the loaded sections.
TEST_F(FileBadInputTest, ArraysMustHoldTheirCounts) {
    const SampleRigTree sample;
    rigw::Ref skeleton;
    // Finds the first block whose type is the skeleton type; its index is the block's Ref.
    for (size_t b = 0; b < sample.graph.Blocks().size() && skeleton.IsNull(); ++b) {
        if (sample.graph.Blocks()[b].type == sample.types.skeleton) {
            skeleton.block = static_cast<int>(b);
        }
    }
    ASSERT_FALSE(skeleton.IsNull());
    for (uint32_t count : {1000u, 0xFFFFFFFFu}) {
        ExpectEachWayFails(sample.graph, sample.root, ALL, [&](rigw::Options& o, const rigw::Layout& l) {
            // The count follows the Name pointer, so it sits 8 bytes into the block with 64-bit
            // pointers and 4 bytes in with 32-bit pointers.
            const uint32_t countAt = o.pointerSize / 8;  // after the Name slot
            const rigw::Location at = l.blocks.at(skeleton.block);
            o.corruption.fileWords[l.sections[at.section].dataOffset + at.offset + countAt] = count;
        });
    }
    // Two counts times three ways gives six failed loads, each with at least one loader error.
    EXPECT_GE(LoaderErrors(), 6);
}

TEST_F(FileBadInputTest, ACurveMustCarryTheFormatOfItsDataType) {
    const SampleRigTree sample;
    int record = -1;  // the first curve data record: a DaK32fC32f position curve
    for (size_t b = 0; b < sample.graph.Blocks().size() && record < 0; ++b) {
        // Finds the first block of the curve data type at index 1.
        if (sample.graph.Blocks()[b].type == sample.types.curveData.at(1)) {
            record = static_cast<int>(b);
        }
    }
    ASSERT_GE(record, 0);
    ExpectEachWayFails(sample.graph, sample.root, ALL, [&](rigw::Options& o, const rigw::Layout& l) {
        const rigw::Location at = l.blocks.at(record);
        // Format byte 0 (DaKeyframes32f) in front of the Degree byte and the padding.
        const uint64_t word = l.sections[at.section].dataOffset + at.offset;
        // Both constants put down the bytes 0, 1, 0, 0 in their file's order: format 0 followed by
        // a Degree of 1. This conflicts with the record's format-1 type.
        o.corruption.fileWords[word] = o.littleEndian ? 0x00000100u : 0x00010000u;
    });
    // At least one error per way, over three ways.
    EXPECT_GE(Errors("Curve data stored as format 0 has the data type of format 1"), 3);
}

// Two damages of type records: an inline member retargeted to its own enclosing type, and a type
// whose end record is overwritten.
TEST_F(FileBadInputTest, TypeDefinitionsMustEndAndNotIncludeThemselves) {
    using namespace rigw;
    Graph graph;
    auto member = [](Kind kind, std::optional<std::string> name, TypeId type = NO_TYPE) {
        Member m;
        m.kind = kind;
        m.name = name;
        m.type = type;
        return m;
    };
    const TypeId rootType = graph.AddType({member(Int32, "X"), member(Inline, "In", 1), member(Reference, "Last", 2)});
    graph.AddType({member(Int32, "Y")});
    const TypeId last = graph.AddType({member(Int32, std::nullopt)});
    // Putting this type alone in section 1 means nothing follows its records, so a missing end
    // record runs off the section.
    graph.PlaceType(last, 1);  // alone in its section: nothing after its records
    const Ref root = graph.AddObject(rootType);
    graph.SetReference(root, "Last", graph.AddObject(last));
    // The inline member's type made the root type itself: its fix-up retargeted.
    ExpectEachWayFails(graph, root, ALL, [&](Options& o, const Layout& l) {
        // The In member is the root type's second record (a stride of 44 or 32 bytes). Its type
        // pointer sits 12 or 8 bytes into that record, depending on pointer size.
        const uint32_t slot = l.types.at(rootType).offset + (o.pointerSize == 64 ? 44 + 12 : 32 + 8);
        std::vector<uint8_t> bytes;
        // An undamaged write, made to find which of section 0's fixup records fills that slot.
        Write(graph, root, o, bytes);
        // Fixup records are 12 bytes each, with the slot offset first and the target offset at
        // byte 8, both in the file's byte order.
        for (uint32_t i = 0; i < l.sections[0].fixupCount; ++i) {
            const uint64_t record = l.sections[0].fixupOffset + 12ull * i;
            const uint8_t* p = bytes.data() + record;
            // Builds the 32-bit from-offset from the record's bytes in the file's order. For
            // example, the little-endian bytes 38 00 00 00 give 0x38.
            const uint32_t from = o.littleEndian ? p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24
                                                 : p[3] | p[2] << 8 | p[1] << 16 | static_cast<uint32_t>(p[0]) << 24;
            if (from == slot) {
                // The target offset is pointed at the root type itself, so In includes its own
                // type inline.
                o.corruption.fileWords[record + 8] = l.types.at(rootType).offset;
            }
        }
    });
    // Either message is accepted, and at least one is expected per way.
    EXPECT_GE(Count("includes itself inline", rig::ErrorLogMessage) + Count("nest deeper than", rig::ErrorLogMessage),
              3);
    // The last type's end record made a member: its records run off the section.
    ExpectEachWayFails(graph, root, ALL, [&](Options& o, const Layout& l) {
        const uint32_t stride = o.pointerSize == 64 ? 44 : 32;
        // The record after the last type's single member is its end record. Writing the Int32 kind
        // there turns it into a member, so the type's records continue past the section's end.
        o.corruption.fileWords[l.sections[1].dataOffset + l.types.at(last).offset + stride] = Int32;
    });
    EXPECT_GE(Count("no end record", rig::ErrorLogMessage), 3);
}

}  // namespace
