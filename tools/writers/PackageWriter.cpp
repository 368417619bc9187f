/*
 * Lays out a package file of named records and can damage it in chosen ways. Add and AddRecord
 * normalise the name and optionally zlib-compress the contents. Build computes aligned offsets,
 * writes the magic text, the big-endian entry count at 32 and the version at 36, writes one
 * directory entry per record and copies the stored bytes. It then applies the requested damage in
 * a fixed order. Build recomputes everything on every call, so OffsetOf and WriteTo reflect the
 * records added so far.
 */
#include "tools/writers/PackageWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "Library/Util/ByteOrder.h"
#include "tools/writers/SaveFile.h"

// Only '/' and ASCII capitals change. For example, "Models/Car.rig" becomes data\models\car.rig.
std::string PackageWriter::RecordName(const std::string& path) {
    std::string name = "data\\";
    for (char c : path) {
        if (c == '/') {
            c = '\\';
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        name += c;
    }
    return name;
}

PackageWriter& PackageWriter::Add(const std::string& path, const std::string& contents, bool compressed) {
    return AddRecord(RecordName(path), std::vector<uint8_t>(contents.begin(), contents.end()), compressed);
}

PackageWriter& PackageWriter::Add(const std::string& path, const std::vector<uint8_t>& contents, bool compressed) {
    return AddRecord(RecordName(path), contents, compressed);
}

PackageWriter& PackageWriter::AddRecord(const std::string& recordName, const std::vector<uint8_t>& contents,
                                        bool compressed) {
    Member member;
    member.name = recordName;
    member.uncompressedLength = static_cast<uint32_t>(contents.size());
    member.compressed = compressed;
    // A pending gap applies to the next record only and is cleared here.
    member.gapBefore = pendingGap;
    pendingGap = 0;
    if (compressed) {
        // Compresses into a worst-case-sized buffer at level 6; bound then holds the actual
        // length, and the buffer is shrunk to it.
        uLongf bound = compressBound(static_cast<uLong>(contents.size()));
        member.stored.resize(bound);
        compress2(member.stored.data(), &bound, contents.data(), static_cast<uLong>(contents.size()), 6);
        member.stored.resize(bound);
    } else {
        member.stored = contents;
    }
    members.push_back(member);
    return *this;
}

PackageWriter& PackageWriter::SetVersion(uint16_t value) {
    version = value;
    return *this;
}

PackageWriter& PackageWriter::SetAlignment(uint32_t value) {
    // Zero becomes 1 because Build divides by the alignment.
    alignment = value > 0 ? value : 1;
    return *this;
}

PackageWriter& PackageWriter::InsertGap(size_t bytes) {
    // Replaces, rather than adds to, a gap not yet used by a record.
    pendingGap = bytes;
    return *this;
}

PackageWriter& PackageWriter::OverrideEntryCount(uint32_t count) {
    entryCountOverride = count;
    hasEntryCountOverride = true;
    return *this;
}

PackageWriter& PackageWriter::OverrideRecord(size_t index, RecordField field, uint32_t value) {
    // field serves as a byte offset within the entry.
    patches.push_back({index, static_cast<size_t>(field), value});
    return *this;
}

PackageWriter& PackageWriter::UnterminateName(size_t index) {
    unterminated.push_back(index);
    return *this;
}

PackageWriter& PackageWriter::CorruptData(size_t index) {
    corrupted.push_back(index);
    return *this;
}

PackageWriter& PackageWriter::Truncate(size_t bytes) {
    truncateTo = bytes;
    hasTruncate = true;
    return *this;
}

uint32_t PackageWriter::OffsetOf(size_t index) {
    Build();
    // Runs a full Build only to fill in offsets, discarding the bytes, which is why this method is
    // not const.
    return members[index].offset;
}

uint32_t PackageWriter::StoredLengthOf(size_t index) const {
    // Gives the stored length, which is the compressed size for compressed records.
    return static_cast<uint32_t>(members[index].stored.size());
}

std::vector<uint8_t> PackageWriter::Build() {
    // Data starts after the header and the full directory, and the entry-count override does not
    // change the directory's size. Each record's gap is added before rounding up: with alignment
    // 16, position 100 becomes 112.
    size_t position = HEADER_SIZE + ENTRY_SIZE * members.size();
    for (Member& member : members) {
        position += member.gapBefore;
        position = (position + alignment - 1) / alignment * alignment;
        member.offset = static_cast<uint32_t>(position);
        position += member.stored.size();
    }
    // Because the buffer starts zeroed, names shorter than NAME_SIZE are zero-terminated; longer
    // names are cut to NAME_SIZE − 1 bytes.
    std::vector<uint8_t> bytes(position, 0);
    std::memcpy(bytes.data(), "TEST PACKAGE", 12);
    StoreBE32(&bytes[32], hasEntryCountOverride ? entryCountOverride : static_cast<uint32_t>(members.size()));
    StoreBE16(&bytes[36], version);
    for (size_t i = 0; i < members.size(); ++i) {
        const Member& member = members[i];
        uint8_t* record = &bytes[HEADER_SIZE + ENTRY_SIZE * i];
        std::memcpy(record, member.name.data(), std::min(member.name.size(), NAME_SIZE - 1));
        StoreBE32(record + FIELD_OFFSET, member.offset);
        StoreBE32(record + FIELD_LENGTH, static_cast<uint32_t>(member.stored.size()));
        StoreBE32(record + FIELD_FLAGS, member.compressed ? 1u : 0u);
        // The checksum is taken over the stored bytes before CorruptData overwrites them, so a
        // corrupted record's checksum no longer matches its data.
        StoreBE32(record + FIELD_CHECKSUM,
                  static_cast<uint32_t>(adler32(1, member.stored.data(), static_cast<uInt>(member.stored.size()))));
        StoreBE32(record + FIELD_UNCOMPRESSED_LENGTH, member.compressed ? member.uncompressedLength : 0u);
        StoreBE32(record + 124, 0xDEADBEEFu);  // never used: recomputed when mounting
        // An empty plain member has no bytes (and no buffer) to copy; it may
        // also sit at the very end of the file.
        std::copy(member.stored.begin(), member.stored.end(), bytes.begin() + member.offset);
    }
    for (size_t index : unterminated) {
        // Filling the entire name field leaves no terminating zero.
        std::memset(&bytes[HEADER_SIZE + ENTRY_SIZE * index], 'x', NAME_SIZE);
    }
    for (size_t index : corrupted) {
        const Member& member = members[index];
        // Overwrites the second half of the stored bytes with 0xA5 XOR the byte's position. A
        // one-byte record has its only byte changed, and an empty record is left alone.
        for (size_t i = member.stored.size() / 2; i < member.stored.size(); ++i) {
            bytes[member.offset + i] = static_cast<uint8_t>(0xA5 ^ i);
        }
    }
    // Patches run after every computed field and the name and data damage, so their values are the
    // ones that remain.
    for (const Patch& patch : patches) {
        StoreBE32(&bytes[HEADER_SIZE + ENTRY_SIZE * patch.index + patch.field], patch.value);
    }
    // A truncation length at or beyond the built size leaves the bytes whole.
    if (hasTruncate && truncateTo < bytes.size()) {
        bytes.resize(truncateTo);
    }
    return bytes;
}

bool PackageWriter::WriteTo(const std::string& hostPath) { return SaveFile(hostPath, Build()); }
