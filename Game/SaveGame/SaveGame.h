#pragma once
// The one reader and writer of the save files (the three profiles and
// "settings.sav"). A saved class implements ProcessLoadSave(SaveGame&), which
// opens named sections and passes the addresses of its fields to Update: while
// writing the field is copied into the buffer, while reading the buffer into
// the field, so one call sequence defines the file's layout. SaveGame works on
// a caller's buffer of fixed length and never touches files.
//
// Layout once descrambled (every multi-byte value big-endian):
//
//     0   header magic 0xDEADFEED
//     4   file checksum
//     8   sections and values in call order; a section is 0xBABE, its tag,
//         its checksum, its values, the complemented tag and two bytes of
//         padding
//     ... end marker 0x21520112, then one fill byte (0 to 254) per position
//
// The whole buffer is then scrambled with a stream cipher keyed by MAGIC_KEY.

#include <cstdint>

class String;

class SaveGame {
public:
    enum State {
        STATE_IDLE = 0,
        STATE_READING = 1,
        STATE_WRITING = 2,
    };

    // The file header at offset 0 of the buffer: magic (u32), checksum (u32).
    struct Header {
        static constexpr int MAGIC_OFFSET = 0;
        static constexpr int CHECKSUM_OFFSET = 4;
        static constexpr int SIZE = 8;
    };
    // A section's header: magic (u16), tag (u16), checksum (u32).
    struct SectionHeader {
        static constexpr int MAGIC_OFFSET = 0;
        static constexpr int TAG_OFFSET = 2;
        static constexpr int CHECKSUM_OFFSET = 4;
        static constexpr int SIZE = 8;
    };

    // The length of every save buffer and file.
    static constexpr int BUFFER_LENGTH = 5120;
    static constexpr uint32_t HEADER_MAGIC = 0xDEADFEEDu;
    static constexpr uint16_t SECTION_MAGIC = 0xBABE;
    static constexpr uint32_t END_MARKER = 0x21520112u;
    // Complemented tag and padding after a section's values.
    static constexpr int SECTION_END_SIZE = 4;
    // A saved string's length is one byte.
    static constexpr int MAX_STRING_LENGTH = 255;
    // The scrambler's key is part of the file format (files scrambled with
    // another key cannot be read) but comes from the disc's configuration,
    // not from the program. It only hides the content from casual eyes;
    // never log it.
    static constexpr int MAGIC_KEY_LENGTH = 63;
    // Takes the key for the rest of the run. A key of another length or with
    // a character outside the printable ASCII range is refused with an error
    // and changes nothing.
    static bool SetMagicKey(const char* key);
    // The key set, or "" before one is: saves then neither write nor read.
    static const char* GetMagicKey();
    // Forgets the key, as at the start of a run.
    static void ResetMagicKey();

    SaveGame();

    void BeginWrite(unsigned char* buffer, int length);
    // Appends the end marker, the checksum and the fill and scrambles the
    // buffer, unless an error occurred (the buffer then stays as written).
    // Returns the bytes consumed, the end marker included.
    int EndWrite();
    // Descrambles the buffer in place and checks the header's magic.
    void BeginRead(unsigned char* buffer, int length);
    // Checks the end marker and the file checksum; returns the bytes consumed.
    int EndRead();

    bool IsWriting() const { return state == STATE_WRITING; }
    bool IsReading() const { return state == STATE_READING; }

    // Sections do not nest. The name is kept, not copied: pass a literal.
    void BeginSection(const char* name);
    void EndSection();

    void Update(int* value);
    void Update(float* value);
    // Written as 1 or 0; read as true exactly when the byte is 1.
    void Update(bool* value);
    // The same byte, for a record's flags: while reading, a byte other than
    // 0 or 1 fails the read and leaves the flag as it was.
    void UpdateFlag(bool* value);
    // One length byte, then the characters; a string longer than
    // MAX_STRING_LENGTH cannot be written and sets the error.
    void Update(String* value);

    // For a record that read a value outside its range: the read fails as a
    // bad checksum would. Does nothing while writing.
    void FailRead(const char* what);

    bool WasError() const { return wasError; }

    // The tag of a section name: its bytes taken as 16-bit big-endian words
    // (an odd length's last word ends with the terminating zero), XORed.
    static uint16_t CalcTag(const char* name);
    // Adds a run of bytes to a checksum: the byte sum S (upper 16 bits) grows
    // per byte, the second sum T (lower 16 bits) once per run, both mod 65521.
    static uint32_t UpdateCheckSum(uint32_t checkSum, const unsigned char* bytes, int count);
    // Enciphers or deciphers (the same operation) with the RC4 stream cipher.
    static void Scramble(unsigned char* buffer, int length, const char* key);

private:
    void Prepare(unsigned char* newBuffer, int length);
    // The position of the next n bytes, after which they count as consumed;
    // null (and the error set) when they would pass the buffer's end.
    unsigned char* Consume(int n);
    // Whether n more bytes lie in the buffer.
    bool HasRoom(int n) const { return n >= 0 && n <= bufferLength - bytesProcessed; }
    // A 4-byte value: stored from the word while writing, loaded into it while reading.
    void UpdateWord(uint32_t& word);
    // A checksum after a run of bytes with this sum.
    static uint32_t AddByteSum(uint32_t checkSum, uint64_t byteSum);
    // Adds a value's bytes to the file checksum and the open section's.
    void AddToCheckSums(const unsigned char* bytes, int count);
    // Sets the error; the first one is logged.
    void Fail(const char* what);
    // Whether Update may copy a value: a direction is set and no error occurred.
    bool IsActive() const { return state != STATE_IDLE && !wasError; }

    State state;
    bool wasError;
    uint16_t sectionTag;
    bool inSection;
    uint32_t sectionCheckSum;
    uint32_t checkSum;
    const char* sectionName;
    unsigned char* buffer;
    unsigned char* bufferPtr;
    int bufferLength;
    int bytesProcessed;
    // The file header and the open section's header, inside the buffer; their
    // fields are read and written through the byte-order helpers.
    unsigned char* header;
    unsigned char* sectionHeader;
};
