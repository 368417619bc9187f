/*
 * Every value passes through an Update overload. Depending on the state, it either stores the
 * value big-endian into the next bytes of the caller's buffer or loads it from them, and adds
 * those bytes to the file checksum and, inside a section, to the section checksum. A session runs
 * BeginWrite or BeginRead, then sections and updates in the same order both ways, then EndWrite or
 * EndRead. The first failure sets wasError, after which every later update and section call does
 * nothing. The scramble key lives in file-static storage shared by all instances.
 */
#include "Game/SaveGame/SaveGame.h"

#include <cstring>

#include "Console/OS.h"
#include "Library/Base/String.h"
#include "Library/Debug/Debug.h"
#include "Library/Math/Random.h"
#include "Library/Util/ByteOrder.h"

namespace {

// Both 16-bit halves of a checksum are kept below this modulo, so each fits its half of the 32-bit
// value.
constexpr uint32_t CHECKSUM_MODULO = 65521u;
// A fresh checksum has S = 0 and T = 1.
constexpr uint32_t CHECKSUM_START = 1u;

uint64_t SumOf(const unsigned char* bytes, int count) {
    uint64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += bytes[i];
    }
    return sum;
}

}  // namespace

SaveGame::SaveGame()
    : state(STATE_IDLE),
      wasError(false),
      sectionTag(0),
      inSection(false),
      sectionCheckSum(0),
      checkSum(0),
      sectionName(nullptr),
      buffer(nullptr),
      bufferPtr(nullptr),
      bufferLength(0),
      bytesProcessed(0),
      header(nullptr),
      sectionHeader(nullptr) {}

// Example: "ab" gives the single word 0x6162; "abc" gives 0x6162 XOR 0x6300 = 0x0262. A null or
// empty name gives 0.
uint16_t SaveGame::CalcTag(const char* name) {
    if (!name) {
        return 0;
    }
    const size_t length = std::strlen(name);
    const auto* bytes = reinterpret_cast<const unsigned char*>(name);
    uint16_t tag = 0;
    // For an odd length the last word's low byte is the terminating zero.
    for (size_t i = 0; i < length; i += 2) {
        tag ^= LoadBE16(bytes + i);
    }
    return tag;
}

uint32_t SaveGame::UpdateCheckSum(uint32_t sum, const unsigned char* bytes, int count) {
    return AddByteSum(sum, SumOf(bytes, count));
}

uint32_t SaveGame::AddByteSum(uint32_t sum, uint64_t byteSum) {
    // The byte sum reduced once is the same as S reduced after every byte;
    // a sum below the modulo needs no division.
    uint64_t s = (sum >> 16) + byteSum;
    s = s < CHECKSUM_MODULO ? s : s % CHECKSUM_MODULO;
    // Once per run, not per byte: the checksum depends on how bytes are grouped into values.
    uint64_t t = (sum & 0xFFFFu) + s;
    t = t < CHECKSUM_MODULO ? t : t % CHECKSUM_MODULO;
    // Example: from the start value 1 (S 0, T 1), the four bytes 0, 0, 0, 5 of the int 5 give S =
    // 5 and T = 6, so the result is 0x00050006.
    return static_cast<uint32_t>(s << 16 | t);
}

namespace {

// Holds at most 63 characters and the terminator; it stays all zero until SetMagicKey succeeds,
// and again after ResetMagicKey, which BeginWrite and BeginRead detect through its first byte.
char magicKey[SaveGame::MAGIC_KEY_LENGTH + 1] = {};

}  // namespace

bool SaveGame::SetMagicKey(const char* key) {
    const size_t length = key ? std::strlen(key) : 0;
    // A null key counts as length zero, so it is refused like any other wrong length.
    bool printable = length == MAGIC_KEY_LENGTH;
    for (size_t i = 0; printable && i < length; ++i) {
        printable = key[i] >= ' ' && key[i] <= '~';
    }
    if (!printable) {
        Error("SaveGame: the save key must be %d printable characters", MAGIC_KEY_LENGTH);
        return false;
    }
    // The terminator is copied too, so the key stays a C string of exactly MAGIC_KEY_LENGTH
    // characters.
    std::memcpy(magicKey, key, length + 1);
    return true;
}

