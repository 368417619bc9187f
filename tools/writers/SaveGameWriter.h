#pragma once
// Writer of save files, made apart from the game's reader so that each checks
// the other: a header (magic, file checksum), sections (0xBABE, tag,
// checksum, values, complemented tag, two padding bytes) and values, an end
// marker, fill up to the file's length, the whole scrambled with the game's
// key. Values are added one call each, as the game's records add them, since
// the checksums count one step per value. Hooks damage the result on purpose
// for the reader's bad-input tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/SaveGame/SaveGame.h"

class SaveGameWriter {
public:
    static constexpr size_t FILE_LENGTH = 5120;

    SaveGameWriter& BeginSection(const std::string& name);
    SaveGameWriter& EndSection();
    SaveGameWriter& Int(int32_t value);
    SaveGameWriter& Float(float value);
    // The stored byte: 1 is true; anything else reads as false.
    SaveGameWriter& Bool(uint8_t byte);
    // A length byte, then the characters (at most 255).
    SaveGameWriter& Text(const std::string& text);
    // Bytes counted as one value in the checksums (a string with a length
    // byte of our choosing, for one).
    SaveGameWriter& Raw(const std::vector<uint8_t>& bytes);

    // ---- Damage ------------------------------------------------------------
    SaveGameWriter& SetHeaderMagic(uint32_t magic);
    SaveGameWriter& SetEndMarker(uint32_t marker);
    // Adds one to the stored file checksum.
    SaveGameWriter& CorruptFileCheckSum();
    SaveGameWriter& SetSectionMagic(size_t section, uint16_t magic);
    SaveGameWriter& SetSectionEndTag(size_t section, uint16_t tag);
    // Adds one to a section's stored checksum.
    SaveGameWriter& CorruptSectionCheckSum(size_t section);
    // The file's whole length (FILE_LENGTH unless set); content past it is cut.
    SaveGameWriter& SetLength(size_t length);

    // The file as it lies once descrambled.
    std::vector<uint8_t> BuildPlain() const;
    // The file as it is stored: scrambled with the key, or with the game's
    // key of the run.
    std::vector<uint8_t> Build(const std::string& key) const;
    std::vector<uint8_t> Build() const { return Build(SaveGame::GetMagicKey()); }

    // The stream cipher of the save files over a whole buffer (both ways).
    static void Scramble(std::vector<uint8_t>& bytes, const std::string& key);
    static uint16_t Tag(const std::string& name);

private:
    struct Section {
        size_t header;
        size_t end;
        uint32_t checkSum;
    };
    void Value(const std::vector<uint8_t>& bytes);

    std::vector<uint8_t> content;
    std::vector<Section> sections;
    bool inSection = false;
    uint32_t fileCheckSum = 1;
    uint32_t sectionCheckSum = 1;

    uint32_t headerMagic = 0xDEADFEEDu;
    uint32_t endMarker = 0x21520112u;
    uint32_t fileCheckSumDelta = 0;
    struct Patch {
        size_t section;
        bool endTag;  // else the magic
        uint16_t value;
    };
    std::vector<Patch> patches;
    std::vector<size_t> corruptedSections;
    size_t length = FILE_LENGTH;
};
