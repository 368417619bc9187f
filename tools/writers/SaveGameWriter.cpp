/*
 * Builds a save-game image in memory. Each value goes big-endian through Value, which folds it
 * into the file checksum and, between BeginSection and EndSection, into the section checksum.
 * Sections are framed by an 8-byte head (magic, name tag, checksum) and a 4-byte tail holding the
 * inverted tag. The Set and Corrupt calls only record damage, which BuildPlain applies to a copy;
 * Build then scrambles the image with a key. Each BeginSection needs its EndSection before the
 * next one.
 */
#include "tools/writers/SaveGameWriter.h"

#include <cstring>

#include "Library/Util/ByteOrder.h"

namespace {

// Two sums mod 65521: S over every byte (upper half), T once per value (lower half).
uint32_t AddRun(uint32_t sum, const std::vector<uint8_t>& bytes) {
    // Example: from sum 1 (S 0, T 1), the int 5 as bytes 0 0 0 5 gives S 5 and T 6, so 0x00050006.
    uint32_t s = sum >> 16;
    uint32_t t = sum & 0xFFFFu;
    for (uint8_t byte : bytes) {
        s = (s + byte) % 65521u;
    }
    t = (t + s) % 65521u;
    return s << 16 | t;
}

std::vector<uint8_t> Be32(uint32_t value) {
    std::vector<uint8_t> bytes(4);
    StoreBE32(bytes.data(), value);
    return bytes;
}

}  // namespace

uint16_t SaveGameWriter::Tag(const std::string& name) {
    std::vector<uint8_t> bytes(name.begin(), name.end());
    if (bytes.size() % 2 != 0) {
        bytes.push_back(0);
    }
    uint16_t tag = 0;
    // XORs the name's big-endian byte pairs, padding an odd name with a zero: "AB" gives 0x4142,
    // and "ABC" gives 0x4142 ^ 0x4300 = 0x0242.
    for (size_t i = 0; i < bytes.size(); i += 2) {
        tag = static_cast<uint16_t>(tag ^ (bytes[i] << 8 | bytes[i + 1]));
    }
    return tag;
}

void SaveGameWriter::Scramble(std::vector<uint8_t>& bytes, const std::string& key) {
    if (key.empty()) {
        return;
    }
    // The key bytes shuffle a 256-entry permutation, and each data byte is then XORed with the
    // next byte it yields, so applying the same key again restores the data.
    uint8_t state[256];
    for (int i = 0; i < 256; ++i) {
        state[i] = static_cast<uint8_t>(i);
    }
    size_t j = 0;
    for (size_t i = 0; i < 256; ++i) {
        j = (j + state[i] + static_cast<uint8_t>(key[i % key.size()])) % 256;
        std::swap(state[i], state[j]);
    }
    size_t x = 0;
    size_t y = 0;
    for (uint8_t& byte : bytes) {
        x = (x + 1) % 256;
        y = (y + state[x]) % 256;
        std::swap(state[x], state[y]);
        byte ^= state[(state[x] + state[y]) % 256];
    }
}

SaveGameWriter& SaveGameWriter::BeginSection(const std::string& name) {
    // Magic, tag and a checksum that EndSection fills in.
    Section section{content.size(), 0, 0};
    // Head bytes are added directly, not through Value, so they count in neither checksum; each
    // section's sum then starts at 1.
    content.resize(content.size() + 8, 0);
    StoreBE16(&content[section.header], 0xBABE);
    StoreBE16(&content[section.header + 2], Tag(name));
    sections.push_back(section);
    inSection = true;
    sectionCheckSum = 1;
    return *this;
}

SaveGameWriter& SaveGameWriter::EndSection() {
    Section& section = sections.back();
    // The tail stores the complement of the tag read back from this section's head, and its last
    // two bytes stay zero.
    const uint16_t tag = LoadBE16(&content[section.header + 2]);
    section.end = content.size();
    section.checkSum = sectionCheckSum;
    content.resize(content.size() + 4, 0);
    StoreBE16(&content[section.end], static_cast<uint16_t>(~tag));
    StoreBE32(&content[section.header + 4], sectionCheckSum);
    inSection = false;
    return *this;
}