const char* SaveGame::GetMagicKey() {
    return magicKey;
}

void SaveGame::ResetMagicKey() {
    std::memset(magicKey, 0, sizeof(magicKey));
}

void SaveGame::Scramble(unsigned char* data, int length, const char* key) {
    const size_t keyLength = key ? std::strlen(key) : 0;
    if (!data || length <= 0 || keyLength == 0) {
        return;
    }
    unsigned char permutation[256];
    // Key scheduling: the identity permutation is shuffled, with the key repeating from its start
    // every keyLength bytes.
    for (int i = 0; i < 256; ++i) {
        permutation[i] = static_cast<unsigned char>(i);
    }
    unsigned char j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<unsigned char>(j + permutation[i] + static_cast<unsigned char>(key[i % keyLength]));
        const unsigned char swap = permutation[i];
        permutation[i] = permutation[j];
        permutation[j] = swap;
    }
    unsigned char i = 0;
    j = 0;
    // Each data byte is XORed with the next keystream byte, so applying Scramble twice with the
    // same key restores the data; null data, a length of zero or less, or an empty key leave the
    // buffer untouched.
    for (int n = 0; n < length; ++n) {
        i = static_cast<unsigned char>(i + 1);
        j = static_cast<unsigned char>(j + permutation[i]);
        const unsigned char swap = permutation[i];
        permutation[i] = permutation[j];
        permutation[j] = swap;
        data[n] ^= permutation[static_cast<unsigned char>(permutation[i] + permutation[j])];
    }
}

void SaveGame::Prepare(unsigned char* newBuffer, int length) {
    // A missing buffer holds nothing: the header's reservation then fails.
    buffer = newBuffer;
    bufferLength = newBuffer && length > 0 ? length : 0;
    bufferPtr = buffer;
    inSection = false;
    bytesProcessed = 0;
    wasError = false;
    // Only the file checksum restarts here; BeginSection restarts the section checksum.
    checkSum = CHECKSUM_START;
    header = nullptr;
    sectionHeader = nullptr;
    sectionName = nullptr;
}

void SaveGame::Fail(const char* what) {
    // Only the first failure is logged, with the direction, the open section's name and the
    // position, so one broken field does not flood the log.
    if (!wasError) {
        Warning("SaveGame: %s (%s, section \"%s\", byte %d of %d)", what,
                state == STATE_WRITING ? "writing" : "reading", sectionName ? sectionName : "", bytesProcessed,
                bufferLength);
    }
    wasError = true;
}

unsigned char* SaveGame::Consume(int n) {
    // HasRoom also refuses a negative n, so the position never moves backwards.
    if (!HasRoom(n)) {
        Fail("past the end of the buffer");
        return nullptr;
    }
    unsigned char* position = bufferPtr;
    bufferPtr += n;
    bytesProcessed += n;
    return position;
}

void SaveGame::AddToCheckSums(const unsigned char* bytes, int count) {
    // One byte sum serves both checksums, and each folds it in as a single run.
    const uint64_t byteSum = SumOf(bytes, count);
    checkSum = AddByteSum(checkSum, byteSum);
    if (inSection) {
        sectionCheckSum = AddByteSum(sectionCheckSum, byteSum);
    }
}

void SaveGame::BeginWrite(unsigned char* newBuffer, int length) {
    Prepare(newBuffer, length);
    state = STATE_WRITING;
    // Prepare and the state change ran first, so the failure is logged as writing before the state
    // drops back to idle.
    if (magicKey[0] == '\0') {
        // Without the key nothing is written or read: the values keep theirs.
        Fail("no save key");
        state = STATE_IDLE;
        return;
    }
    // The padding after each section is never written: zeroing first keeps
    // stale memory out of the file.
    if (bufferLength > 0) {
        std::memset(buffer, 0, static_cast<size_t>(bufferLength));
    }
    // The header's checksum is stored as 0 here and overwritten by EndWrite once every value has
    // been summed.
    header = Consume(Header::SIZE);
    if (header) {
        StoreBE32(header + Header::MAGIC_OFFSET, HEADER_MAGIC);
        StoreBE32(header + Header::CHECKSUM_OFFSET, 0);
    }
}

