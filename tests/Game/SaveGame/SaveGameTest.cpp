/*
 * Tests the SaveGame stream against SaveGameWriter, a separate writer of the same format. Tags,
 * checksum and scrambling must give known answers, values written by one side must read back
 * through the other, and damaged, cut or mismatched files must fail while fields not yet reached
 * keep their values. A file is an 8-byte header, then sections each opened by an 8-byte head and
 * closed by a 4-byte tail, then a 4-byte end marker and random fill up to BUFFER_LENGTH. EndWrite
 * scrambles the whole buffer with the save key. SaveSample runs one General section of two bools,
 * a string, an int and a float through ProcessLoadSave in both directions.
 */
#include "Game/SaveGame/SaveGame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Game/GameData/AvatarData.h"
#include "Game/GameData/BaseAvatarOutdoorSceneData.h"
#include "Game/GameData/GameTime.h"
#include "HexFixture.h"
#include "SaveFiles.h"
#include "SaveTest.h"
#include "Library/Base/String.h"
#include "Library/Math/Random.h"
#include "Library/Util/ByteOrder.h"
#include "tools/writers/SaveGameWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The writer's twin of SaveSample.
SaveGameWriter WriterOf(bool inUse, bool newGame, const std::string& name, int money, float rate) {
    SaveGameWriter writer;
    // Writes the section in the same order SaveSample processes it: inUse, newGame, name, money,
    // rate.
    writer.BeginSection("General").Bool(inUse ? 1 : 0).Bool(newGame ? 1 : 0).Text(name).Int(money).Float(rate);
    writer.EndSection();
    return writer;
}