void SaveGameWriter::Value(const std::vector<uint8_t>& bytes) {
    content.insert(content.end(), bytes.begin(), bytes.end());
    fileCheckSum = AddRun(fileCheckSum, bytes);
    if (inSection) {
        sectionCheckSum = AddRun(sectionCheckSum, bytes);
    }
}

SaveGameWriter& SaveGameWriter::Int(int32_t value) {
    Value(Be32(static_cast<uint32_t>(value)));
    return *this;
}

SaveGameWriter& SaveGameWriter::Float(float value) {
    Value(Be32(BitsFromFloat(value)));
    return *this;
}

SaveGameWriter& SaveGameWriter::Bool(uint8_t byte) {
    Value({byte});
    return *this;
}

SaveGameWriter& SaveGameWriter::Text(const std::string& text) {
    // One length byte, then the text's bytes, all summed as a single value.
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    Value(bytes);
    return *this;
}

SaveGameWriter& SaveGameWriter::Raw(const std::vector<uint8_t>& bytes) {
    Value(bytes);
    return *this;
}

SaveGameWriter& SaveGameWriter::SetHeaderMagic(uint32_t magic) {
    headerMagic = magic;
    return *this;
}

SaveGameWriter& SaveGameWriter::SetEndMarker(uint32_t marker) {
    endMarker = marker;
    return *this;
}

SaveGameWriter& SaveGameWriter::CorruptFileCheckSum() {
    ++fileCheckSumDelta;
    return *this;
}

SaveGameWriter& SaveGameWriter::SetSectionMagic(size_t section, uint16_t magic) {
    patches.push_back({section, false, magic});
    return *this;
}

SaveGameWriter& SaveGameWriter::SetSectionEndTag(size_t section, uint16_t tag) {
    patches.push_back({section, true, tag});
    return *this;
}

SaveGameWriter& SaveGameWriter::CorruptSectionCheckSum(size_t section) {
    corruptedSections.push_back(section);
    return *this;
}

SaveGameWriter& SaveGameWriter::SetLength(size_t newLength) {
    length = newLength;
    return *this;
}

std::vector<uint8_t> SaveGameWriter::BuildPlain() const {
    std::vector<uint8_t> file(8);
    StoreBE32(&file[0], headerMagic);
    // The file checksum covers every value in order, sections included, plus one for each
    // CorruptFileCheckSum call.
    StoreBE32(&file[4], fileCheckSum + fileCheckSumDelta);
    // Damage goes into a copy, so the writer is unchanged and builds can repeat.
    std::vector<uint8_t> body = content;
    for (const Patch& patch : patches) {
        const Section& section = sections.at(patch.section);
        // A patch overwrites either the two-byte magic at the section's head or the first two
        // bytes of its tail.
        StoreBE16(&body[patch.endTag ? section.end : section.header], patch.value);
    }
    for (size_t index : corruptedSections) {
        const Section& section = sections.at(index);
        // The damaged checksum is the recorded one plus 1, wrapping at 32 bits.
        StoreBE32(&body[section.header + 4], section.checkSum + 1);
    }
    file.insert(file.end(), body.begin(), body.end());
    const std::vector<uint8_t> marker = Be32(endMarker);
    file.insert(file.end(), marker.begin(), marker.end());
    // Fill of our own: any bytes from 0 to 254 do.
    for (size_t i = file.size(); i < length; ++i) {
        // The filler depends only on file offset: at offset 100 it is (3700 + 11) % 255 = 141.
        file.push_back(static_cast<uint8_t>((i * 37 + 11) % 255));
    }
    // A length below the built size cuts the image short.
    file.resize(length);
    return file;
}

std::vector<uint8_t> SaveGameWriter::Build(const std::string& key) const {
    std::vector<uint8_t> file = BuildPlain();
    // The whole image is scrambled, the 8-byte file head included.
    Scramble(file, key);
    return file;
}