int SaveGame::EndWrite() {
    // Logged before any check, so the message appears even when the save failed or never started.
    OSReport("game saved, %i bytes written\n", bytesProcessed);
    if (state == STATE_WRITING && !wasError) {
        // The file checksum covers only the values' bytes: headers, section tags, padding, the end
        // marker and the fill are never summed.
        if (unsigned char* marker = Consume(4)) {
            StoreBE32(marker, END_MARKER);
            StoreBE32(header + Header::CHECKSUM_OFFSET, checkSum);
            // The fill runs from just after the end marker to the buffer's end; then the whole
            // buffer, header included, is scrambled, so the checksum is stored before scrambling.
            for (int i = bytesProcessed; i < bufferLength; ++i) {
                buffer[i] = static_cast<unsigned char>(Random::Int(255));
            }
            Scramble(buffer, bufferLength, magicKey);
        }
    }
    state = STATE_IDLE;
    return bytesProcessed;
}

void SaveGame::BeginRead(unsigned char* newBuffer, int length) {
    Prepare(newBuffer, length);
    state = STATE_READING;
    if (magicKey[0] == '\0') {
        // Without the key nothing is written or read: the values keep theirs.
        Fail("no save key");
        state = STATE_IDLE;
        return;
    }
    // The whole buffer is descrambled in place first, so every header, tag and value afterwards is
    // read from plain bytes.
    Scramble(buffer, bufferLength, magicKey);
    header = Consume(Header::SIZE);
    // A null header means the buffer could not hold it, and Consume has already failed.
    if (header && LoadBE32(header + Header::MAGIC_OFFSET) != HEADER_MAGIC) {
        Fail("wrong header magic");
    }
}

int SaveGame::EndRead() {
    if (state == STATE_READING && !wasError) {
        if (const unsigned char* marker = Consume(4)) {
            // The marker is checked before the checksum; only the first mismatch is logged.
            if (LoadBE32(marker) != END_MARKER) {
                Fail("wrong end marker");
            } else if (LoadBE32(header + Header::CHECKSUM_OFFSET) != checkSum) {
                Fail("wrong file checksum");
            }
        }
    }
    state = STATE_IDLE;
    return bytesProcessed;
}

void SaveGame::BeginSection(const char* name) {
    // Tag, name and section checksum are set even when no session is active, and sectionHeader is
    // cleared so EndSection never uses a stale one.
    sectionTag = CalcTag(name);
    sectionName = name;
    inSection = true;
    sectionCheckSum = CHECKSUM_START;
    sectionHeader = nullptr;
    if (!IsActive()) {
        return;
    }
    sectionHeader = Consume(SectionHeader::SIZE);
    if (!sectionHeader) {
        return;
    }
    // While writing, the section checksum is stored as 0 and filled in by EndSection; while
    // reading, only the magic is compared here, and the name is compared through the complemented
    // tag at the end.
    if (IsWriting()) {
        StoreBE16(sectionHeader + SectionHeader::MAGIC_OFFSET, SECTION_MAGIC);
        StoreBE16(sectionHeader + SectionHeader::TAG_OFFSET, sectionTag);
        StoreBE32(sectionHeader + SectionHeader::CHECKSUM_OFFSET, 0);
    } else if (LoadBE16(sectionHeader + SectionHeader::MAGIC_OFFSET) != SECTION_MAGIC) {
        Fail("missing section magic");
    }
}

