#pragma once
// The .rig writer: a graph of typed objects and the file that holds it, with
// 32-bit or 64-bit pointer slots in either byte order.
//
// Types are built from member records (kind, name, referenced type, array
// width). Objects and arrays of objects ("blocks") get their values by member
// path ("Layout.BytesPerPixel" reaches into an Inline member); values not set
// are written as zero. Every type and every block of the graph is written,
// in the order it was added. Inside a section each goes to a region by its
// byte-swapping class unless placed explicitly: region 0 holds the objects of
// 32-bit values only and all type records, region 1 those of 16-bit values
// only, region 2 the rest with the texts (one copy of each per section) and
// the pointer arrays of ArrayOfReferences members. Every item starts on a
// multiple of the pointer size, so pointer arrays can be read in place.
//
// The file: the 32-byte magic block, the 72-byte header with the section
// table right after it, then per section its data, its pointer fix-up records
// (one per non-null pointer slot, slots written as 0, sorted by slot) and its
// mixed-marshalling records (one per block of a mixed class). Every value is
// written in the file's byte order. Corruptions, applied last, damage the
// result on purpose for the readers' bad-input tests.
//
// Kept apart from the runtime on purpose: its own member table and layout
// rules, so that writer and loader cannot share a layout mistake.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rigw {

enum Kind : int32_t {
    End = 0,
    Inline = 1,
    Reference = 2,
    ReferenceToArray = 3,
    ArrayOfReferences = 4,
    VariantReference = 5,
    Switchable = 6,
    ReferenceToVariantArray = 7,
    String = 8,
    Transform = 9,
    Real32 = 10,
    Int8 = 11,
    UInt8 = 12,
    BinormalInt8 = 13,
    NormalUInt8 = 14,
    Int16 = 15,
    UInt16 = 16,
    BinormalInt16 = 17,
    NormalUInt16 = 18,
    Int32 = 19,
    UInt32 = 20,
    Real16 = 21,
    EmptyReference = 22,
    KindCount = 23,
};

typedef int TypeId;
constexpr TypeId NO_TYPE = -1;

struct Member {
    Kind kind = End;
    std::optional<std::string> name;  // nullopt writes a null name slot
    TypeId type = NO_TYPE;            // of references, arrays and inline members
    int32_t width = 0;                // 0 means 1
    int32_t extra[3] = {0, 0, 0};
};

// A block, or one element of it; block -1 is the null reference.
struct Ref {
    int block = -1;
    int index = 0;
    bool IsNull() const { return block < 0; }
    bool operator==(const Ref& other) const = default;
};