std::string Hex(const unsigned char* bytes, int count) {
    std::string text;
    char pair[4];
    for (int i = 0; i < count; ++i) {
        // The first byte gets no leading space, so three bytes come out as "01 02 03"; pair holds
        // a space, two digits and the terminator.
        std::snprintf(pair, sizeof(pair), i ? " %02X" : "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

class SaveGameTest : public SaveTest {
protected:
    // Sized to BUFFER_LENGTH, so tests that write straight into it get a full-size save.
    Bytes buffer = Bytes(SaveGame::BUFFER_LENGTH);

    int Write(SaveSample& record) {
        int written = 0;
        // Replaces buffer with the stored file WriteSave returns. written is the content length up
        // to and including the end marker, without the fill.
        buffer = WriteSave([&](SaveGame& save) { record.ProcessLoadSave(save); }, &written);
        EXPECT_GE(written, 0);
        return written;
    }

    // Reads `file` into `record`; true when the read succeeded.
    static bool Read(Bytes file, SaveSample& record) {
        return ReadSave(std::move(file), [&](SaveGame& save) { record.ProcessLoadSave(save); });
    }
};

// ---- Known answers ---------------------------------------------------------

TEST_F(SaveGameTest, SectionTagsMatchTheirKnownAnswers) {
    struct Case {
        const char* name;
        uint16_t tag;
    };
    // The empty name gives 0, and a single letter lands in the high byte: 'A' is 0x41, so its tag
    // is 0x4100.
    const Case cases[] = {{"Game", 0x2A04}, {"Volumes", 0x247F}, {"General", 0x3761}, {"", 0x0000}, {"A", 0x4100}};
    for (const Case& c : cases) {
        EXPECT_EQ(SaveGame::CalcTag(c.name), c.tag) << c.name;
        EXPECT_EQ(SaveGameWriter::Tag(c.name), c.tag) << c.name;
    }
}

TEST_F(SaveGameTest, ChecksumMovesItsSecondSumOncePerRun) {
    const unsigned char abc[] = {'a', 'b', 'c'};
    // S, the high half, sums the bytes: 97 + 98 + 99 = 294 = 0x126. T, the low half, starts at 1
    // and adds S once for this single call: 1 + 294 = 295 = 0x127.
    EXPECT_EQ(SaveGame::UpdateCheckSum(1, abc, 3), 0x01260127u);
    // The same bytes as three runs: S ends alike, T took three steps.
    uint32_t sum = 1;
    for (unsigned char byte : abc) {
        sum = SaveGame::UpdateCheckSum(sum, &byte, 1);
    }
    EXPECT_EQ(sum >> 16, 0x0126u);
    // With three one-byte calls, T adds S after each call: 1 + 97 + 195 + 294 = 587.
    EXPECT_EQ(sum & 0xFFFFu, 1u + 97u + (97u + 98u) + 294u);
    // Both sums stay below 65521.
    const Bytes ones(70000, 0xFF);
    const uint32_t big = SaveGame::UpdateCheckSum(1, ones.data(), static_cast<int>(ones.size()));
    // 70000 * 255 = 17850000, which is 28288 modulo 65521, so T ends at 28289.
    EXPECT_EQ(big >> 16, (70000u * 255u) % 65521u);
    EXPECT_EQ(big & 0xFFFFu, (1u + (70000u * 255u) % 65521u) % 65521u);
}

TEST_F(SaveGameTest, ScramblerMeetsTheCiphersTestVectors) {
    struct Case {
        const char* key;
        const char* text;
        const char* enciphered;
    };
    const Case cases[] = {{"Key", "Plaintext", "BB F3 16 E8 D9 40 AF 0A D3"}, {"Wiki", "pedia", "10 21 BF 04 20"}};
    for (const Case& c : cases) {
        Bytes text(c.text, c.text + std::strlen(c.text));
        // Scrambling is its own inverse, so the second call with the same key restores the text;
        // the writer's version must give the same bytes.
        SaveGame::Scramble(text.data(), static_cast<int>(text.size()), c.key);
        EXPECT_EQ(Hex(text.data(), static_cast<int>(text.size())), c.enciphered) << c.key;
        SaveGame::Scramble(text.data(), static_cast<int>(text.size()), c.key);
        EXPECT_EQ(std::string(text.begin(), text.end()), c.text);
        Bytes twin(c.text, c.text + std::strlen(c.text));
        SaveGameWriter::Scramble(twin, c.key);
        EXPECT_EQ(Hex(twin.data(), static_cast<int>(twin.size())), c.enciphered) << c.key;
    }
}

TEST_F(SaveGameTest, TheDiscsKeyIsTakenAndBadKeysAreRefused) {
    const std::string discKey = DiscSaveKey(ZORVELLO_SAMPLE_DISC);
    EXPECT_EQ(std::string(SaveGame::GetMagicKey()), discKey);
    // Keys of 62 and 64 characters bracket the required 63, and the unprintable key differs only
    // by a newline at index 30.
    const std::string tooShort(62, 'k');
    const std::string tooLong(64, 'k');
    std::string unprintable(63, 'k');
    unprintable[30] = '\n';
    for (const char* bad : {static_cast<const char*>(nullptr), "", tooShort.c_str(), tooLong.c_str(),
                            unprintable.c_str()}) {
        // Clears the captured log, so each check finds the message produced by this key alone.
        Reports();
        EXPECT_FALSE(SaveGame::SetMagicKey(bad));
        EXPECT_NE(Reports().find("the save key must be 63 printable characters"), std::string::npos);
        // The key in use stays.
        EXPECT_EQ(std::string(SaveGame::GetMagicKey()), discKey);
    }
}

TEST_F(SaveGameTest, WithoutAKeyNothingIsWrittenOrRead) {
    SaveSample saved{true, true, String("Nami"), 77, 3.0f};
    ASSERT_GT(Write(saved), 0);
    const Bytes stored = buffer;
    SaveGame::ResetMagicKey();
    Reports();

    // Without a key, the write must leave the caller's buffer exactly as it was, not even writing
    // the header.
    Bytes untouched(SaveGame::BUFFER_LENGTH, 0xEE);
    SaveGame save;
    save.BeginWrite(untouched.data(), static_cast<int>(untouched.size()));
    saved.ProcessLoadSave(save);
    save.EndWrite();
    EXPECT_TRUE(save.WasError());
    EXPECT_EQ(untouched, Bytes(SaveGame::BUFFER_LENGTH, 0xEE));

    SaveSample loaded;
    EXPECT_FALSE(Read(stored, loaded));
    // The read stopped before any value, so money keeps its starting value of 0.
    EXPECT_EQ(loaded.money, 0);
    EXPECT_NE(Reports().find("no save key"), std::string::npos);
}

TEST_F(SaveGameTest, AFileScrambledWithAnotherKeyIsRefused) {
    SaveSample saved{true, true, String("Nami"), 77, 3.0f};
    ASSERT_GT(Write(saved), 0);
    ASSERT_TRUE(SaveGame::SetMagicKey(TEST_SAVE_KEY));
    SaveSample loaded;
    // Descrambling with the other key garbles the header, so the very first check fails.
    EXPECT_FALSE(Read(buffer, loaded));
    EXPECT_NE(Reports().find("wrong header magic"), std::string::npos);
}

TEST_F(SaveGameTest, AnEmptySectionIsTwelveBytesWithUntouchedPadding) {
    // Filled with 0xEE, so any byte the write does not set stays visible.
    std::memset(buffer.data(), 0xEE, buffer.size());
    SaveGame save;
    save.BeginWrite(buffer.data(), static_cast<int>(buffer.size()));
    save.BeginSection("Game");
    save.EndSection();
    // Before EndWrite the buffer is still plain.
    EXPECT_EQ(Hex(buffer.data(), 8), "DE AD FE ED 00 00 00 00");
    // The section head is the section magic BA BE, the tag of "Game" (2A 04, as in the tag table),
    // and four bytes holding 1. D5 FB is 2A 04 with every bit flipped, followed by two zero bytes.
    EXPECT_EQ(Hex(buffer.data() + 8, 12), "BA BE 2A 04 00 00 00 01 D5 FB 00 00");
    // Nothing of the old contents reaches the file.
    EXPECT_EQ(buffer[20], 0);
    EXPECT_EQ(buffer.back(), 0);
    Random::Seed(5);
    // 8 header bytes, 12 section bytes and the 4-byte end marker. The report's 20 bytes leaves out
    // the marker.
    EXPECT_EQ(save.EndWrite(), 8 + 12 + 4);
    EXPECT_FALSE(save.WasError());
    const Bytes plain = Descrambled(buffer);
    EXPECT_EQ(Hex(plain.data() + 8, 16), "BA BE 2A 04 00 00 00 01 D5 FB 00 00 21 52 01 12");
    // No value: the file checksum never moved from 1.
    EXPECT_EQ(LoadBE32(plain.data() + 4), 1u);
    for (size_t i = 24; i < plain.size(); ++i) {
        // The fill after byte 24 comes from the seeded generator and never holds 255.
        ASSERT_LT(plain[i], 255) << i;
    }
    EXPECT_NE(Reports().find("game saved, 20 bytes written"), std::string::npos);
}

// ---- Round trips -----------------------------------------------------------

TEST_F(SaveGameTest, EveryKindOfValueRoundTrips) {
    Random::Seed(11);
    SaveSample saved{true, false, String("Ocean Ward"), -123456, -0.15625f};
    // 8 header + 8 section head + 1 + 1 for the bools + 11 for the name (a length byte and 10
    // characters) + 4 money + 4 float + 4 section tail + 4 end marker = 45.
    EXPECT_EQ(Write(saved), 8 + 8 + 1 + 1 + 11 + 4 + 4 + 4 + 4);
    SaveSample loaded;
    ASSERT_TRUE(Read(buffer, loaded));
    EXPECT_TRUE(loaded.inUse);
    EXPECT_FALSE(loaded.newGame);
    EXPECT_STREQ(loaded.name, "Ocean Ward");
    EXPECT_EQ(loaded.money, -123456);
    EXPECT_EQ(loaded.rate, -0.15625f);
}

TEST_F(SaveGameTest, TheGameWritesWhatTheWriterWrites) {
    // Two writers made apart agree on every byte but the fill.
    Random::Seed(12);
    SaveSample saved{true, true, String("Kai"), 999999, 2.5f};
    const int written = Write(saved);
    const Bytes twin = WriterOf(true, true, "Kai", 999999, 2.5f).BuildPlain();
    const Bytes plain = Descrambled(buffer);
    // Only the first written bytes are compared, since each side draws its fill separately.
    EXPECT_EQ(Bytes(plain.begin(), plain.begin() + written), Bytes(twin.begin(), twin.begin() + written));
}

TEST_F(SaveGameTest, AFileOfTheWriterReadsBack) {
    SaveSample loaded;
    ASSERT_TRUE(Read(WriterOf(false, true, "Ren", 42, 0.75f).Build(), loaded));
    EXPECT_FALSE(loaded.inUse);
    EXPECT_TRUE(loaded.newGame);
    EXPECT_STREQ(loaded.name, "Ren");
    EXPECT_EQ(loaded.money, 42);
    EXPECT_EQ(loaded.rate, 0.75f);
}

TEST_F(SaveGameTest, OnlyAStoredOneReadsAsTrue) {
    for (uint8_t byte : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{255}}) {
        SaveGameWriter writer;
        writer.BeginSection("General").Bool(byte).Bool(1).Text("").Int(0).Float(0.0f).EndSection();
        SaveSample loaded;
        // Each flag starts at the opposite of the expected result, so a read that left it
        // untouched would fail the check.
        loaded.inUse = byte != 1;
        ASSERT_TRUE(Read(writer.Build(), loaded)) << int{byte};
        EXPECT_EQ(loaded.inUse, byte == 1) << int{byte};
    }
}

TEST_F(SaveGameTest, AFlagIsTheSameByteButOnlyZeroOrOneReads) {
    for (bool value : {false, true}) {
        const Bytes file = WriteSave([value](SaveGame& save) {
            bool flag = value;
            save.UpdateFlag(&flag);
        });
        SaveGameWriter writer;
        writer.Bool(value ? 1 : 0);
        // The header, the byte and the end marker.
        const Bytes plain = Descrambled(file);
        const Bytes expected = writer.BuildPlain();
        // The 13 bytes are the 8-byte header, the flag byte and the 4-byte end marker; no section
        // is opened.
        EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 13), Bytes(expected.begin(), expected.begin() + 13));
    }
    for (uint8_t byte : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{255}}) {
        SaveGameWriter writer;
        writer.Bool(byte).Int(7);
        // flag starts true for byte 0 and false otherwise, so a successful read always changes it
        // and an untouched flag shows.
        bool flag = byte == 0;
        int after = 0;
        const bool read = ReadSave(writer.Build(), [&](SaveGame& save) {
            save.UpdateFlag(&flag);
            save.Update(&after);
        });
        EXPECT_EQ(read, byte <= 1) << int{byte};
        // A bad byte leaves the flag as it was, and nothing after it is read.
        EXPECT_EQ(flag, byte <= 1 ? byte == 1 : byte == 0) << int{byte};
        EXPECT_EQ(after, byte <= 1 ? 7 : 0) << int{byte};
    }
    EXPECT_NE(Reports().find("flag out of range"), std::string::npos);
}