void SaveGame::EndSection() {
    const bool wasInSection = inSection;
    // inSection is cleared before any early return, so values after this call never feed a section
    // checksum.
    inSection = false;
    if (!IsActive()) {
        return;
    }
    if (!wasInSection || !sectionHeader) {
        Fail("section end without a section");
        return;
    }
    unsigned char* end = Consume(SECTION_END_SIZE);
    if (!end) {
        return;
    }
    // Example: the tag 0x0262 ends with 0xFD9D. Only these two of the four bytes are written; the
    // padding keeps the zero that BeginWrite put there.
    const uint16_t endTag = static_cast<uint16_t>(~sectionTag);
    if (IsWriting()) {
        StoreBE16(end, endTag);
        StoreBE32(sectionHeader + SectionHeader::CHECKSUM_OFFSET, sectionCheckSum);
    } else if (LoadBE16(end) != endTag) {
        Fail("wrong section end tag");
    } else if (LoadBE32(sectionHeader + SectionHeader::CHECKSUM_OFFSET) != sectionCheckSum) {
        Fail("wrong section checksum");
    }
}

void SaveGame::UpdateWord(uint32_t& word) {
    if (!IsActive()) {
        return;
    }
    // Both directions sum the stored big-endian bytes, so writing and reading the same values
    // yield the same checksum.
    unsigned char* bytes = Consume(4);
    if (!bytes) {
        return;
    }
    if (IsWriting()) {
        StoreBE32(bytes, word);
    } else {
        word = LoadBE32(bytes);
    }
    AddToCheckSums(bytes, 4);
}

void SaveGame::Update(int* value) {
    // When nothing is copied, the word keeps the value's bits and the value is stored back
    // unchanged.
    uint32_t word = static_cast<uint32_t>(*value);
    UpdateWord(word);
    *value = static_cast<int32_t>(word);
}

void SaveGame::Update(float* value) {
    // Carried as its raw bits through the same 4-byte path as an int.
    uint32_t word = BitsFromFloat(*value);
    UpdateWord(word);
    *value = FloatFromBits(word);
}

void SaveGame::Update(bool* value) {
    if (!IsActive()) {
        return;
    }
    unsigned char* bytes = Consume(1);
    if (!bytes) {
        return;
    }
    if (IsWriting()) {
        bytes[0] = *value ? 1 : 0;
    } else {
        *value = bytes[0] == 1;
    }
    AddToCheckSums(bytes, 1);
}

void SaveGame::UpdateFlag(bool* value) {
    // Writing, and calls made with no session, go through the plain bool update.
    if (!IsReading()) {
        Update(value);
        return;
    }
    if (!IsActive()) {
        return;
    }
    unsigned char* bytes = Consume(1);
    if (!bytes) {
        return;
    }
    // The byte is summed before the range check, so the checksums include it whether or not the
    // flag is accepted.
    AddToCheckSums(bytes, 1);
    if (bytes[0] > 1) {
        FailRead("flag");
        return;
    }
    *value = bytes[0] == 1;
}

void SaveGame::Update(String* value) {
    if (!IsActive()) {
        return;
    }
    int length;
    if (IsWriting()) {
        // A string of MAX_STRING_LENGTH or fewer bytes fits the single length byte; an empty
        // string is stored as the one byte 0.
        length = value->Length();
        if (length > MAX_STRING_LENGTH) {
            Fail("string longer than 255 bytes");
            return;
        }
    } else {
        // The length byte is checked against the bytes left before anything is consumed.
        if (!HasRoom(1)) {
            Fail("past the end of the buffer");
            return;
        }
        // Peeked, not consumed: the Consume below takes the length byte and the characters
        // together and fails if the characters would pass the buffer's end.
        length = bufferPtr[0];
    }
    unsigned char* bytes = Consume(1 + length);
    if (!bytes) {
        return;
    }
    if (IsWriting()) {
        bytes[0] = static_cast<unsigned char>(length);
        if (length > 0) {
            std::memcpy(bytes + 1, value->CStr(), static_cast<size_t>(length));
        }
    } else {
        const char* characters = reinterpret_cast<const char*>(bytes + 1);
        // Assigned from the byte range, so the characters need no terminator in the buffer.
        value->Assign(characters, characters + length);
    }
    AddToCheckSums(bytes, 1 + length);
}

void SaveGame::FailRead(const char* what) {
    // Fail logs only the first error, so an out-of-range value after another failure is not
    // reported.
    if (state == STATE_READING) {
        Fail(String::Create("%s out of range", what ? what : "a value"));
    }
}