struct WriterTransform {
    uint32_t flags = 0;
    float position[3] = {0, 0, 0};
    float orientation[4] = {0, 0, 0, 1};
    float scaleShear[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// Where an item landed: its section and byte offset there.
struct Location {
    uint32_t section = 0;
    uint32_t offset = 0;
};

class Graph {
public:
    // The members, without the end record (added here).
    TypeId AddType(const std::vector<Member>& members);
    // Type records go to region 0 of section 0 unless placed.
    void PlaceType(TypeId type, int section);

    Ref AddObject(TypeId type);
    // A block of `count` objects laid back to back; the reference is its
    // first element (a block of 0 objects is written as nothing, and
    // references to it are null).
    Ref AddArray(TypeId type, int count);
    static Ref Element(Ref array, int index) { return {array.block, index}; }
    // A block's section, and its region (0, 1 or 2; -1 chooses by class).
    void Place(Ref block, int section, int region = -1);

    void SetInt(Ref object, const std::string& path, int64_t value);
    void SetInts(Ref object, const std::string& path, const std::vector<int64_t>& values);
    void SetReal(Ref object, const std::string& path, double value);
    void SetReals(Ref object, const std::string& path, const std::vector<double>& values);
    void SetHalf(Ref object, const std::string& path, uint16_t bits);
    void SetString(Ref object, const std::string& path, const std::optional<std::string>& text);
    void SetReference(Ref object, const std::string& path, Ref target);
    // A ReferenceToArray member: the array's block and its element count
    // (the block's size unless given).
    void SetArray(Ref object, const std::string& path, Ref array, int64_t count = -1);
    // An ArrayOfReferences member: the pointer array is written for it.
    void SetReferences(Ref object, const std::string& path, const std::vector<Ref>& targets);
    void SetVariant(Ref object, const std::string& path, TypeId type, Ref target);
    void SetVariantArray(Ref object, const std::string& path, TypeId type, Ref array, int64_t count = -1);
    void SetTransform(Ref object, const std::string& path, const WriterTransform& value);
    void SetTransforms(Ref object, const std::string& path, const std::vector<WriterTransform>& values);

    // What the writer reads back.
    struct Cell {
        std::vector<int64_t> ints;
        std::vector<double> reals;
        std::optional<std::string> text;
        Ref target;
        TypeId variantType = NO_TYPE;
        int64_t count = -1;
        std::vector<Ref> targets;
        std::vector<WriterTransform> transforms;
    };
    struct Block {
        TypeId type = NO_TYPE;
        int count = 1;
        int section = 0;
        int region = -1;
        std::vector<std::map<std::string, Cell>> elements;
    };
    struct Type {
        std::vector<Member> members;  // end record included
        int section = 0;
    };
    const std::vector<Type>& Types() const { return types; }
    const std::vector<Block>& Blocks() const { return blocks; }
    // The member a path names inside a type (aborts on a bad path).
    const Member& Resolve(TypeId type, const std::string& path) const;

private:
    Cell& CellAt(Ref object, const std::string& path, std::initializer_list<Kind> kinds);

    std::vector<Type> types;
    std::vector<Block> blocks;
};

enum class Magic {
    ForLayout,  // the row of the pointer size and byte order
    Old,        // the old value, stored in the file's byte order (32-bit files)
};

struct SectionOptions {
    uint32_t format = 0;  // 0 stored, 1 Rezad0, 2 Voduz1 (through CompressSection)
    uint32_t alignment = 4;
};

// Damage applied to the finished file: word overrides in the file's order,
// records appended to a section's arrays (counted in the table), truncation.
struct Corruption {
    std::map<int, uint32_t> magicWords;                    // word 4 HeaderSize, 5 HeaderFormat, 6-7 Reserved
    std::map<int, uint32_t> headerWords;                   // 0 Version ... 17 (the 18 header words)
    std::map<std::pair<int, int>, uint32_t> sectionWords;  // (section, field 0-10)
    struct FixupRecord {
        uint32_t fromOffset, toSection, toOffset;
    };
    struct MarshallingRecord {
        uint32_t count, offset, typeSection, typeOffset;
    };
    std::vector<std::pair<int, FixupRecord>> extraFixups;
    std::vector<std::pair<int, MarshallingRecord>> extraMarshalling;
    std::map<uint64_t, uint32_t> fileWords;  // any word, by file offset
    int64_t truncateTo = -1;
};

struct Options {
    int pointerSize = 64;
    bool littleEndian = true;
    Magic magic = Magic::ForLayout;
    uint32_t version = 7;
    uint32_t typeTag = 0x8000002Du;
    int sectionCount = 1;
    std::map<int, SectionOptions> sections;  // by index; the rest default
    Corruption corruption;
};

struct Layout {
    std::map<int, Location> types;   // by type
    std::map<int, Location> blocks;  // by block (its first element)
    struct Section {
        uint32_t dataOffset = 0, dataSize = 0, expandedSize = 0, first16Bit = 0, first8Bit = 0;
        uint32_t fixupOffset = 0, fixupCount = 0, marshallingOffset = 0, marshallingCount = 0;
    };
    std::vector<Section> sections;
    uint32_t headerOffset = 32;
    uint32_t sectionTableOffset = 32 + 72;  // file offset
};

// False (with a message on standard error) when a section cannot be encoded
// or the graph does not fit the file's 32-bit offsets.
bool Write(const Graph& graph, Ref root, const Options& options, std::vector<uint8_t>& out, Layout* layout = nullptr);

// CRC-32 (the IEEE polynomial, reflected, initial value and final XOR
// 0xFFFFFFFF), as the header's CRC holds it.
uint32_t Crc32(const uint8_t* bytes, size_t size);

// The magic value rows in table order (row 0 the old value), as words.
extern const uint32_t MAGIC_ROWS[5][4];

}  // namespace rigw
