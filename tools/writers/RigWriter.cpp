/*
 * Lays out a graph of typed records as a sectioned binary file and returns its bytes. The Graph
 * methods at the end build the graph: types are lists of Member records, blocks hold elements of
 * one type, and each element keeps its values as cells keyed by dotted member path. Writer::Run
 * drives everything and needs a fixed order. Place sizes and places every type record, block,
 * pointer array and text in three regions per section and allocates zeroed section data. Fill then
 * writes the bytes, records a fixup for each pointer slot and a marshalling entry for each block
 * that mixes swap classes. Run finally compresses each section, appends its tables, and fills the
 * section table, magic block and CRC-checked header.
 */
#include "tools/writers/RigWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Library/Util/ByteOrder.h"
#include "tools/writers/SectionCompressor.h"

namespace rigw {

// Run picks one row: row 0 for the old magic, rows 1 and 2 for 32-bit pointers in little and big
// endian, rows 3 and 4 for 64-bit pointers in the same order.
const uint32_t MAGIC_ROWS[5][4] = {
    {0xCAB067B8u, 0x0FB16DF8u, 0x7E8C7284u, 0x1E00195Eu}, {0xC06CDE29u, 0x2B53A4BAu, 0xA5B7F525u, 0xEEE266F6u},
    {0xB595110Eu, 0x4BB5A56Au, 0x502828EBu, 0x04B37825u}, {0x5E499BE5u, 0x141F636Fu, 0xA9EB131Eu, 0xC4EDBE90u},
    {0xE3D49531u, 0x624FDC20u, 0x3AD036CCu, 0x89FF82B1u},
};

namespace {

// The header follows the 32-byte magic block, so the section table begins at 32 + 72 = 104.
constexpr uint32_t HEADER_SIZE = 72;
// Each section table entry holds the 11 words Run writes, 11 × 4 = 44 bytes.
constexpr uint32_t SECTION_SIZE = 44;
constexpr uint32_t MAGIC_SIZE = 32;

// Holds, for each member kind, its byte size with 4-byte and with 8-byte pointers, plus its
// byte-swap class; TypeClass ORs the classes of a type's members together.
struct KindInfo {
    uint32_t size32;
    uint32_t size64;
    uint32_t swapClass;  // 0 none, 1 bytes, 2 16-bit values, 4 32-bit values
};

// Indexed by Kind. Each size must match what WriteMember and WriteNumbers actually write, for
// example 68 bytes for a Transform element: a flags word plus 3 + 4 + 9 floats. Rows of size 0
// take no space in a record.
const KindInfo KINDS[KindCount] = {
    {0, 0, 0}, {0, 0, 0},   {4, 8, 0}, {8, 12, 4}, {8, 12, 4}, {8, 16, 0}, {0, 0, 0}, {12, 20, 4},
    {4, 8, 4}, {68, 68, 4}, {4, 4, 4}, {1, 1, 1},  {1, 1, 1},  {1, 1, 1},  {1, 1, 1}, {2, 2, 2},
    {2, 2, 2}, {2, 2, 2},   {2, 2, 2}, {4, 4, 4},  {4, 4, 4},  {2, 2, 2},  {4, 8, 0},
};

// Caller mistakes print a message and abort. Run's false results are kept for encoding and
// file-size failures.
[[noreturn]] void Misuse(const std::string& what) {
    std::fprintf(stderr, "rig writer: %s\n", what.c_str());
    std::abort();
}

// Rounds up to a multiple of 4, for example 13 → 16 and 16 → 16. Values past 32 bits are truncated
// by the cast.
uint32_t Align4(uint64_t value) { return static_cast<uint32_t>((value + 3) & ~uint64_t{3}); }

// Rounds up to a multiple of the given alignment, for example 13 with 8 → 16.
uint32_t AlignTo(uint64_t value, uint32_t alignment) {
    return static_cast<uint32_t>((value + alignment - 1) / alignment * alignment);
}

// A width of 0 counts as one element, so scalar members need no explicit width.
int32_t Width(const Member& member) { return member.width == 0 ? 1 : member.width; }

// ---- Layout rules ------------------------------------------------------------

class Rules {
public:
    // Converts the pointer size from bits to bytes: 32 → 4 and 64 → 8. Run rejects any other value
    // before use.
    Rules(const Graph& graph, int pointerSize) : graph(graph), pointer(pointerSize / 8) {}