TEST_F(SaveGameTest, TwoWritesOfOneContentDifferOnlyInTheFill) {
    SaveSample saved{true, false, String("Same"), 7, 1.0f};
    // Seeded once, so the second write draws the next numbers and only its fill differs from the
    // first.
    Random::Seed(1);
    const int written = Write(saved);
    const Bytes first = Descrambled(buffer);
    const Bytes firstStored = buffer;
    Write(saved);
    const Bytes second = Descrambled(buffer);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + written), Bytes(second.begin(), second.begin() + written));
    // The fill after the content must differ between the two writes.
    EXPECT_NE(Bytes(first.begin() + written, first.end()), Bytes(second.begin() + written, second.end()));
    SaveSample a;
    SaveSample b;
    ASSERT_TRUE(Read(firstStored, a));
    ASSERT_TRUE(Read(buffer, b));
    EXPECT_STREQ(a.name, b.name);
    EXPECT_EQ(a.money, b.money);
    EXPECT_EQ(a.inUse, b.inUse);
}

TEST_F(SaveGameTest, AStringOf255BytesRoundTripsAndALongerOneIsRefused) {
    Random::Seed(2);
    std::string longest(255, 'x');
    longest[0] = 'a';
    longest[254] = static_cast<char>(0xE9);  // text bytes above 127 are letters
    SaveSample saved{true, true, String(longest.c_str()), 1, 1.0f};
    Write(saved);
    SaveSample loaded;
    ASSERT_TRUE(Read(buffer, loaded));
    EXPECT_EQ(std::string(loaded.name.CStr()), longest);

    Reports();
    // One byte more than the 255 a string's length byte can hold.
    SaveSample tooLong{true, true, String(std::string(256, 'y').c_str()), 5, 1.0f};
    SaveGame save;
    save.BeginWrite(buffer.data(), static_cast<int>(buffer.size()));
    tooLong.ProcessLoadSave(save);
    save.EndWrite();
    EXPECT_TRUE(save.WasError());
    EXPECT_NE(Reports().find("string longer than 255 bytes"), std::string::npos);
    // Left as written, unscrambled.
    EXPECT_EQ(LoadBE32(buffer.data()), SaveGame::HEADER_MAGIC);
}

