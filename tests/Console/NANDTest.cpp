/*
 * Tests the NAND file interface as it runs over a temporary host directory set up by `TempNand`.
 * Each case runs through the public calls and the host hooks that set limits, cut power, inject
 * results and count calls and open files. It covers path rules, non-truncating open, seeking,
 * access modes and permissions, stale handles, host links, directory listing, space and entry
 * limits, and power cuts. `MakeFile` creates, opens for writing, writes and closes, stopping the
 * test at the first failing step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/NANDHost.h"
#include "Console/NAND.h"
#include "ConsoleTest.h"
#include "TempNand.h"

namespace {

class NANDTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // A `HostReset` undoes this selection, so the test that resets calls `Use` again
        // afterwards.
        nand.Use();
    }

    // Creates a file in the home directory and writes the bytes into it.
    void MakeFile(const char* name, const std::vector<unsigned char>& bytes) {
        ASSERT_EQ(NANDCreate(name, NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_OK) << name;
        NANDFileInfo info;
        ASSERT_EQ(NANDOpen(name, &info, NAND_ACCESS_WRITE), NAND_RESULT_OK) << name;
        // Empty contents skip the write and leave an empty file.
        if (!bytes.empty()) {
            ASSERT_EQ(NANDWrite(&info, bytes.data(), static_cast<u32>(bytes.size())), static_cast<s32>(bytes.size()));
        }
        ASSERT_EQ(NANDClose(&info), NAND_RESULT_OK);
    }

    TempNand nand;
};

// Bytes wrap modulo 256, for example Bytes(3, 9) is 9, 16, 23.
std::vector<unsigned char> Bytes(size_t count, unsigned char seed) {
    std::vector<unsigned char> bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<unsigned char>(seed + i * 7);
    }
    return bytes;
}

}  // namespace

TEST_F(NANDTest, HomeDirectoryIsAFolderUnderTheRoot) {
    char home[NAND_MAX_PATH];
    char current[NAND_MAX_PATH];
    ASSERT_EQ(NANDGetHomeDir(home), NAND_RESULT_OK);
    ASSERT_EQ(NANDGetCurrentDir(current), NAND_RESULT_OK);
    EXPECT_STREQ(home, HOST_NAND_HOME_DIR);
    EXPECT_STREQ(current, home);
    EXPECT_TRUE(std::filesystem::is_directory(nand.Root() + HOST_NAND_HOME_DIR));
    u8 type = 0;
    ASSERT_EQ(NANDGetType(home, &type), NAND_RESULT_OK);
    EXPECT_EQ(type, NAND_TYPE_DIR);
}

TEST_F(NANDTest, FilesAreWrittenReadAndSoughtWithoutShorteningOnOpen) {
    MakeFile("save.bin", Bytes(100, 1));
    NANDFileInfo info;
    // Opening for read and write does not shorten the file: the length is still 100.
    ASSERT_EQ(NANDOpen("save.bin", &info, NAND_ACCESS_RW), NAND_RESULT_OK);
    u32 length = 0;
    ASSERT_EQ(NANDGetLength(&info, &length), NAND_RESULT_OK);
    EXPECT_EQ(length, 100u);
    // A shorter write overwrites from the start and keeps the rest.
    const std::vector<unsigned char> head = Bytes(10, 200);
    EXPECT_EQ(NANDWrite(&info, head.data(), 10), 10);
    ASSERT_EQ(NANDGetLength(&info, &length), NAND_RESULT_OK);
    EXPECT_EQ(length, 100u);
    u32 position = 0;
    ASSERT_EQ(NANDTell(&info, &position), NAND_RESULT_OK);
    EXPECT_EQ(position, 10u);

    // From the end, -5 on a 100-byte file gives position 95, so only 5 bytes remain to read.
    EXPECT_EQ(NANDSeek(&info, -5, NAND_SEEK_END), 95);
    unsigned char tail[16] = {};
    EXPECT_EQ(NANDRead(&info, tail, sizeof(tail)), 5);  // only what the file holds
    EXPECT_EQ(std::memcmp(tail, Bytes(100, 1).data() + 95, 5), 0);
    EXPECT_EQ(NANDRead(&info, tail, sizeof(tail)), 0);
    EXPECT_EQ(NANDSeek(&info, 0, NAND_SEEK_SET), 0);
    unsigned char start[10] = {};
    EXPECT_EQ(NANDRead(&info, start, 10), 10);
    EXPECT_EQ(std::memcmp(start, head.data(), 10), 0);
    // From position 10, a move of +2 gives 12.
    EXPECT_EQ(NANDSeek(&info, 2, NAND_SEEK_CUR), 12);

    // Positions outside the file and unknown origins are refused and leave the position.
    EXPECT_EQ(NANDSeek(&info, 1, NAND_SEEK_END), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDSeek(&info, -1, NAND_SEEK_SET), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDSeek(&info, 0, 7), NAND_RESULT_INVALID);
    ASSERT_EQ(NANDTell(&info, &position), NAND_RESULT_OK);
    EXPECT_EQ(position, 12u);
    ASSERT_EQ(NANDClose(&info), NAND_RESULT_OK);

    std::vector<unsigned char> expected = Bytes(100, 1);
    std::memcpy(expected.data(), head.data(), 10);
    EXPECT_EQ(nand.Read("save.bin"), expected);
}

TEST_F(NANDTest, AccessFollowsTheOpenModeAndThePermissions) {
    MakeFile("data.bin", Bytes(8, 0));
    unsigned char byte = 0;
    NANDFileInfo reader;
    ASSERT_EQ(NANDOpen("data.bin", &reader, NAND_ACCESS_READ), NAND_RESULT_OK);
    // A read-only handle refuses writes, and a write-only one refuses reads.
    EXPECT_EQ(NANDWrite(&reader, &byte, 1), NAND_RESULT_ACCESS);
    ASSERT_EQ(NANDClose(&reader), NAND_RESULT_OK);
    NANDFileInfo writer;
    ASSERT_EQ(NANDOpen("data.bin", &writer, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    EXPECT_EQ(NANDRead(&writer, &byte, 1), NAND_RESULT_ACCESS);
    ASSERT_EQ(NANDClose(&writer), NAND_RESULT_OK);

    ASSERT_EQ(NANDCreate("readonly.bin", NAND_PERM_OWNER_READ, 0), NAND_RESULT_OK);
    NANDFileInfo info;
    // Owner-read permission alone refuses a read-write open but allows a read-only open.
    EXPECT_EQ(NANDOpen("readonly.bin", &info, NAND_ACCESS_RW), NAND_RESULT_ACCESS);
    EXPECT_EQ(NANDOpen("readonly.bin", &info, NAND_ACCESS_READ), NAND_RESULT_OK);
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_OK);
    NANDStatus status;
    ASSERT_EQ(NANDGetStatus("readonly.bin", &status), NAND_RESULT_OK);
    EXPECT_EQ(status.permission, NAND_PERM_OWNER_READ);
    // 0x40 is refused as a permission; access modes 0 and 4 are refused as well.
    EXPECT_EQ(NANDCreate("bad.bin", 0x40, 0), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDOpen("data.bin", &info, 0), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDOpen("data.bin", &info, 4), NAND_RESULT_INVALID);
}

TEST_F(NANDTest, ClosedAndStaleHandlesAreRefused) {
    MakeFile("a.bin", Bytes(4, 0));
    NANDFileInfo info;
    ASSERT_EQ(NANDOpen("a.bin", &info, NAND_ACCESS_READ), NAND_RESULT_OK);
    // The copy of the record still refers to the closed file, and it is refused as well.
    NANDFileInfo copy = info;
    ASSERT_EQ(NANDClose(&info), NAND_RESULT_OK);
    unsigned char byte;
    u32 value;
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDRead(&copy, &byte, 1), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDGetLength(&copy, &value), NAND_RESULT_INVALID);

    // A reset drops every open file; records held across it stay refused.
    ASSERT_EQ(NANDOpen("a.bin", &info, NAND_ACCESS_READ), NAND_RESULT_OK);
    EXPECT_EQ(HostNANDGetOpenFileCount(), 1);
    // The reset closes every open file, so the record from before it is refused.
    HostResetNAND();
    EXPECT_EQ(HostNANDGetOpenFileCount(), 0);
    EXPECT_EQ(NANDRead(&info, &byte, 1), NAND_RESULT_INVALID);
}

TEST_F(NANDTest, PathsAreMatchedWithoutRegardToCaseAndStayInsideTheRoot) {
    MakeFile("Profile.sav", Bytes(3, 9));
    u8 type = 0;
    // Absolute paths may use backslashes, doubled slashes and any case.
    const char* found[] = {"profile.sav", "PROFILE.SAV", "/title/00010000/5a525631/data/profile.sav",
                           "\\TITLE\\00010000\\5A525631\\DATA\\Profile.sav", "//title//00010000/5a525631/data//Profile.sav"};
    for (const char* path : found) {
        EXPECT_EQ(NANDGetType(path, &type), NAND_RESULT_OK) << path;
    }
    // The name differs only in case, so it matches the existing file.
    EXPECT_EQ(NANDCreate("PROFILE.sav", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_EXISTS);

    // Refused: empty, ".." or "." components, a 13-character name, a control character, a byte
    // above 127, and a path of five 12-character folders.
    const char* refused[] = {"",
                             "../x",
                             "/title/../title",
                             "./profile.sav",
                             "/..",
                             "thirteen_char",  // one character too many
                             "bad\001name",
                             "name\xE9",
                             "/aaaaaaaaaaaa/bbbbbbbbbbbb/cccccccccccc/dddddddddddd/eeeeeeeeeeee"};
    for (const char* path : refused) {
        EXPECT_EQ(NANDGetType(path, &type), NAND_RESULT_INVALID) << path;
        EXPECT_EQ(NANDCreate(path, NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_INVALID) << path;
    }
    EXPECT_EQ(NANDGetType(nullptr, &type), NAND_RESULT_INVALID);
    // Nine levels are too deep; this answers its own result rather than invalid.
    EXPECT_EQ(NANDGetType("/a/b/c/d/e/f/g/h/i", &type), NAND_RESULT_MAXDEPTH);
    EXPECT_EQ(NANDGetType("twelve_chars", &type), NAND_RESULT_NOEXISTS);  // 12 characters are allowed
    // A file used as a folder answers "no such entry".
    EXPECT_EQ(NANDGetType("profile.sav/inner", &type), NAND_RESULT_NOEXISTS);
}

TEST_F(NANDTest, LinksOnTheHostAreNeverFollowed) {
    const std::string outside = nand.Root() + "-outside";
    std::filesystem::create_directories(outside);
    // Writing a file first makes the home folder exist on the host, so the links can be placed in
    // it.
    nand.Write("placeholder", {});  // makes the home directory on the host
    std::filesystem::create_directory_symlink(outside, nand.HostPath("escape"));
    std::filesystem::create_symlink(outside + "/secret", nand.HostPath("link.bin"));
    u8 type = 0;
    NANDFileInfo info;
    // A linked folder answers access denied, and creating through it finds no such folder.
    EXPECT_EQ(NANDGetType("escape", &type), NAND_RESULT_ACCESS);
    EXPECT_EQ(NANDCreate("escape/new.bin", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_NOEXISTS);
    EXPECT_EQ(NANDOpen("link.bin", &info, NAND_ACCESS_RW), NAND_RESULT_ACCESS);
    // The link still counts as an existing name, so create answers "exists".
    EXPECT_EQ(NANDCreate("link.bin", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_EXISTS);
    EXPECT_EQ(NANDDelete("link.bin"), NAND_RESULT_ACCESS);
    EXPECT_FALSE(std::filesystem::exists(outside + "/new.bin"));
    EXPECT_FALSE(std::filesystem::exists(outside + "/secret"));
    u32 count = 0;
    // The two links are left out of the count.
    ASSERT_EQ(NANDReadDir(HOST_NAND_HOME_DIR, nullptr, &count), NAND_RESULT_OK);
    EXPECT_EQ(count, 1u);  // only the placeholder
    std::filesystem::remove_all(outside);
}

TEST_F(NANDTest, EntriesAreCreatedMovedListedAndDeleted) {
    ASSERT_EQ(NANDCreateDir("sub", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_OK);
    MakeFile("b.bin", Bytes(5, 2));
    MakeFile("a.bin", Bytes(5, 3));
    EXPECT_EQ(NANDMove("b.bin", "sub/c.bin"), NAND_RESULT_OK);
    EXPECT_FALSE(nand.Exists("b.bin"));
    EXPECT_EQ(nand.Read("sub/c.bin"), Bytes(5, 2));
    EXPECT_EQ(NANDMove("a.bin", "sub/c.bin"), NAND_RESULT_EXISTS);
    EXPECT_EQ(NANDMove("missing", "x.bin"), NAND_RESULT_NOEXISTS);
    EXPECT_EQ(NANDMove("a.bin", "nowhere/x.bin"), NAND_RESULT_NOEXISTS);
    // A folder cannot move into itself.
    EXPECT_EQ(NANDMove("sub", "sub/inner"), NAND_RESULT_INVALID);

    u32 count = 0;
    // "." is refused as a name, so the current directory is read through its full path.
    ASSERT_EQ(NANDReadDir(".", nullptr, &count), NAND_RESULT_INVALID);  // "." is no name
    char current[NAND_MAX_PATH];
    ASSERT_EQ(NANDGetCurrentDir(current), NAND_RESULT_OK);
    ASSERT_EQ(NANDReadDir(current, nullptr, &count), NAND_RESULT_OK);
    EXPECT_EQ(count, 2u);
    // Room for two names of 12 characters plus a terminator each; names are packed back to back
    // with a terminator after each.
    char names[2 * 13] = {};
    u32 room = 1;  // the list takes one name: no more is written
    ASSERT_EQ(NANDReadDir(current, names, &room), NAND_RESULT_OK);
    EXPECT_EQ(room, 1u);
    EXPECT_STREQ(names, "a.bin");
    // "a.bin" and its terminator fill bytes 0..5; a zero at byte 6 shows that the second name was
    // not written.
    EXPECT_EQ(names[6], '\0');
    room = 2;
    ASSERT_EQ(NANDReadDir(current, names, &room), NAND_RESULT_OK);
    EXPECT_STREQ(names + 6, "sub");

    // A folder holding a file cannot be deleted.
    EXPECT_EQ(NANDDelete("sub"), NAND_RESULT_NOTEMPTY);
    NANDFileInfo info;
    ASSERT_EQ(NANDOpen("sub/c.bin", &info, NAND_ACCESS_READ), NAND_RESULT_OK);
    // An open file blocks its own deletion and any move of the folder that holds it.
    EXPECT_EQ(NANDDelete("sub/c.bin"), NAND_RESULT_OPENFD);
    EXPECT_EQ(NANDMove("sub", "other"), NAND_RESULT_OPENFD);
    ASSERT_EQ(NANDClose(&info), NAND_RESULT_OK);
    EXPECT_EQ(NANDDelete("sub/c.bin"), NAND_RESULT_OK);
    EXPECT_EQ(NANDDelete("sub"), NAND_RESULT_OK);
    EXPECT_EQ(NANDDelete("sub"), NAND_RESULT_NOEXISTS);
    // The home directory and the folders above it stay.
    EXPECT_EQ(NANDDelete(HOST_NAND_HOME_DIR), NAND_RESULT_ACCESS);
    EXPECT_EQ(NANDDelete("/title"), NAND_RESULT_ACCESS);
    EXPECT_EQ(NANDMove(HOST_NAND_HOME_DIR, "/elsewhere"), NAND_RESULT_ACCESS);
}

TEST_F(NANDTest, ChangingTheDirectoryMovesRelativePaths) {
    ASSERT_EQ(NANDCreateDir("Sub", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_OK);
    // "sub" finds the folder created as "Sub", and the current path keeps the stored case.
    ASSERT_EQ(NANDChangeDir("sub"), NAND_RESULT_OK);
    char current[NAND_MAX_PATH];
    ASSERT_EQ(NANDGetCurrentDir(current), NAND_RESULT_OK);
    EXPECT_EQ(std::string(current), std::string(HOST_NAND_HOME_DIR) + "/Sub");
    MakeFile("inner.bin", Bytes(2, 0));
    EXPECT_TRUE(nand.Exists("Sub/inner.bin"));
    EXPECT_EQ(NANDChangeDir("missing"), NAND_RESULT_NOEXISTS);
    // A file cannot become the current directory.
    EXPECT_EQ(NANDChangeDir("inner.bin"), NAND_RESULT_INVALID);
    ASSERT_EQ(NANDChangeDir("/"), NAND_RESULT_OK);
    ASSERT_EQ(NANDGetCurrentDir(current), NAND_RESULT_OK);
    EXPECT_STREQ(current, "/");
}

TEST_F(NANDTest, CheckAnswersEachLimitWithItsBit) {
    HostNANDSetHomeLimits(10, 5);
    // System entries in use are 4 folders plus the file below, which leaves 7 of 12; blocks used
    // are 2 of 20, which leaves 18.
    HostNANDSetSystemLimits(20, 12);  // the home directory and its three parents take 4 entries
    // One byte over a block takes 2 blocks, which leaves the home folder 8 blocks and 4 entries.
    MakeFile("one.bin", Bytes(NAND_BLOCK_SIZE + 1, 0));  // 2 blocks, 1 entry
    struct Case {
        u32 blocks;
        u32 files;
        u32 answer;
    };
    // Home bits trip above 8 blocks or 4 files and system bits above 18 blocks or 7 entries: 19
    // blocks trips both space bits, 8 files both entry bits, and 100/100 all four bits (15).
    const Case cases[] = {
        {0, 0, 0},
        {8, 4, 0},
        {9, 4, NAND_CHECK_HOME_NO_SPACE},
        {8, 5, NAND_CHECK_HOME_NO_FILES},
        {18, 4, NAND_CHECK_HOME_NO_SPACE},
        {19, 4, NAND_CHECK_HOME_NO_SPACE | NAND_CHECK_SYSTEM_NO_SPACE},
        {8, 8, NAND_CHECK_HOME_NO_FILES | NAND_CHECK_SYSTEM_NO_FILES},
        {100, 100, 15},
    };
    for (const Case& c : cases) {
        // 99 is preset so the test shows that the answer is always written.
        u32 answer = 99;
        ASSERT_EQ(NANDCheck(c.blocks, c.files, &answer), NAND_RESULT_OK);
        EXPECT_EQ(answer, c.answer) << c.blocks << " blocks, " << c.files << " files";
    }
    u32 blocks = 0;
    u32 files = 0;
    ASSERT_EQ(NANDFreeBlocks(&blocks, &files), NAND_RESULT_OK);
    EXPECT_EQ(blocks, 8u);
    EXPECT_EQ(files, 4u);
}

TEST_F(NANDTest, FileEntryLimitsRefuseNewEntries) {
    HostNANDSetHomeLimits(10, 2);
    // The file and the folder fill both home entries, so neither a new file nor a new folder fits.
    MakeFile("one.bin", {});
    ASSERT_EQ(NANDCreateDir("two", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_OK);
    EXPECT_EQ(NANDCreate("three.bin", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_MAXFILES);
    EXPECT_EQ(NANDCreateDir("three", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_MAXFILES);
    EXPECT_FALSE(nand.Exists("three.bin"));
    // Four folders plus the two home entries already use all 6 system entries.
    HostNANDSetSystemLimits(100, 6);
    EXPECT_EQ(NANDCreate("/outside.bin", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_MAXFILES);
}

TEST_F(NANDTest, SpaceRunsOutInTheMiddleOfAWrite) {
    HostNANDSetHomeLimits(2, 10);
    ASSERT_EQ(NANDCreate("big.bin", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_OK);
    NANDFileInfo info;
    ASSERT_EQ(NANDOpen("big.bin", &info, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    const std::vector<unsigned char> bytes = Bytes(3 * NAND_BLOCK_SIZE, 5);
    // What fits in the two blocks is stored; the write answers that space ran out.
    EXPECT_EQ(NANDWrite(&info, bytes.data(), static_cast<u32>(bytes.size())), NAND_RESULT_MAXBLOCKS);
    u32 length = 0;
    ASSERT_EQ(NANDGetLength(&info, &length), NAND_RESULT_OK);
    // The 3-block write stops after the 2 blocks the home limit allows.
    EXPECT_EQ(length, 2 * NAND_BLOCK_SIZE);
    // Overwriting inside the file needs no new block.
    ASSERT_EQ(NANDSeek(&info, 0, NAND_SEEK_SET), 0);
    EXPECT_EQ(NANDWrite(&info, bytes.data(), 100), 100);
    ASSERT_EQ(NANDClose(&info), NAND_RESULT_OK);

    HostNANDSetHomeLimits(100, 10);
    HostNANDRunOutOfSpaceAfter(150);
    MakeFile("small.bin", Bytes(100, 1));
    ASSERT_EQ(NANDOpen("small.bin", &info, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    ASSERT_EQ(NANDSeek(&info, 0, NAND_SEEK_END), 100);
    // The file ends at 150 bytes: the 100-byte append stops part way, and even a 1-byte write then
    // fails.
    EXPECT_EQ(NANDWrite(&info, bytes.data(), 100), NAND_RESULT_MAXBLOCKS);
    EXPECT_EQ(NANDWrite(&info, bytes.data(), 1), NAND_RESULT_MAXBLOCKS);
    ASSERT_EQ(NANDClose(&info), NAND_RESULT_OK);
    EXPECT_EQ(nand.Read("small.bin").size(), 150u);
}

TEST_F(NANDTest, APowerCutTearsItsWriteAndStopsEveryLaterCall) {
    MakeFile("old.bin", Bytes(10, 1));
    ASSERT_EQ(NANDCreate("new.bin", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_OK);
    NANDFileInfo info;
    ASSERT_EQ(NANDOpen("new.bin", &info, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    const std::vector<unsigned char> bytes = Bytes(100, 7);
    // The first call from now writes whole; the second is cut after 30 bytes.
    HostNANDCutPower(2, 30);
    EXPECT_EQ(NANDWrite(&info, bytes.data(), 100), 100);
    EXPECT_FALSE(HostNANDIsPowerOff());
    // The second write stores its first 30 bytes before failing: 100 + 30 = 130.
    EXPECT_EQ(NANDWrite(&info, bytes.data(), 100), NAND_RESULT_FATAL_ERROR);
    EXPECT_TRUE(HostNANDIsPowerOff());
    EXPECT_EQ(NANDWrite(&info, bytes.data(), 100), NAND_RESULT_FATAL_ERROR);
    EXPECT_EQ(NANDDelete("old.bin"), NAND_RESULT_FATAL_ERROR);
    // Every call after the cut fails, close included, until the reset.
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_FATAL_ERROR);
    // The restart: the files stay as the cut left them.
    HostResetNAND();
    EXPECT_FALSE(HostNANDIsPowerOff());
    EXPECT_EQ(nand.Read("new.bin").size(), 130u);
    EXPECT_EQ(nand.Read("old.bin"), Bytes(10, 1));
}

TEST_F(NANDTest, APowerCutOnAnotherCallDoesNothingOfIt) {
    MakeFile("old.bin", Bytes(10, 1));
    HostNANDCutPower(1, 5);
    // The cut is set on a delete, which writes no bytes; the delete and the move that follows both
    // fail without changing anything.
    EXPECT_EQ(NANDDelete("old.bin"), NAND_RESULT_FATAL_ERROR);
    EXPECT_EQ(NANDMove("old.bin", "moved.bin"), NAND_RESULT_FATAL_ERROR);
    HostResetNAND();
    EXPECT_EQ(nand.Read("old.bin"), Bytes(10, 1));
    // The reset sets the call counts back to zero.
    EXPECT_EQ(HostNANDGetCallCount(HOST_NAND_ANY), 0);
}

TEST_F(NANDTest, TheOpenFileLimitAnswersTooManyOpenFiles) {
    MakeFile("f.bin", Bytes(1, 0));
    // One more record than the limit, so the last open is the one refused.
    std::vector<NANDFileInfo> infos(NAND_MAX_OPEN_FILES + 1);
    for (u32 i = 0; i < NAND_MAX_OPEN_FILES; ++i) {
        ASSERT_EQ(NANDOpen("f.bin", &infos[i], NAND_ACCESS_READ), NAND_RESULT_OK);
    }
    EXPECT_EQ(NANDOpen("f.bin", &infos.back(), NAND_ACCESS_READ), NAND_RESULT_MAXFD);
    for (u32 i = 0; i < NAND_MAX_OPEN_FILES; ++i) {
        EXPECT_EQ(NANDClose(&infos[i]), NAND_RESULT_OK);
    }
}

TEST_F(NANDTest, InjectedResultsReplaceTheNthCall) {
    MakeFile("f.bin", Bytes(10, 0));
    // Injections count calls of their own kind: the 2nd read fails with ECC_CRIT and the 4th call
    // of any kind is busy.
    HostNANDInjectResult(HOST_NAND_READ, 2, NAND_RESULT_ECC_CRIT);
    HostNANDInjectResult(HOST_NAND_ANY, 4, NAND_RESULT_BUSY);
    NANDFileInfo info;
    ASSERT_EQ(NANDOpen("f.bin", &info, NAND_ACCESS_READ), NAND_RESULT_OK);  // any: 1
    unsigned char bytes[4];
    EXPECT_EQ(NANDRead(&info, bytes, 4), 4);                      // read 1, any 2
    EXPECT_EQ(NANDRead(&info, bytes, 4), NAND_RESULT_ECC_CRIT);   // read 2, any 3
    u32 position = 0;
    EXPECT_EQ(NANDTell(&info, &position), NAND_RESULT_BUSY);      // any 4
    ASSERT_EQ(NANDTell(&info, &position), NAND_RESULT_OK);
    // The failed read did not move the position; it stays at 4 from the first read.
    EXPECT_EQ(position, 4u);  // the failed read moved nothing
    EXPECT_EQ(HostNANDGetCallCount(HOST_NAND_READ), 2);

    // A failed close still releases the file.
    HostNANDInjectResult(HOST_NAND_CLOSE, 1, NAND_RESULT_CORRUPT);
    // The close reports the injected failure, yet the file is released.
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_CORRUPT);
    EXPECT_EQ(HostNANDGetOpenFileCount(), 0);
    // An injected create leaves nothing behind.
    HostNANDInjectResult(HOST_NAND_CREATE, 1, NAND_RESULT_AUTHENTICATION);
    EXPECT_EQ(NANDCreate("g.bin", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_AUTHENTICATION);
    EXPECT_FALSE(nand.Exists("g.bin"));
    // After `HostReset` the temporary root has to be selected again.
    HostReset();
    nand.Use();
    EXPECT_EQ(NANDCreate("g.bin", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_OK);
}

TEST_F(NANDTest, BannerInitialisationFillsTheSignatureAndClearsTheRest) {
    NANDBanner banner;
    // Filling with 0xAB makes any field the initialiser leaves alone visible.
    std::memset(&banner, 0xAB, sizeof(banner));
    const char16_t title[] = u"Rescue";
    char16_t longComment[40];
    for (int i = 0; i < 40; ++i) {
        longComment[i] = static_cast<char16_t>(u'a' + i % 26);
    }
    NANDInitBanner(&banner, 16, title, longComment);
    EXPECT_EQ(banner.signature, NAND_BANNER_SIGNATURE);
    EXPECT_EQ(banner.flag, 16u);
    EXPECT_EQ(banner.iconSpeed, 0u);
    EXPECT_EQ(banner.comment[0][5], u'e');
    // "Rescue" has six characters, so the terminator is at index 6.
    EXPECT_EQ(banner.comment[0][6], 0);
    // The 40-character comment keeps its first 32 characters.
    EXPECT_EQ(banner.comment[1][31], longComment[31]);  // cut at 32 characters
    EXPECT_EQ(banner.bannerTexture[100], 0);
    EXPECT_EQ(banner.iconTexture[7][NAND_BANNER_ICON_SIZE - 1], 0);
}