    // An inline member takes the size of its nested type, recursively. Any other member takes its
    // kind's size times its width, for example an Int16 of width 3 takes 6 bytes.
    uint32_t MemberSize(const Member& member) const {
        if (member.kind == Inline) {
            return member.type == NO_TYPE ? 0 : TypeSize(member.type);
        }
        const KindInfo& info = KINDS[member.kind];
        return (pointer == 8 ? info.size64 : info.size32) * static_cast<uint32_t>(Width(member));
    }
    // Sums member sizes with no padding between them, so element layout is packed. WriteObject
    // advances by the same MemberSize values, which keeps the two in step.
    uint32_t TypeSize(TypeId type) const {
        uint32_t size = 0;
        for (const Member& member : graph.Types()[type].members) {
            size += MemberSize(member);
        }
        return size;
    }
    // ORs swap-class bits through inline members, for example Int32 plus UInt8 members give 4 | 1
    // = 5.
    uint32_t TypeClass(TypeId type) const {
        uint32_t swapClass = 0;
        for (const Member& member : graph.Types()[type].members) {
            swapClass |= member.kind == Inline ? (member.type == NO_TYPE ? 0 : TypeClass(member.type))
                                               : KINDS[member.kind].swapClass;
        }
        return swapClass;
    }
    // The size of one member record as WriteType writes it.
    uint32_t RecordSize() const { return pointer == 8 ? 44 : 32; }
    uint32_t Pointer() const { return pointer; }

private:
    const Graph& graph;
    uint32_t pointer;
};

// True when more than one bit is set: 5 is mixed, while 4 and 0 are not.
bool IsMixed(uint32_t swapClass) { return (swapClass & (swapClass - 1)) != 0; }

// Class 4 goes to region 0 and class 2 to region 1. Everything else goes to region 2: byte-only,
// empty and mixed classes. Mixed blocks also get a marshalling entry in Fill.
int RegionFor(uint32_t swapClass) { return swapClass == 4 ? 0 : swapClass == 2 ? 1 : 2; }

// ---- Items placed in sections -------------------------------------------------

struct Fixup {
    // Section-relative offset of the pointer slot. The slot bytes stay zero, and the target is
    // stored in the fixup table instead.
    uint32_t from;
    Location to;
};

// Describes count elements at offset, with type pointing at the member records of their type.
struct Marshalling {
    uint32_t count;
    uint32_t offset;
    Location type;
};

// The expanded bytes of one section. Regions 0, 1 and 2 lie back to back in data. Place grows
// regionSize during placement and only fixes regionStart and the data size at its end.
struct SectionImage {
    std::vector<uint8_t> regionBytes[3];  // built region by region
    uint32_t regionStart[3] = {0, 0, 0};
    // Text → offset within region 2. The value stays 0 until Place assigns offsets after all
    // pointer arrays.
    std::map<std::string, uint32_t> texts;  // offset in region 2
    std::vector<std::string> textOrder;
    // Keys are "block:element/path", the same key WriteMember builds to look up the array's
    // offset.
    std::vector<std::pair<std::string, uint32_t>> pointerArrays;  // key, pointer count
    std::map<std::string, uint32_t> pointerArrayOffsets;          // key -> offset in region 2
    uint32_t regionSize[3] = {0, 0, 0};
    std::vector<Fixup> fixups;
    std::vector<Marshalling> marshalling;
    std::vector<uint8_t> data;
};

// Used once per Write call, because Place and Fill accumulate state into images and the place
// maps.
class Writer {
public:
    Writer(const Graph& graph, const Options& options)
        : graph(graph), options(options), rules(graph, options.pointerSize), images(options.sectionCount) {}

    bool Run(Ref root, std::vector<uint8_t>& out, Layout* layout);

private:
    // Every word in the file goes through these, so the header, tables and section data all follow
    // options.littleEndian.
    void Store32(uint8_t* p, uint32_t value) const { options.littleEndian ? StoreLE32(p, value) : StoreBE32(p, value); }
    void Store16(uint8_t* p, uint16_t value) const { options.littleEndian ? StoreLE16(p, value) : StoreBE16(p, value); }
    // Checks the section index before use; At and TextLocation index images without a check.
    SectionImage& Image(int section) {
        if (section < 0 || section >= options.sectionCount) {
            Misuse("an item is placed in section " + std::to_string(section) + " of " +
                   std::to_string(options.sectionCount));
        }
        return images[section];
    }

    // Pass 1: places every item, texts and pointer arrays included.
    void Place();
    void PlaceText(int section, const std::optional<std::string>& text);
    void CollectMembers(TypeId type, const std::map<std::string, Graph::Cell>& cells, const std::string& prefix,
                        int section, const std::string& key);
    // Items start on the pointer size: pointer arrays are read in place.
    uint32_t Reserve(int section, int region, uint64_t size) {
        SectionImage& image = Image(section);
        const uint32_t offset = image.regionSize[region];
        image.regionSize[region] = AlignTo(offset + size, rules.Pointer());
        return offset;
    }

    // Pass 2: writes every item at its place.
    void Fill();
    // Valid only after Place has sized data. Callers stay inside it because every offset comes
    // from Reserve.
    uint8_t* At(const Location& location) { return images[location.section].data.data() + location.offset; }
    std::optional<Location> Target(Ref ref) const;
    // map::at throws if the text was never placed in that section, so Place must have seen every
    // string that Fill writes.
    Location TextLocation(int section, const std::string& text) const {
        const SectionImage& image = images[section];
        return {static_cast<uint32_t>(section), image.regionStart[2] + image.texts.at(text)};
    }
    // A missing target adds nothing and leaves the slot zero. This happens for a null Ref or a Ref
    // into an empty block.
    void AddFixup(const Location& slot, const std::optional<Location>& target) {
        if (target) {
            images[slot.section].fixups.push_back({slot.offset, *target});
        }
    }
    void WriteType(TypeId type);
    void WriteObject(TypeId type, const std::map<std::string, Graph::Cell>& cells, const std::string& prefix,
                     Location at, const std::string& key);
    void WriteMember(const Member& member, const Graph::Cell* cell, Location at, const std::string& key);
    void WriteNumbers(const Member& member, const Graph::Cell* cell, uint8_t* p);