TEST_F(SaveGameTest, TheGoldenFilePinsEveryByte) {
    SaveSample sample{true, false, String("Mira"), 1234, 0.0f};
    GameTime clock(3, 30000.5f);
    AvatarData avatar;
    avatar.character = AVATAR_CHARACTER_MALE;
    BaseAvatarOutdoorSceneData outdoor;
    // The fixed seed fixes the fill too, so the comparison covers every byte of the buffer.
    Random::Seed(20231);
    SaveGame save;
    save.BeginWrite(buffer.data(), static_cast<int>(buffer.size()));
    save.BeginSection("General");
    save.Update(&sample.inUse);
    save.Update(&sample.newGame);
    save.Update(&sample.name);
    save.Update(&sample.money);
    int minusFive = -5;
    save.Update(&minusFive);
    save.EndSection();
    save.BeginSection("Game Time");
    clock.ProcessLoadSave(save);
    save.EndSection();
    avatar.ProcessLoadSave(save);
    outdoor.ProcessLoadSave(save);
    // 111 bytes up to and including the end marker.
    EXPECT_EQ(save.EndWrite(), 111);
    ASSERT_FALSE(save.WasError());
    const Bytes golden = ParseHex(ReadTextFile(std::string(ZORVELLO_FIXTURES) + "/savegame/small-write.sav.hex"));
    ASSERT_EQ(golden.size(), buffer.size());
    for (size_t i = 0; i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], golden[i]) << "byte " << i;
    }
}

