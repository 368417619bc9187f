/*
 * Tests NandFile, the read-write file over console NAND storage, and NandFileSystem against a host
 * NAND library that counts calls and can inject a result code into the next call of one kind. Each
 * test opens the fixture's ten-byte "ten.bin" and may inject a failure. It then checks the
 * wrapper's return value, GetLastResult, the message shown and whether the game was stopped.
 * Table-driven tests call Restart() at the top of each case, so that case's Died() and Shown()
 * checks start afresh. Damaged data and failed authentication come back to the caller, while every
 * other failing code shows a message and ends the game.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Console/Host/NANDHost.h"
#include "Console/NAND.h"
#include "Library/File/wii/NandFile.h"
#include "Library/File/wii/NandFileSystem.h"
#include "NandTest.h"

namespace {

// Fixture that adds the shared ten-digit file on top of NandTest's setup.
class NandFileTest : public NandTest {
protected:
    void SetUp() override {
        NandTest::SetUp();
        // Written after the base setup so every test starts with it, and tests that must not alter
        // it compare it back to Ten() at the end.
        nand.Write("ten.bin", Ten());
    }

    static std::vector<unsigned char> Ten() {
        return {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    }
};

}  // namespace

TEST_F(NandFileTest, TheModeChoosesTheAccess) {
    struct Case {
        const char* mode;
        bool opens;
        bool reads;
        bool writes;
    };
    // "r" and "rb" are read-only, "w" and "wb" write-only, "rw" both, and "a" and the empty mode
    // are refused outright.
    const Case cases[] = {
        {"r", true, true, false},  {"rb", true, true, false},  {"w", true, false, true},
        {"wb", true, false, true}, {"rw", true, true, true},   {"a", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        Restart();
        NandFile file;
        ASSERT_EQ(file.Open("ten.bin", c.mode), c.opens) << c.mode;
        EXPECT_EQ(file.IsValid(), c.opens) << c.mode;
        if (!c.opens) {
            // A refused mode is rejected before the host open is ever called.
            EXPECT_EQ(HostNANDGetCallCount(HOST_NAND_OPEN), 0) << c.mode;
            continue;
        }
        // The access the library was asked for refuses the other direction, which ends the game.
        char byte = 0;
        file.Read(&byte, 1);
        EXPECT_EQ(Died(), !c.reads) << c.mode;
        // The read in the wrong direction may have stopped the game, so the write is checked after
        // a fresh Restart with a new file.
        Restart();
        NandFile again;
        ASSERT_TRUE(again.Open("ten.bin", c.mode));
        // A refused write reports zero bytes moved.
        EXPECT_EQ(again.Write("x", 1), c.writes ? 1u : 0u) << c.mode;
        EXPECT_EQ(Died(), !c.writes) << c.mode;
    }
    NandFile file;
    // An empty path, a null path and a null mode each fail.
    EXPECT_FALSE(file.Open("", "r"));
    EXPECT_FALSE(file.Open(nullptr, "r"));
    EXPECT_FALSE(file.Open("ten.bin", nullptr));
}

TEST_F(NandFileTest, AFailedOpenIsNoOpenFile) {
    NandFile file;
    EXPECT_FALSE(file.Open("missing.bin", "r"));
    EXPECT_FALSE(file.IsValid());
    // A missing file records NAND_RESULT_NOEXISTS and shows WIIMSG_NAND_12.
    EXPECT_EQ(file.GetLastResult(), NAND_RESULT_NOEXISTS);
    EXPECT_EQ(Shown(), WIIMSG_NAND_12);
    // Nothing reaches the library through the handle that was never opened.
    const int callsBefore = HostNANDGetCallCount(HOST_NAND_ANY);
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    EXPECT_EQ(file.Write(buffer, 4), 0u);
    EXPECT_EQ(file.Length(), 0u);
    EXPECT_EQ(file.Tell(), 0u);
    // Closing a file that never opened still reports success.
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(HostNANDGetCallCount(HOST_NAND_ANY), callsBefore);
}

// Trace: read 4 leaves position 4, back two gives 2, end minus three gives 7, an unknown origin
// plus one gives 8, "AB" overwrites bytes 8 and 9, and "C" appends an eleventh byte.
TEST_F(NandFileTest, ReadsWritesAndSeeksMoveThroughTheFile) {
    NandFile file;
    ASSERT_TRUE(file.Open("ten.bin", "rw"));
    EXPECT_EQ(file.Length(), 10u);
    EXPECT_EQ(file.GetAlignment(), 1u);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    // After a read, the last result holds the byte count rather than zero.
    EXPECT_EQ(file.GetLastResult(), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // The offset is unsigned, so -2 wraps and acts as a step backwards.
    file.Seek(static_cast<unsigned int>(-2), 1);  // two back from the current position
    EXPECT_EQ(file.Tell(), 2u);
    file.Seek(static_cast<unsigned int>(-3), 2);  // three back from the end
    EXPECT_EQ(file.Tell(), 7u);
    file.Seek(1, 5);  // an unknown origin counts from the current position
    EXPECT_EQ(file.Tell(), 8u);
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(file.Write("AB", 2), 2u);
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.Write("C", 1), 1u);  // a write at the end grows the file
    EXPECT_EQ(file.Length(), 11u);
    file.Seek(0, 0);
    // Asking for 16 bytes returns only the 11 the file holds.
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 11u);
    EXPECT_EQ(std::string(buffer, 11), "01234567ABC");
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsValid());
    EXPECT_FALSE(Died());
    // Close leaves no handle open in the host library.
    EXPECT_EQ(HostNANDGetOpenFileCount(), 0);
}

// Leaving scope closes the file, and the destructor's close goes through the same result check as
// any other call.
TEST_F(NandFileTest, TheDestructorClosesAndChecksTheClose) {
    {
        NandFile file;
        ASSERT_TRUE(file.Open("ten.bin", "r"));
        EXPECT_EQ(HostNANDGetOpenFileCount(), 1);
    }
    EXPECT_EQ(HostNANDGetOpenFileCount(), 0);
    EXPECT_FALSE(Died());
    {
        NandFile file;
        ASSERT_TRUE(file.Open("ten.bin", "r"));
        // The injected corruption hits the destructor's close, which then shows WIIMSG_NAND_08 and
        // stops the game.
        HostNANDInjectResult(HOST_NAND_CLOSE, 1, NAND_RESULT_CORRUPT);
    }
    EXPECT_EQ(Shown(), WIIMSG_NAND_08);
    EXPECT_TRUE(Died());
}

// ECC_CRIT and AUTHENTICATION on a read or a write move no bytes and keep the code, but show
// nothing and leave the file open and closable.
TEST_F(NandFileTest, DamagedDataAndFailedAuthenticationReachTheCaller) {
    const s32 codes[] = {NAND_RESULT_ECC_CRIT, NAND_RESULT_AUTHENTICATION};
    const HostNANDCall calls[] = {HOST_NAND_READ, HOST_NAND_WRITE};
    for (s32 code : codes) {
        for (HostNANDCall call : calls) {
            Restart();
            NandFile file;
            ASSERT_TRUE(file.Open("ten.bin", "rw"));
            HostNANDInjectResult(call, 1, code);
            char buffer[4] = {};
            const unsigned int moved = call == HOST_NAND_READ ? file.Read(buffer, 4) : file.Write(buffer, 4);
            EXPECT_EQ(moved, 0u) << code;
            EXPECT_EQ(file.GetLastResult(), code);
            EXPECT_FALSE(Died()) << code;
            EXPECT_EQ(Shown(), WIIMSG_END);
            EXPECT_TRUE(file.IsValid());
            EXPECT_TRUE(file.Close());
        }
    }
    // The failed writes left the stored bytes unchanged.
    EXPECT_EQ(nand.Read("ten.bin"), Ten());
}

// Each code injected into the open maps to its message, and four codes also write a report line
// before the fatal stop.
TEST_F(NandFileTest, EachResultCodeEndsOnItsMessage) {
    struct Case {
        s32 code;
        WiiMessage message;
        const char* report;  // the line written first, empty when there is none
    };
    const Case cases[] = {
        {NAND_RESULT_ACCESS, WIIMSG_NAND_12, ""},
        {NAND_RESULT_ALLOC_FAILED, WIIMSG_NAND_11, "ERROR: Abnormal NAND error (-2), report this to Nintendo\n"},
        {NAND_RESULT_BUSY, WIIMSG_NAND_11, "ERROR: Abnormal NAND error (-3), report this to Nintendo\n"},
        {NAND_RESULT_CORRUPT, WIIMSG_NAND_08, "ERROR: Corrupted NAND memory (-4)\n"},
        {NAND_RESULT_ECC_CRIT, WIIMSG_NAND_12, ""},
        {NAND_RESULT_EXISTS, WIIMSG_NAND_12, ""},
        {NAND_RESULT_INVALID, WIIMSG_NAND_12, ""},
        {NAND_RESULT_MAXBLOCKS, WIIMSG_NAND_12, ""},
        {NAND_RESULT_MAXFD, WIIMSG_NAND_12, ""},
        {NAND_RESULT_MAXFILES, WIIMSG_NAND_12, ""},
        {NAND_RESULT_NOEXISTS, WIIMSG_NAND_12, ""},
        {NAND_RESULT_NOTEMPTY, WIIMSG_NAND_12, ""},
        {NAND_RESULT_OPENFD, WIIMSG_NAND_12, ""},
        {NAND_RESULT_AUTHENTICATION, WIIMSG_NAND_12, ""},
        {NAND_RESULT_MAXDEPTH, WIIMSG_NAND_12, ""},
        {NAND_RESULT_UNKNOWN, WIIMSG_NAND_12, "ERROR: Unknown NAND error (-64), report this to Nintendo\n"},
        {NAND_RESULT_FATAL_ERROR, WIIMSG_NAND_12, ""},
    };
    for (const Case& c : cases) {
        Restart();
        HostNANDInjectResult(HOST_NAND_OPEN, 1, c.code);
        NandFile file;
        EXPECT_FALSE(file.Open("ten.bin", "r")) << c.code;
        EXPECT_FALSE(file.IsValid());
        EXPECT_EQ(Shown(), c.message) << c.code;
        EXPECT_TRUE(Died()) << c.code;
        // The line of the file layer, then the console's fatal stop.
        const std::string reports = Reports();
        // The expected line's length marks where "OSFatal " must begin; with an empty report it
        // must begin at offset zero.
        const size_t length = std::string(c.report).size();
        EXPECT_EQ(reports.substr(0, length), c.report) << c.code;
        EXPECT_EQ(reports.compare(length, 8, "OSFatal "), 0) << c.code;
    }
    // Success and counts pass.
    Restart();
    // Zero and positive values, such as byte counts, pass the check without a message or a stop.
    NandFile::CheckResult(0);
    NandFile::CheckResult(12345);
    EXPECT_FALSE(Died());
    EXPECT_EQ(Shown(), WIIMSG_END);
}

// Each file call with an injected corruption returns zero or false, records the code, shows
// WIIMSG_NAND_08 and stops the game.
TEST_F(NandFileTest, EveryCallOfAFileGoesThroughTheCheck) {
    const HostNANDCall calls[] = {HOST_NAND_CLOSE, HOST_NAND_READ, HOST_NAND_WRITE, HOST_NAND_SEEK, HOST_NAND_TELL,
                                  HOST_NAND_GET_LENGTH};
    for (HostNANDCall call : calls) {
        Restart();
        NandFile file;
        ASSERT_TRUE(file.Open("ten.bin", "rw"));
        HostNANDInjectResult(call, 1, NAND_RESULT_CORRUPT);
        char buffer[4] = {};
        switch (call) {
            case HOST_NAND_CLOSE: EXPECT_FALSE(file.Close()); break;
            case HOST_NAND_READ: EXPECT_EQ(file.Read(buffer, 4), 0u); break;
            case HOST_NAND_WRITE: EXPECT_EQ(file.Write(buffer, 4), 0u); break;
            // Seek returns nothing, so only its recorded result and the stop are checked.
            case HOST_NAND_SEEK: file.Seek(2, 0); break;
            case HOST_NAND_TELL: EXPECT_EQ(file.Tell(), 0u); break;
            default: EXPECT_EQ(file.Length(), 0u); break;
        }
        EXPECT_EQ(file.GetLastResult(), NAND_RESULT_CORRUPT) << call;
        EXPECT_EQ(Shown(), WIIMSG_NAND_08) << call;
        EXPECT_TRUE(Died()) << call;
    }
    EXPECT_EQ(nand.Read("ten.bin"), Ten());
}

// Each file-system call with an injected BUSY shows WIIMSG_NAND_11 and stops the game, and the
// calls that fill outputs clear them.
TEST_F(NandFileTest, EveryCallOfTheFileSystemGoesThroughTheCheck) {
    // Creates the directory "sub" that ChangeDirectory, IsDirectory and the directory read target.
    nand.Write("sub/a.bin", Ten());
    const std::vector<std::pair<HostNANDCall, std::function<void(NandFileSystem*)>>> calls = {
        {HOST_NAND_CREATE, [](NandFileSystem* fs) { fs->CreateFile("new.bin", NandFileSystem::PERMISSION_OWNER_RW, 0); }},
        {HOST_NAND_CREATE_DIR,
         [](NandFileSystem* fs) { fs->CreateDirectory("dir", NandFileSystem::PERMISSION_OWNER_RW, 0); }},
        {HOST_NAND_CHANGE_DIR, [](NandFileSystem* fs) { fs->ChangeDirectory("sub"); }},
        {HOST_NAND_GET_CURRENT_DIR,
         [](NandFileSystem* fs) {
             // Pre-filled so the test sees the failure empty the path.
             char path[NAND_MAX_PATH] = "x";
             EXPECT_FALSE(fs->GetCurrentDirectory(path));
             EXPECT_STREQ(path, "");
         }},
        {HOST_NAND_GET_HOME_DIR,
         [](NandFileSystem* fs) {
             char path[NAND_MAX_PATH];
             EXPECT_FALSE(fs->GetHomeDirectory(path));
         }},
        {HOST_NAND_DELETE, [](NandFileSystem* fs) { fs->Delete("ten.bin"); }},
        {HOST_NAND_MOVE, [](NandFileSystem* fs) { fs->Move("ten.bin", "eleven.bin"); }},
        {HOST_NAND_GET_TYPE, [](NandFileSystem* fs) { EXPECT_FALSE(fs->IsDirectory("sub")); }},
        {HOST_NAND_GET_STATUS, [](NandFileSystem* fs) { EXPECT_FALSE(fs->FileExists("ten.bin")); }},
        {HOST_NAND_READ_DIR, [](NandFileSystem* fs) { EXPECT_EQ(fs->GetReadDirectoryBufferSize("sub"), 0u); }},
        {HOST_NAND_FREE_BLOCKS,
         [](NandFileSystem* fs) {
             // Both counts start at one to prove the failure zeroes them.
             uint32_t blocks = 1;
             uint32_t files = 1;
             EXPECT_FALSE(fs->GetFreeBlocks(blocks, files));
             EXPECT_EQ(blocks + files, 0u);
         }},
        // A failed check fits nothing.
        {HOST_NAND_CHECK, [](NandFileSystem* fs) { EXPECT_EQ(fs->CheckFreeBlocks(1, 1), 15u); }},
    };
    for (const auto& [call, run] : calls) {
        Restart();
        HostNANDInjectResult(call, 1, NAND_RESULT_BUSY);
        // The singleton is re-initialised after each Restart before the scripted call runs.
        NandFileSystem* fs = NandFileSystem::Instance();
        fs->Init();
        run(fs);
        EXPECT_EQ(fs->GetLastResult(), NAND_RESULT_BUSY) << call;
        EXPECT_EQ(Shown(), WIIMSG_NAND_11) << call;
        EXPECT_TRUE(Died()) << call;
        // The failed Delete and Move leave "ten.bin" in place and create no "eleven.bin".
        EXPECT_TRUE(nand.Exists("ten.bin")) << call;
        EXPECT_FALSE(nand.Exists("eleven.bin")) << call;
    }
}
