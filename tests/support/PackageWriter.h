#pragma once
// Test-only writer of .dat packages: a 64-byte header, 128-byte directory
// records and the members' bytes, stored plain or as one zlib stream, each
// member placed at a multiple of the alignment (4 unless set otherwise).
// Hooks damage the result on purpose for the readers' bad-input tests.
// Header-only, so that the benchmarks can use it too.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

class PackageWriter {
public:
    enum RecordField {
        FIELD_OFFSET = 104,
        FIELD_LENGTH = 108,
        FIELD_FLAGS = 112,
        FIELD_CHECKSUM = 116,
        FIELD_UNCOMPRESSED_LENGTH = 120,
    };

    static constexpr size_t HEADER_SIZE = 64;
    static constexpr size_t ENTRY_SIZE = 128;
    static constexpr size_t NAME_SIZE = 104;

    // The record name of a path as the program asks for it: "data\" + the path
    // in lower case with backslashes.
    static std::string RecordName(const std::string& path) {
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

    PackageWriter& Add(const std::string& path, const std::string& contents, bool compressed = false) {
        return AddRecord(RecordName(path), std::vector<uint8_t>(contents.begin(), contents.end()), compressed);
    }
    PackageWriter& Add(const std::string& path, const std::vector<uint8_t>& contents, bool compressed = false) {
        return AddRecord(RecordName(path), contents, compressed);
    }
    // A record under exactly this stored name.
    PackageWriter& AddRecord(const std::string& recordName, const std::vector<uint8_t>& contents, bool compressed) {
        Member member;
        member.name = recordName;
        member.uncompressedLength = static_cast<uint32_t>(contents.size());
        member.compressed = compressed;
        member.gapBefore = pendingGap;
        pendingGap = 0;
        if (compressed) {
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

    PackageWriter& SetVersion(uint16_t value) {
        version = value;
        return *this;
    }
    // Member data starts at multiples of this (1 allows any offset).
    PackageWriter& SetAlignment(uint32_t value) {
        alignment = value > 0 ? value : 1;
        return *this;
    }
    // Extra bytes before the next member added (to place it at an odd offset).
    PackageWriter& InsertGap(size_t bytes) {
        pendingGap = bytes;
        return *this;
    }

    // ---- Damage ------------------------------------------------------------
    PackageWriter& OverrideEntryCount(uint32_t count) {
        entryCountOverride = count;
        hasEntryCountOverride = true;
        return *this;
    }
    PackageWriter& OverrideRecord(size_t index, RecordField field, uint32_t value) {
        patches.push_back({index, static_cast<size_t>(field), value});
        return *this;
    }
    // Fills the whole 104-byte name of a record without a terminator.
    PackageWriter& UnterminateName(size_t index) {
        unterminated.push_back(index);
        return *this;
    }
    // Overwrites stored bytes of a member from its middle on.
    PackageWriter& CorruptData(size_t index) {
        corrupted.push_back(index);
        return *this;
    }
    // Cuts the finished file to this many bytes.
    PackageWriter& Truncate(size_t bytes) {
        truncateTo = bytes;
        hasTruncate = true;
        return *this;
    }

    // Where a member's data lies in the built file.
    uint32_t OffsetOf(size_t index) {
        Build();
        return members[index].offset;
    }
    uint32_t StoredLengthOf(size_t index) const { return static_cast<uint32_t>(members[index].stored.size()); }

    std::vector<uint8_t> Build() {
        size_t position = HEADER_SIZE + ENTRY_SIZE * members.size();
        for (Member& member : members) {
            position += member.gapBefore;
            position = (position + alignment - 1) / alignment * alignment;
            member.offset = static_cast<uint32_t>(position);
            position += member.stored.size();
        }
        std::vector<uint8_t> bytes(position, 0);
        std::memcpy(bytes.data(), "TEST PACKAGE", 12);
        StoreBE32(&bytes[32], hasEntryCountOverride ? entryCountOverride : static_cast<uint32_t>(members.size()));
        bytes[36] = static_cast<uint8_t>(version >> 8);
        bytes[37] = static_cast<uint8_t>(version);
        for (size_t i = 0; i < members.size(); ++i) {
            const Member& member = members[i];
            uint8_t* record = &bytes[HEADER_SIZE + ENTRY_SIZE * i];
            std::memcpy(record, member.name.data(), std::min(member.name.size(), NAME_SIZE - 1));
            StoreBE32(record + FIELD_OFFSET, member.offset);
            StoreBE32(record + FIELD_LENGTH, static_cast<uint32_t>(member.stored.size()));
            StoreBE32(record + FIELD_FLAGS, member.compressed ? 1u : 0u);
            StoreBE32(record + FIELD_CHECKSUM,
                      static_cast<uint32_t>(adler32(1, member.stored.data(), static_cast<uInt>(member.stored.size()))));
            StoreBE32(record + FIELD_UNCOMPRESSED_LENGTH, member.compressed ? member.uncompressedLength : 0u);
            StoreBE32(record + 124, 0xDEADBEEFu);  // never used: recomputed when mounting
            std::memcpy(&bytes[member.offset], member.stored.data(), member.stored.size());
        }
        for (size_t index : unterminated) {
            std::memset(&bytes[HEADER_SIZE + ENTRY_SIZE * index], 'x', NAME_SIZE);
        }
        for (size_t index : corrupted) {
            const Member& member = members[index];
            for (size_t i = member.stored.size() / 2; i < member.stored.size(); ++i) {
                bytes[member.offset + i] = static_cast<uint8_t>(0xA5 ^ i);
            }
        }
        for (const Patch& patch : patches) {
            StoreBE32(&bytes[HEADER_SIZE + ENTRY_SIZE * patch.index + patch.field], patch.value);
        }
        if (hasTruncate && truncateTo < bytes.size()) {
            bytes.resize(truncateTo);
        }
        return bytes;
    }

    bool WriteTo(const std::string& hostPath) {
        const std::vector<uint8_t> bytes = Build();
        std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    }

private:
    struct Member {
        std::string name;
        std::vector<uint8_t> stored;
        uint32_t uncompressedLength = 0;
        uint32_t offset = 0;
        size_t gapBefore = 0;
        bool compressed = false;
    };
    struct Patch {
        size_t index;
        size_t field;
        uint32_t value;
    };

    static void StoreBE32(uint8_t* p, uint32_t value) {
        p[0] = static_cast<uint8_t>(value >> 24);
        p[1] = static_cast<uint8_t>(value >> 16);
        p[2] = static_cast<uint8_t>(value >> 8);
        p[3] = static_cast<uint8_t>(value);
    }

    std::vector<Member> members;
    std::vector<Patch> patches;
    std::vector<size_t> unterminated;
    std::vector<size_t> corrupted;
    uint16_t version = 1;
    uint32_t alignment = 4;
    size_t pendingGap = 0;
    uint32_t entryCountOverride = 0;
    bool hasEntryCountOverride = false;
    size_t truncateTo = 0;
    bool hasTruncate = false;
};