// ---- Bad input -------------------------------------------------------------

TEST_F(SaveGameTest, DamagedFilesFailAndKeepTheFieldsNotReached) {
    struct Case {
        const char* what;
        Bytes file;
        // Fields SaveSample reaches before the damage shows.
        bool reachesName;
        const char* logged;
    };
    const auto good = [] { return WriterOf(true, true, "Nami", 77, 3.0f); };
    // The all-zero and the unscrambled file both fail at the header magic once descrambled.
    Bytes allZero(SaveGame::BUFFER_LENGTH, 0);
    Bytes unscrambled = good().BuildPlain();
    // Damage to the header or to a section's magic stops the read before any field, while damage
    // found only at the section's end or later leaves the fields already read. 8 + 8 + 2 + 3 cuts
    // inside the name, after its length byte and two letters. 8 + 8 + 2 + 5 + 8 + 4 + 2 is the
    // whole section with its tail plus two bytes of the end marker.
    const Case cases[] = {
        {"all zero", allZero, false, "wrong header magic"},
        {"not scrambled", unscrambled, false, "wrong header magic"},
        {"header magic", good().SetHeaderMagic(0xDEADBEEF).Build(), false, "wrong header magic"},
        {"section magic", good().SetSectionMagic(0, 0xBABF).Build(), false, "missing section magic"},
        {"end tag", good().SetSectionEndTag(0, 0x1234).Build(), true, "wrong section end tag"},
        {"section checksum", good().CorruptSectionCheckSum(0).Build(), true, "wrong section checksum"},
        {"end marker", good().SetEndMarker(0x21520113).Build(), true, "wrong end marker"},
        {"file checksum", good().CorruptFileCheckSum().Build(), true, "wrong file checksum"},
        {"cut inside the section", good().SetLength(8 + 8 + 2 + 3).Build(), false, "past the end"},
        {"cut before the end marker", good().SetLength(8 + 8 + 2 + 5 + 8 + 4 + 2).Build(), true, "past the end"},
        {"empty", Bytes(), false, "past the end"},
    };
    for (const Case& c : cases) {
        Reports();
        // Each field starts at a value the file never holds, so the fields the read reached show.
        SaveSample loaded{false, false, String("before"), -1, -1.0f};
        EXPECT_FALSE(Read(c.file, loaded)) << c.what;
        EXPECT_NE(Reports().find(c.logged), std::string::npos) << c.what;
        if (c.reachesName) {
            EXPECT_STREQ(loaded.name, "Nami") << c.what;
        } else {
            EXPECT_STREQ(loaded.name, "before") << c.what;
        }
        // The float is the section's last value: reached only when the section's own bytes are whole.
        EXPECT_EQ(loaded.rate, c.reachesName ? 3.0f : -1.0f) << c.what;
    }
}