    bool Encode(int section, std::vector<uint8_t>& stored);
    void ApplyCorruption(std::vector<uint8_t>& file, uint32_t tableOffset) const;

    const Graph& graph;
    const Options& options;
    Rules rules;
    std::vector<SectionImage> images;
    // The region is always 0 here, because Place reserves every type record in region 0.
    std::map<int, std::pair<int, uint32_t>> typePlaces;   // type -> (region-relative offset in region 0)
    std::map<int, std::pair<int, uint32_t>> blockPlaces;  // block -> (region, region-relative offset)
    std::map<int, Location> typeLocations;
    std::map<int, Location> blockLocations;
};

// Texts are deduplicated per section and kept in first-seen order. A nullopt text places nothing.
void Writer::PlaceText(int section, const std::optional<std::string>& text) {
    if (!text) {
        return;
    }
    SectionImage& image = Image(section);
    if (image.texts.count(*text)) {
        return;
    }
    image.texts[*text] = 0;
    image.textOrder.push_back(*text);
}

// Walks members in the same order and with the same dotted paths as WriteObject, for example
// "Outer.Inner". Every string and pointer array that Fill will need is placed under the key Fill
// uses.
void Writer::CollectMembers(TypeId type, const std::map<std::string, Graph::Cell>& cells, const std::string& prefix,
                            int section, const std::string& key) {
    for (const Member& member : graph.Types()[type].members) {
        // End and unnamed members are skipped here. WriteObject instead stops at End and uses the
        // bare prefix for unnamed members.
        if (member.kind == End || !member.name) {
            continue;
        }
        const std::string path = prefix + *member.name;
        if (member.kind == Inline && member.type != NO_TYPE) {
            CollectMembers(member.type, cells, path + ".", section, key);
            continue;
        }
        auto found = cells.find(path);
        if (found == cells.end()) {
            continue;
        }
        if (member.kind == String) {
            PlaceText(section, found->second.text);
        } else if (member.kind == ArrayOfReferences && !found->second.targets.empty()) {
            Image(section).pointerArrays.emplace_back(key + "/" + path,
                                                      static_cast<uint32_t>(found->second.targets.size()));
        }
    }
}

void Writer::Place() {
    const std::vector<Graph::Type>& types = graph.Types();
    const std::vector<Graph::Block>& blocks = graph.Blocks();
    for (const Graph::Type& type : types) {
        for (const Member& member : type.members) {
            // Checks every member's type id up front, so the later recursive size and class walks
            // never index out of range.
            if (member.type != NO_TYPE && (member.type < 0 || member.type >= static_cast<TypeId>(types.size()))) {
                Misuse("a member refers to type " + std::to_string(member.type));
            }
        }
    }
    // Type records are reserved before any block, so they lead region 0 of their section.
    for (size_t t = 0; t < types.size(); ++t) {
        typePlaces[static_cast<int>(t)] = {
            0, Reserve(types[t].section, 0, rules.RecordSize() * static_cast<uint32_t>(types[t].members.size()))};
    }
    // Member names are texts in the type's own section, which is where WriteType looks them up.
    for (size_t t = 0; t < types.size(); ++t) {
        for (const Member& member : types[t].members) {
            PlaceText(types[t].section, member.name);
        }
    }
    for (size_t b = 0; b < blocks.size(); ++b) {
        const Graph::Block& block = blocks[b];
        // Empty blocks get no place and no location entry. Target then yields nullopt for them.
        if (block.count == 0) {
            continue;
        }
        // An explicit region wins over the derived one. A negative region means derive it, for
        // example a type of only Int16 members goes to region 1.
        const int region = block.region >= 0 ? block.region : RegionFor(rules.TypeClass(block.type));
        const uint64_t size = static_cast<uint64_t>(rules.TypeSize(block.type)) * static_cast<uint64_t>(block.count);
        // Sizes above 0x7FFFFFFF abort, so the 32-bit casts and the int sizes passed to
        // CompressSection cannot wrap.
        if (size > 0x7FFFFFFFu) {
            Misuse("a block of " + std::to_string(size) + " bytes");
        }
        blockPlaces[static_cast<int>(b)] = {region, Reserve(block.section, region, static_cast<uint32_t>(size))};
        for (int e = 0; e < block.count; ++e) {
            CollectMembers(block.type, block.elements[e], "", block.section,
                           std::to_string(b) + ":" + std::to_string(e));
        }
    }
    // Pointer arrays come first at the start of region 2, then texts, each rounded to the pointer
    // size. For example, with 8-byte pointers, "abc" plus its terminator takes 4 bytes, rounded up
    // to 8.
    for (SectionImage& image : images) {
        for (const auto& [key, count] : image.pointerArrays) {
            image.pointerArrayOffsets[key] = image.regionSize[2];
            image.regionSize[2] =
                AlignTo(image.regionSize[2] + static_cast<uint64_t>(count) * rules.Pointer(), rules.Pointer());
        }
        for (const std::string& text : image.textOrder) {
            image.texts[text] = image.regionSize[2];
            image.regionSize[2] = AlignTo(image.regionSize[2] + text.size() + 1, rules.Pointer());
        }
        // The regions are laid out consecutively. The zero fill supplies text terminators and the
        // value of every unwritten slot.
        image.regionStart[0] = 0;
        image.regionStart[1] = image.regionSize[0];
        image.regionStart[2] = image.regionSize[0] + image.regionSize[1];
        image.data.assign(static_cast<size_t>(image.regionStart[2]) + image.regionSize[2], 0);
    }
    // Converts region-relative places into section offsets, now that the region starts are known.
    for (const auto& [type, place] : typePlaces) {
        const int section = types[type].section;
        typeLocations[type] = {static_cast<uint32_t>(section), images[section].regionStart[0] + place.second};
    }
    for (const auto& [block, place] : blockPlaces) {
        const int section = blocks[block].section;
        blockLocations[block] = {static_cast<uint32_t>(section),
                                 images[section].regionStart[place.first] + place.second};
    }
}

// Resolves a Ref to block location + index × element size, for example index 3 of 12-byte elements
// → +36.
std::optional<Location> Writer::Target(Ref ref) const {
    if (ref.IsNull()) {
        return std::nullopt;
    }
    auto found = blockLocations.find(ref.block);
    if (found == blockLocations.end()) {
        return std::nullopt;  // an empty block
    }
    const Graph::Block& block = graph.Blocks()[ref.block];
    Location location = found->second;
    location.offset += rules.TypeSize(block.type) * static_cast<uint32_t>(ref.index);
    return location;
}

// Writes one record per member, the appended terminator included: the kind word at 0, then the
// name and type pointers, then the width and three extra words. Both pointers are written as
// fixups.
void Writer::WriteType(TypeId type) {
    const Graph::Type& definition = graph.Types()[type];
    Location at = typeLocations[type];
    for (const Member& member : definition.members) {
        uint8_t* p = At(at);
        const uint32_t pointer = rules.Pointer();
        Store32(p, static_cast<uint32_t>(member.kind));
        // Type, Name, ReferenceType, ArrayWidth, Extra[3], one carried word.
        const uint32_t nameAt = 4;
        const uint32_t referenceAt = 4 + pointer;
        const uint32_t widthAt = 4 + 2 * pointer;
        Store32(p + widthAt, static_cast<uint32_t>(member.width));
        for (int i = 0; i < 3; ++i) {
            Store32(p + widthAt + 4 + 4 * i, static_cast<uint32_t>(member.extra[i]));
        }
        if (member.name) {
            AddFixup({at.section, at.offset + nameAt}, TextLocation(definition.section, *member.name));
        }
        if (member.type != NO_TYPE) {
            AddFixup({at.section, at.offset + referenceAt}, typeLocations[member.type]);
        }
        at.offset += rules.RecordSize();
    }
}

// Integer values win over reals. Integer kinds round reals with llround, so 2.5 → 3. Narrowing
// truncates, so 300 as UInt8 → 44. Entries beyond the cell's values, or a missing cell, become 0.
void Writer::WriteNumbers(const Member& member, const Graph::Cell* cell, uint8_t* p) {
    const int32_t width = Width(member);
    for (int32_t i = 0; i < width; ++i) {
        int64_t integer = 0;
        double real = 0;
        if (cell && i < static_cast<int32_t>(cell->ints.size())) {
            integer = cell->ints[i];
            real = static_cast<double>(integer);
        } else if (cell && i < static_cast<int32_t>(cell->reals.size())) {
            real = cell->reals[i];
            integer = static_cast<int64_t>(std::llround(real));
        }
        const uint32_t size = KINDS[member.kind].size32;
        uint8_t* element = p + static_cast<size_t>(i) * size;
        switch (member.kind) {
            case Real32: Store32(element, BitsFromFloat(static_cast<float>(real))); break;
            case Int8:
            case UInt8:
            case BinormalInt8:
            case NormalUInt8: element[0] = static_cast<uint8_t>(integer); break;
            case Int16:
            case UInt16:
            case BinormalInt16:
            case NormalUInt16:
            // Real16 stores the integer as raw bits, which is how SetHalf records them.
            case Real16: Store16(element, static_cast<uint16_t>(integer)); break;
            case Int32:
            case UInt32: Store32(element, static_cast<uint32_t>(integer)); break;
            default: break;
        }
    }
}

// Pointer-valued members only add fixups, so their slots stay zero in the data. A missing cell
// leaves the whole member zero.
void Writer::WriteMember(const Member& member, const Graph::Cell* cell, Location at, const std::string& key) {
    uint8_t* p = At(at);
    const uint32_t pointer = rules.Pointer();
    switch (member.kind) {
        case Reference:
            if (cell) {
                AddFixup(at, Target(cell->target));
            }
            break;
        case String:
            if (cell && cell->text) {
                AddFixup(at, TextLocation(static_cast<int>(at.section), *cell->text));
            }
            break;
        case ReferenceToArray:
            if (cell) {
                const std::optional<Location> array = Target(cell->target);
                // An explicit count ≥ 0 wins. Otherwise the count is the whole target block, or 0
                // if it cannot be resolved: SetArray with -1 on a 5-element block writes 5. The
                // count comes first and the pointer sits at +4.
                const int64_t count =
                    cell->count >= 0 ? cell->count : (array ? graph.Blocks()[cell->target.block].count : 0);
                Store32(p, static_cast<uint32_t>(count));
                AddFixup({at.section, at.offset + 4}, array);
            }
            break;
        case ArrayOfReferences:
            if (cell && !cell->targets.empty()) {
                const SectionImage& image = images[at.section];
                // Region 2 holds this array at the offset Place stored under the same key. Each
                // entry gets its own fixup, one pointer apart.
                Location array = {at.section, image.regionStart[2] + image.pointerArrayOffsets.at(key)};
                Store32(p, static_cast<uint32_t>(cell->targets.size()));
                AddFixup({at.section, at.offset + 4}, array);
                for (const Ref& target : cell->targets) {
                    AddFixup(array, Target(target));
                    array.offset += pointer;
                }
            }
            break;
        case VariantReference:
            if (cell) {
                // The type pointer goes at 0 and the object pointer at +pointer size.
                if (cell->variantType != NO_TYPE) {
                    AddFixup(at, typeLocations[cell->variantType]);
                }
                AddFixup({at.section, at.offset + pointer}, Target(cell->target));
            }
            break;
        case ReferenceToVariantArray:
            if (cell) {
                // Layout: the type pointer, then the count at +pointer size, then the array
                // pointer 4 bytes further on. The count follows the same rule as ReferenceToArray.
                if (cell->variantType != NO_TYPE) {
                    AddFixup(at, typeLocations[cell->variantType]);
                }
                const std::optional<Location> array = Target(cell->target);
                const int64_t count =
                    cell->count >= 0 ? cell->count : (array ? graph.Blocks()[cell->target.block].count : 0);
                Store32(p + pointer, static_cast<uint32_t>(count));
                AddFixup({at.section, at.offset + pointer + 4}, array);
            }
            break;
        case Transform:
            // Each element takes 68 bytes: flags, then 3 position, 4 orientation and 9 scale-shear
            // floats. Missing elements are written as a default WriterTransform.
            for (int32_t i = 0; i < Width(member); ++i) {
                const WriterTransform value =
                    cell && i < static_cast<int32_t>(cell->transforms.size()) ? cell->transforms[i] : WriterTransform{};
                uint8_t* t = p + static_cast<size_t>(i) * 68;
                Store32(t, value.flags);
                const float* floats[3] = {value.position, value.orientation, value.scaleShear};
                const int counts[3] = {3, 4, 9};
                uint8_t* f = t + 4;
                for (int part = 0; part < 3; ++part) {
                    for (int k = 0; k < counts[part]; ++k, f += 4) {
                        Store32(f, BitsFromFloat(floats[part][k]));
                    }
                }
            }
            break;
        // These kinds write no bytes.
        case EmptyReference:
        case Switchable: break;
        default: WriteNumbers(member, cell, p); break;
    }
}

void Writer::WriteObject(TypeId type, const std::map<std::string, Graph::Cell>& cells, const std::string& prefix,
                         Location at, const std::string& key) {
    for (const Member& member : graph.Types()[type].members) {
        if (member.kind == End) {
            break;
        }
        // An unnamed member uses the bare prefix as its path.
        const std::string path = prefix + member.name.value_or("");
        if (member.kind == Inline) {
            if (member.type != NO_TYPE) {
                WriteObject(member.type, cells, path + ".", at, key);
            }
        } else {
            auto found = cells.find(path);
            WriteMember(member, found == cells.end() ? nullptr : &found->second, at, key + "/" + path);
        }
        // Advances by MemberSize even for inline members, so offsets match TypeSize.
        at.offset += rules.MemberSize(member);
    }
}

// Type records come first, then every placed block element. After that, texts are copied in, with
// terminators coming from the zero fill, and the fixup and marshalling lists are sorted per
// section.
void Writer::Fill() {
    for (size_t t = 0; t < graph.Types().size(); ++t) {
        WriteType(static_cast<TypeId>(t));
    }
    const std::vector<Graph::Block>& blocks = graph.Blocks();
    for (const auto& [b, location] : blockLocations) {
        const Graph::Block& block = blocks[b];
        const uint32_t size = rules.TypeSize(block.type);
        for (int e = 0; e < block.count; ++e) {
            WriteObject(block.type, block.elements[e], "",
                        {location.section, location.offset + size * static_cast<uint32_t>(e)},
                        std::to_string(b) + ":" + std::to_string(e));
        }
        // Only blocks with more than one swap class get a marshalling entry. It records the
        // element count, the block offset and the location of the type's records.
        const uint32_t swapClass = rules.TypeClass(block.type);
        if (IsMixed(swapClass)) {
            images[location.section].marshalling.push_back(
                {static_cast<uint32_t>(block.count), location.offset, typeLocations[block.type]});
        }
    }
    for (SectionImage& image : images) {
        for (const auto& [text, offset] : image.texts) {
            std::memcpy(image.data.data() + image.regionStart[2] + offset, text.data(), text.size());
        }
        // Stable sorts by offset, so entries with equal offsets keep the order they were added in.
        std::stable_sort(image.fixups.begin(), image.fixups.end(),
                         [](const Fixup& a, const Fixup& b) { return a.from < b.from; });
        std::stable_sort(image.marshalling.begin(), image.marshalling.end(),
                         [](const Marshalling& a, const Marshalling& b) { return a.offset < b.offset; });
    }
}

// A section with no options uses format 0. The compressor gets the region boundaries and the byte
// order, and a failure makes Run return false.
bool Writer::Encode(int section, std::vector<uint8_t>& stored) {
    auto found = options.sections.find(section);
    const uint32_t format = found == options.sections.end() ? 0 : found->second.format;
    const SectionImage& image = images[section];
    if (!CompressSection(static_cast<int32_t>(format), image.data.data(), static_cast<int32_t>(image.regionStart[1]),
                         static_cast<int32_t>(image.regionStart[2]), static_cast<int32_t>(image.data.size()),
                         !options.littleEndian, stored)) {
        std::fprintf(stderr, "rig writer: section %d cannot be written in format %u\n", section, format);
        return false;
    }
    return true;
}

// Runs after the CRC is written, so edits are not reflected in it. Writes that do not fit within
// the file are skipped. A section word (s, w) lands at tableOffset + 44·s + 4·w. Truncation only
// ever shortens the file.
void Writer::ApplyCorruption(std::vector<uint8_t>& file, uint32_t tableOffset) const {
    const Corruption& corruption = options.corruption;
    auto put = [&](uint64_t offset, uint32_t value) {
        if (offset + 4 <= file.size()) {
            Store32(file.data() + offset, value);
        }
    };
    for (const auto& [word, value] : corruption.magicWords) {
        put(4u * static_cast<uint32_t>(word), value);
    }
    for (const auto& [word, value] : corruption.headerWords) {
        put(MAGIC_SIZE + 4u * static_cast<uint32_t>(word), value);
    }
    for (const auto& [field, value] : corruption.sectionWords) {
        put(tableOffset + SECTION_SIZE * static_cast<uint64_t>(field.first) + 4u * static_cast<uint32_t>(field.second),
            value);
    }
    for (const auto& [offset, value] : corruption.fileWords) {
        put(offset, value);
    }
    if (corruption.truncateTo >= 0 && static_cast<uint64_t>(corruption.truncateTo) < file.size()) {
        file.resize(static_cast<size_t>(corruption.truncateTo));
    }
}

bool Writer::Run(Ref root, std::vector<uint8_t>& out, Layout* layout) {
    if (options.pointerSize != 32 && options.pointerSize != 64) {
        Misuse("pointer size " + std::to_string(options.pointerSize));
    }
    Place();
    Fill();
    // Extra records are appended after Fill's sort, so they stay at the end of their lists.
    for (const auto& [section, record] : options.corruption.extraFixups) {
        Image(section).fixups.push_back({record.fromOffset, {record.toSection, record.toOffset}});
    }
    for (const auto& [section, record] : options.corruption.extraMarshalling) {
        Image(section).marshalling.push_back({record.count, record.offset, {record.typeSection, record.typeOffset}});
    }

    // The magic block, header and section table start out zero-filled and are filled in place
    // after the sections are appended.
    const uint32_t tableOffset = MAGIC_SIZE + HEADER_SIZE;
    std::vector<uint8_t> file(tableOffset + SECTION_SIZE * static_cast<size_t>(options.sectionCount), 0);
    Layout result;
    for (int s = 0; s < options.sectionCount; ++s) {
        SectionImage& image = images[s];
        std::vector<uint8_t> stored;
        if (!Encode(s, stored)) {
            return false;
        }
        Layout::Section section;
        // Section data starts wherever the previous section's tables ended.
        section.dataOffset = static_cast<uint32_t>(file.size());
        section.dataSize = static_cast<uint32_t>(stored.size());
        section.expandedSize = static_cast<uint32_t>(image.data.size());
        section.first16Bit = image.regionStart[1];
        section.first8Bit = image.regionStart[2];
        file.insert(file.end(), stored.begin(), stored.end());
        // Pads the file to 4 bytes so the fixup table is word aligned.
        file.resize(Align4(file.size()), 0);
        section.fixupOffset = static_cast<uint32_t>(file.size());
        section.fixupCount = static_cast<uint32_t>(image.fixups.size());
        // Each fixup takes 12 bytes: the slot offset, then the target section and target offset.
        for (const Fixup& fixup : image.fixups) {
            uint8_t record[12];
            Store32(record, fixup.from);
            Store32(record + 4, fixup.to.section);
            Store32(record + 8, fixup.to.offset);
            file.insert(file.end(), record, record + 12);
        }
        section.marshallingOffset = static_cast<uint32_t>(file.size());
        section.marshallingCount = static_cast<uint32_t>(image.marshalling.size());
        // Each marshalling entry takes 16 bytes: count, offset, type section and type offset.
        for (const Marshalling& marshalling : image.marshalling) {
            uint8_t record[16];
            Store32(record, marshalling.count);
            Store32(record + 4, marshalling.offset);
            Store32(record + 8, marshalling.type.section);
            Store32(record + 12, marshalling.type.offset);
            file.insert(file.end(), record, record + 16);
        }
        // Checked after every section, because all stored offsets and sizes are 32-bit words.
        if (file.size() > 0xFFFFFFFFu) {
            std::fprintf(stderr, "rig writer: the file outgrows 32-bit offsets\n");
            return false;
        }
        auto found = options.sections.find(s);
        const SectionOptions sectionOptions = found == options.sections.end() ? SectionOptions{} : found->second;
        // These 11 words fill exactly one 44-byte table entry.
        const uint32_t fields[11] = {sectionOptions.format,     section.dataOffset,       section.dataSize,
                                     section.expandedSize,      sectionOptions.alignment, section.first16Bit,
                                     section.first8Bit,         section.fixupOffset,      section.fixupCount,
                                     section.marshallingOffset, section.marshallingCount};
        for (int f = 0; f < 11; ++f) {
            Store32(file.data() + tableOffset + SECTION_SIZE * s + 4 * f, fields[f]);
        }
        result.sections.push_back(section);
    }

    // Magic block.
    const bool old = options.magic == Magic::Old;
    const int row = old                         ? 0
                    : options.pointerSize == 32 ? (options.littleEndian ? 1 : 2)
                                                : (options.littleEndian ? 3 : 4);
    for (int i = 0; i < 4; ++i) {
        Store32(file.data() + 4 * i, MAGIC_ROWS[row][i]);
    }
    // Covers the header plus the section table but not the magic block, for example 72 + 3 × 44 =
    // 204 for three sections.
    const uint32_t headerSize = HEADER_SIZE + SECTION_SIZE * static_cast<uint32_t>(options.sectionCount);
    Store32(file.data() + 16, headerSize);

    // Header.
    const Graph::Block& rootBlock = graph.Blocks().at(root.block);
    const Location rootType = typeLocations.at(rootBlock.type);
    const std::optional<Location> rootObject = Target(root);
    uint8_t* header = file.data() + MAGIC_SIZE;
    // The header words are at 0, 4, 12 through 36. The CRC at 8 is written last.
    Store32(header + 0, options.version);
    Store32(header + 4, static_cast<uint32_t>(file.size()));
    Store32(header + 12, HEADER_SIZE);
    Store32(header + 16, static_cast<uint32_t>(options.sectionCount));
    Store32(header + 20, rootType.section);
    Store32(header + 24, rootType.offset);
    Store32(header + 28, rootObject ? rootObject->section : 0);
    Store32(header + 32, rootObject ? rootObject->offset : 0);
    Store32(header + 36, options.typeTag);
    // The CRC covers everything after the header: the section table, section data and tables, and
    // the final file size already stored in the header.
    Store32(header + 8, Crc32(file.data() + MAGIC_SIZE + HEADER_SIZE, file.size() - MAGIC_SIZE - HEADER_SIZE));

    ApplyCorruption(file, tableOffset);
    if (layout) {
        result.types = typeLocations;
        result.blocks = blockLocations;
        result.sectionTableOffset = tableOffset;
        *layout = result;
    }
    out = std::move(file);
    return true;
}

}  // namespace

// ---- Graph ---------------------------------------------------------------------

TypeId Graph::AddType(const std::vector<Member>& members) {
    // Callers cannot add End or out-of-range kinds, nor negative widths.
    for (const Member& member : members) {
        if (member.kind <= End || member.kind >= KindCount || member.width < 0) {
            Misuse("a bad member record");
        }
    }
    Type type;
    type.members = members;
    // Appends a default member with no name as the type's last record. It is counted by TypeSize
    // and written by WriteType.
    type.members.push_back(Member{});
    type.members.back().name = std::nullopt;
    types.push_back(type);
    return static_cast<TypeId>(types.size()) - 1;
}

// The section is not checked until Image or Place uses it.
void Graph::PlaceType(TypeId type, int section) { types.at(type).section = section; }

Ref Graph::AddObject(TypeId type) { return AddArray(type, 1); }

// Returns a Ref to element 0 of the new block. A count of 0 is allowed, but such a block is never
// placed.
Ref Graph::AddArray(TypeId type, int count) {
    if (type < 0 || type >= static_cast<TypeId>(types.size()) || count < 0) {
        Misuse("a block of an unknown type");
    }
    Block block;
    block.type = type;
    block.count = count;
    block.elements.resize(static_cast<size_t>(count));
    blocks.push_back(block);
    return {static_cast<int>(blocks.size()) - 1, 0};
}

// A negative region lets Place derive it from the type's swap class.
void Graph::Place(Ref block, int section, int region) {
    Block& placed = blocks.at(block.block);
    placed.section = section;
    placed.region = region;
}

// Splits at the first dot, for example "Pose.X" finds the inline member Pose and resolves "X" in
// its type. A non-inline head with more path left falls through to Misuse.
const Member& Graph::Resolve(TypeId type, const std::string& path) const {
    const size_t dot = path.find('.');
    const std::string head = path.substr(0, dot);
    for (const Member& member : types.at(type).members) {
        if (member.kind != End && member.name && *member.name == head) {
            if (dot == std::string::npos) {
                return member;
            }
            if (member.kind != Inline || member.type == NO_TYPE) {
                break;
            }
            return Resolve(member.type, path.substr(dot + 1));
        }
    }
    Misuse("no member " + path);
}

// Checks the element index and the member's kind. The cell is keyed by the full path and created
// on first access.
Graph::Cell& Graph::CellAt(Ref object, const std::string& path, std::initializer_list<Kind> kinds) {
    Block& block = blocks.at(object.block);
    if (object.index < 0 || object.index >= block.count) {
        Misuse("element " + std::to_string(object.index) + " of a block of " + std::to_string(block.count));
    }
    const Member& member = Resolve(block.type, path);
    if (std::find(kinds.begin(), kinds.end(), member.kind) == kinds.end()) {
        Misuse("member " + path + " has another kind");
    }
    return block.elements[object.index][path];
}

namespace {

// The kinds that WriteNumbers stores.
const std::initializer_list<Kind> NUMERIC = {Real32,      Int8,          UInt8,        Int16, UInt16, BinormalInt8,
                                             NormalUInt8, BinormalInt16, NormalUInt16, Int32, UInt32, Real16};

}  // namespace

void Graph::SetInt(Ref object, const std::string& path, int64_t value) { SetInts(object, path, {value}); }

// Ints and reals replace each other, so the last setter wins.
void Graph::SetInts(Ref object, const std::string& path, const std::vector<int64_t>& values) {
    Cell& cell = CellAt(object, path, NUMERIC);
    cell.ints = values;
    cell.reals.clear();
}

void Graph::SetReal(Ref object, const std::string& path, double value) { SetReals(object, path, {value}); }

void Graph::SetReals(Ref object, const std::string& path, const std::vector<double>& values) {
    Cell& cell = CellAt(object, path, NUMERIC);
    cell.reals = values;
    cell.ints.clear();
}

// Stores the raw half-float bits, which WriteNumbers writes as the low 16 bits.
void Graph::SetHalf(Ref object, const std::string& path, uint16_t bits) {
    CellAt(object, path, {Real16}).ints = {bits};
}

void Graph::SetString(Ref object, const std::string& path, const std::optional<std::string>& text) {
    CellAt(object, path, {String}).text = text;
}

void Graph::SetReference(Ref object, const std::string& path, Ref target) {
    CellAt(object, path, {Reference}).target = target;
}

// A negative count means the whole target block.
void Graph::SetArray(Ref object, const std::string& path, Ref array, int64_t count) {
    Cell& cell = CellAt(object, path, {ReferenceToArray});
    cell.target = array;
    cell.count = count;
}

void Graph::SetReferences(Ref object, const std::string& path, const std::vector<Ref>& targets) {
    CellAt(object, path, {ArrayOfReferences}).targets = targets;
}

void Graph::SetVariant(Ref object, const std::string& path, TypeId type, Ref target) {
    Cell& cell = CellAt(object, path, {VariantReference});
    cell.variantType = type;
    cell.target = target;
}

void Graph::SetVariantArray(Ref object, const std::string& path, TypeId type, Ref array, int64_t count) {
    Cell& cell = CellAt(object, path, {ReferenceToVariantArray});
    cell.variantType = type;
    cell.target = array;
    cell.count = count;
}

void Graph::SetTransform(Ref object, const std::string& path, const WriterTransform& value) {
    SetTransforms(object, path, {value});
}

// Extra values beyond the member's width are ignored, and missing ones are written as default
// transforms.
void Graph::SetTransforms(Ref object, const std::string& path, const std::vector<WriterTransform>& values) {
    CellAt(object, path, {Transform}).transforms = values;
}

// ---- Writing -------------------------------------------------------------------

bool Write(const Graph& graph, Ref root, const Options& options, std::vector<uint8_t>& out, Layout* layout) {
    // A fresh Writer per call, because its places and images accumulate during Run.
    Writer writer(graph, options);
    return writer.Run(root, out, layout);
}

uint32_t Crc32(const uint8_t* bytes, size_t size) {
    // Builds the 256-entry reflected CRC-32 table once, on first call.
    struct Table {
        uint32_t entries[256];
        Table() {
            for (uint32_t n = 0; n < 256; ++n) {
                uint32_t c = n;
                for (int k = 0; k < 8; ++k) {
                    c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                }
                entries[n] = c;
            }
        }
    };
    static const Table table;
    // Starts from all ones and inverts the result, as standard CRC-32 does.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc = table.entries[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace rigw
