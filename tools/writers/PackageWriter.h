#pragma once
// Writer of .dat packages: a 64-byte header, 128-byte directory records and
// the members' bytes, stored plain or as one zlib stream, each member placed
// at a multiple of the alignment (4 unless set otherwise). Hooks damage the
// result on purpose for the readers' bad-input tests.

#include <cstddef>
#include <cstdint>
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
    static std::string RecordName(const std::string& path);

    PackageWriter& Add(const std::string& path, const std::string& contents, bool compressed = false);
    PackageWriter& Add(const std::string& path, const std::vector<uint8_t>& contents, bool compressed = false);
    // A record under exactly this stored name.
    PackageWriter& AddRecord(const std::string& recordName, const std::vector<uint8_t>& contents, bool compressed);

    PackageWriter& SetVersion(uint16_t value);
    // Member data starts at multiples of this (1 allows any offset).
    PackageWriter& SetAlignment(uint32_t value);
    // Extra bytes before the next member added (to place it at an odd offset).
    PackageWriter& InsertGap(size_t bytes);

    // ---- Damage ------------------------------------------------------------
    PackageWriter& OverrideEntryCount(uint32_t count);
    PackageWriter& OverrideRecord(size_t index, RecordField field, uint32_t value);
    // Fills the whole 104-byte name of a record without a terminator.
    PackageWriter& UnterminateName(size_t index);
    // Overwrites stored bytes of a member from its middle on.
    PackageWriter& CorruptData(size_t index);
    // Cuts the finished file to this many bytes.
    PackageWriter& Truncate(size_t bytes);

    // Where a member's data lies in the built file.
    uint32_t OffsetOf(size_t index);
    uint32_t StoredLengthOf(size_t index) const;

    std::vector<uint8_t> Build();
    bool WriteTo(const std::string& hostPath);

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