TEST_F(SaveGameTest, AStringLengthPastTheEndIsRefusedBeforeAnythingIsRead) {
    // A length byte of 200 with 5,120 bytes of file but only 4 characters
    // left in a buffer cut just after them.
    SaveGameWriter writer;
    // The length byte says 200, but only four characters follow before the cut at 8 + 8 + 2 + 5.
    writer.BeginSection("General").Bool(1).Bool(0).Raw({200, 'a', 'b', 'c', 'd'});
    writer.EndSection();
    SaveSample loaded{false, true, String("kept"), 3, 4.0f};
    EXPECT_FALSE(Read(writer.SetLength(8 + 8 + 2 + 5).Build(), loaded));
    // Both flags before the string were read, while name and money keep their starting values, so
    // the string's length was checked before any character was copied.
    EXPECT_TRUE(loaded.inUse);
    EXPECT_FALSE(loaded.newGame);
    EXPECT_STREQ(loaded.name, "kept");
    EXPECT_EQ(loaded.money, 3);
}

TEST_F(SaveGameTest, AReaderRunningAnotherSequenceIsCaught) {
    // A file written with one int less than the reader asks for: the reader
    // takes the end tag for data and stops at a check.
    SaveGameWriter writer;
    writer.BeginSection("General").Bool(1).Bool(1).Text("x").Int(5).EndSection();
    SaveSample loaded;
    EXPECT_FALSE(Read(writer.Build(), loaded));
    // A file whose section has another name.
    SaveGameWriter renamed;
    // The same values under the section name Generic, whose tag is not the one the reader asks
    // for.
    renamed.BeginSection("Generic").Bool(1).Bool(1).Text("x").Int(5).Float(1.0f).EndSection();
    EXPECT_FALSE(Read(renamed.Build(), loaded));
}

TEST_F(SaveGameTest, BuffersTooSmallForTheHeaderFail) {
    // Each length is shorter than the 8-byte header.
    for (int length : {0, 4, 7}) {
        SaveGame save;
        save.BeginWrite(buffer.data(), length);
        EXPECT_TRUE(save.WasError()) << length;
        int value = 9;
        // After the failed start, Update stores nothing and EndWrite reports 0 bytes.
        save.Update(&value);
        EXPECT_EQ(save.EndWrite(), 0);
    }
    SaveGame save;
    // A null buffer fails the read, and the value keeps 9.
    save.BeginRead(nullptr, 100);
    int value = 9;
    save.Update(&value);
    EXPECT_EQ(save.EndRead(), 0);
    EXPECT_TRUE(save.WasError());
    EXPECT_EQ(value, 9);
}

TEST_F(SaveGameTest, WritingPastTheEndLeavesTheBufferUnscrambled) {
    Random::Seed(3);
    SaveGame save;
    save.BeginWrite(buffer.data(), static_cast<int>(buffer.size()));
    save.BeginSection("General");
    int value = 0x01020304;
    // 5,104 bytes after the header and the section's header.
    for (int i = 0; i < 1276; ++i) {
        save.Update(&value);
    }
    EXPECT_FALSE(save.WasError());
    // 8 + 8 + 1276 * 4 = 5120 bytes already fill the buffer, so this value no longer fits.
    save.Update(&value);
    EXPECT_TRUE(save.WasError());
    save.EndSection();
    EXPECT_EQ(save.EndWrite(), 8 + 8 + 1276 * 4);
    // After the error, EndWrite leaves the buffer plain: header magic first, file checksum still
    // 0, and the first value at byte 16.
    EXPECT_EQ(LoadBE32(buffer.data()), SaveGame::HEADER_MAGIC);
    EXPECT_EQ(LoadBE32(buffer.data() + 4), 0u);
    EXPECT_EQ(LoadBE32(buffer.data() + 16), 0x01020304u);
}

TEST_F(SaveGameTest, TheEndMarkerMustFitTooAndAFullBufferHasNoFill) {
    // Content that leaves exactly the end marker's four bytes.
    const int values = (SaveGame::BUFFER_LENGTH - 8 - 4) / 4;
    SaveGame save;
    save.BeginWrite(buffer.data(), static_cast<int>(buffer.size()));
    int value = 1;
    for (int i = 0; i < values; ++i) {
        save.Update(&value);
    }
    EXPECT_EQ(save.EndWrite(), SaveGame::BUFFER_LENGTH);
    EXPECT_FALSE(save.WasError());
    SaveGame reader;
    reader.BeginRead(buffer.data(), static_cast<int>(buffer.size()));
    for (int i = 0; i < values; ++i) {
        reader.Update(&value);
    }
    // Reading the same 1277 values back consumes the whole file, end marker included.
    EXPECT_EQ(reader.EndRead(), SaveGame::BUFFER_LENGTH);
    EXPECT_FALSE(reader.WasError());
    // One value more and the marker no longer fits.
    save.BeginWrite(buffer.data(), static_cast<int>(buffer.size()));
    for (int i = 0; i <= values; ++i) {
        save.Update(&value);
    }
    save.EndWrite();
    EXPECT_TRUE(save.WasError());
}

TEST_F(SaveGameTest, ARecordCanFailARead) {
    SaveSample loaded;
    SaveGame save;
    Bytes file = WriterOf(true, false, "ok", 1, 1.0f).Build();
    save.BeginRead(file.data(), static_cast<int>(file.size()));
    save.BeginSection("General");
    save.Update(&loaded.inUse);
    // Marks the read as failed under the given name, and the report names the section it happened
    // in.
    save.FailRead("test value");
    save.Update(&loaded.newGame);
    save.EndSection();
    save.EndRead();
    EXPECT_TRUE(save.WasError());
    EXPECT_NE(Reports().find("test value out of range (reading, section \"General\""), std::string::npos);
    // While writing it changes nothing.
    SaveGame writer;
    writer.BeginWrite(buffer.data(), static_cast<int>(buffer.size()));
    // On a writer FailRead sets no error.
    writer.FailRead("test value");
    EXPECT_FALSE(writer.WasError());
}

TEST_F(SaveGameTest, TheKeyIsNeverLogged) {
    SaveSample loaded;
    // An all-zero file and a 300-character name both produce reports, and none of them may contain
    // the key in use.
    Read(Bytes(SaveGame::BUFFER_LENGTH, 0), loaded);
    SaveSample saved{true, true, String(std::string(300, 'k').c_str()), 1, 1.0f};
    SaveGame save;
    save.BeginWrite(buffer.data(), static_cast<int>(buffer.size()));
    saved.ProcessLoadSave(save);
    save.EndWrite();
    const std::string log = Reports();
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.find(SaveGame::GetMagicKey()), std::string::npos);
}

}  // namespace
