/*
 * Tests the disc file system through a DiscTest fixture. It covers shortcut expansion in
 * DecodePath and EncodePath, and how Open chooses a memory, buffered or plain disc file by size
 * and mode. It also covers refusals for writing, for absent files and for paths that climb out,
 * reading into a caller's buffer, drive conditions shown on the error screen, and the debug log
 * file. Each test writes files onto the fixture's disc, opens them through Files(), and checks the
 * file's kind, contents, reports and host counters. Files go back through FileSystem::Close so
 * that the count of open disc files can return to zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Console/DVD.h"
#include "Console/Host/DVDHost.h"
#include "Console/Host/Host.h"
#include "DiscTest.h"
#include "Library/Debug/Debug.h"
#include "Library/File/BufferedFile.h"
#include "Library/File/FilePreloader.h"
#include "Library/File/MemFile.h"
#include "Library/File/wii/StdFile.h"
#include "Library/Platform/wii/ErrorScreen.h"
#include "tools/writers/PackageWriter.h"

namespace {

class FileSystemTest : public DiscTest {
protected:
    // Builds a repeatable letter text where character i is 'A' plus (31i + i/251) mod 26, so i=0
    // gives 'A' and i=1 gives 'F'; the i/251 term keeps it from repeating every 26 characters.
    static std::string Pattern(size_t length) {
        std::string text(length, '\0');
        for (size_t i = 0; i < length; ++i) {
            text[i] = static_cast<char>('A' + (i * 31 + i / 251) % 26);
        }
        return text;
    }
};

struct DecodeCase {
    const char* path;
    const char* decoded;
};

}  // namespace

TEST_F(FileSystemTest, DecodePathExpandsShortcutsAndNormalisesDelimiters) {
    FileSystem* files = Files();
    files->SetShortcut("<PP>", "data/wii");
    files->SetShortcut("<TP>", "Textures");
    files->SetShortcut("<CP>", "data/common");
    files->SetShortcut("<LP>", "data/common/levels/beach");
    // From these cases, shortcut keys match without regard to case while the rest of the path
    // keeps its case. Runs of slashes and backslashes collapse to one forward slash, only the
    // first occurrence of a key expands, and several keys in one path each expand.
    const DecodeCase cases[] = {
        {"<CP>\\settings\\Global.txt", "data/common/settings/Global.txt"},
        {"<cp>\\Settings\\GLOBAL.txt", "data/common/Settings/GLOBAL.txt"},
        {"a\\\\b///c", "a/b/c"},
        {"<CP>/x/<CP>/y", "data/common/x/<CP>/y"},  // only the first occurrence
        {"<PP>\\<TP>\\sky.wii", "data/wii/Textures/sky.wii"},
        {"<LP>\\level.txt", "data/common/levels/beach/level.txt"},
        {"plain/path.txt", "plain/path.txt"},
        {"", ""},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_STREQ(files->DecodePath(c.path).CStr(), c.decoded) << c.path;
    }
    // Values are kept with backslashes.
    EXPECT_EQ(files->GetShortcuts()[0].second, "data\\wii");
}

TEST_F(FileSystemTest, ShortcutsExpandInListOrderAndTheFirstPairWins) {
    FileSystem* files = Files();
    // A replacement holding a later shortcut is expanded by it; an earlier one is not.
    files->SetShortcut("<LP>", "<CP>\\levels\\island");
    files->SetShortcut("<CP>", "data/common");
    files->SetShortcut("<XP>", "<LP>");
    // Trace: <LP> becomes "<CP>\levels\island", and the later <CP> entry then expands the <CP>
    // inside it; <XP>'s value is met only after the <LP> entry has been passed, so it stays.
    EXPECT_STREQ(files->DecodePath("<LP>\\a.txt").CStr(), "data/common/levels/island/a.txt");
    EXPECT_STREQ(files->DecodePath("<XP>\\a.txt").CStr(), "<LP>/a.txt");

    // A key already listed keeps its first value, so "second" is ignored.
    files->SetShortcut("<LP>", "second");
    EXPECT_STREQ(files->DecodePath("<LP>").CStr(), "data/common/levels/island");
    files->RemoveShortcut("<LP>");
    files->RemoveShortcut("<lp>");  // case-sensitive: nothing more
    // Two entries remain, <CP> and <XP>; removal matched only the exact-case key, although
    // decoding ignores case.
    EXPECT_EQ(files->GetShortcuts().size(), 2u);
    files->SetShortcut("<LP>", "second");
    EXPECT_STREQ(files->DecodePath("<LP>/b").CStr(), "second/b");
}

TEST_F(FileSystemTest, EncodePathPutsShortcutsBack) {
    FileSystem* files = Files();
    files->SetShortcut("<CP>", "data/common");
    // A decoded value is matched without regard to case and put back as its key, repeated
    // backslashes collapse, and the result uses backslashes; a path with no match only has its
    // delimiters collapsed.
    EXPECT_STREQ(files->EncodePath("DATA\\COMMON\\\\\\textures\\a.tga").CStr(), "<CP>\\textures\\a.tga");
    EXPECT_STREQ(files->EncodePath("other\\\\x").CStr(), "other\\x");
}

TEST_F(FileSystemTest, SmallFilesComeBackInMemoryAndLargeOnesBuffered) {
    // One file exactly at MEMFILE_LIMIT and one a byte over mark the size boundary between memory
    // and buffered files.
    const std::string limit = Pattern(FileSystem::MEMFILE_LIMIT);
    const std::string larger = Pattern(FileSystem::MEMFILE_LIMIT + 1);
    disc.Write("limit.bin", limit);
    disc.Write("larger.bin", larger);
    // OPEN_STANDARD picks the kind by size, and OPEN_MEMFILE loads even the larger file into
    // memory. OPEN_NODATAFILE buffers the larger one and finds it under a differently cased name,
    // while OPEN_DIRECT returns the plain StdFile.
    struct Case {
        const char* path;
        FileSystem::OPENMODE mode;
        bool memory;
        bool buffered;
        const std::string* contents;
    } cases[] = {
        {"limit.bin", FileSystem::OPEN_STANDARD, true, false, &limit},
        {"larger.bin", FileSystem::OPEN_STANDARD, false, true, &larger},
        {"limit.bin", FileSystem::OPEN_MEMFILE, true, false, &limit},
        {"larger.bin", FileSystem::OPEN_MEMFILE, true, false, &larger},
        {"Larger.BIN", FileSystem::OPEN_NODATAFILE, false, true, &larger},
        {"limit.bin", FileSystem::OPEN_DIRECT, false, false, &limit},
    };
    for (const Case& c : cases) {
        File* file = Files()->Open(c.path, "rb", c.mode);
        ASSERT_NE(file, nullptr) << c.path;
        EXPECT_EQ(dynamic_cast<MemFile*>(file) != nullptr, c.memory) << c.path << " " << c.mode;
        EXPECT_EQ(dynamic_cast<BufferedFile*>(file) != nullptr, c.buffered) << c.path << " " << c.mode;
        if (!c.memory && !c.buffered) {
            EXPECT_NE(dynamic_cast<StdFile*>(file), nullptr);
        }
        EXPECT_EQ(file->Length(), c.contents->size());
        EXPECT_EQ(ReadAll(file), *c.contents) << c.path << " " << c.mode;
        FileSystem::Close(file);
    }
    // Zero open disc files shows that every Close released its disc handle.
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);
}

TEST_F(FileSystemTest, AMemoryFileIsOneAlignedTransferWithRoomForATerminator) {
    disc.Write("common/config.xml", "<Common/>");
    // The count is taken before opening so that exactly one read for the whole file can be
    // checked.
    const int transfers = HostDVDGetTransferCount();
    File* file = Files()->OpenReadAscii("common/config.xml", FileSystem::OPEN_STANDARD);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(HostDVDGetTransferCount() - transfers, 1);
    EXPECT_TRUE(Contains(Reports(), "Create common/config.xml: "));
    MemFile* memFile = dynamic_cast<MemFile*>(file);
    ASSERT_NE(memFile, nullptr);
    // At least one byte beyond the data is left free, room for a terminator after ASCII text.
    EXPECT_GE(memFile->GetSpareBytes(), 1);
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);  // the disc file is closed at once
    FileSystem::Close(file);
}

TEST_F(FileSystemTest, OpensForWritingFailWithoutConsultingAnything) {
    disc.Write("save.txt", "on disc");
    disc.Write("Settings.dat", PackageWriter().Add("save.txt", "in package").Build());
    Files()->AddDataFile("Settings.dat", FileSystem::LOAD_DATAFILE_NORMAL);
    // Discards what adding the data file reported, so the empty check below sees only the write
    // opens.
    Reports();
    // Any mode without 'r' is refused before the disc, the data file or a preloader is consulted.
    for (const char* mode : {"w", "wb", "a"}) {
        EXPECT_EQ(Files()->Open("save.txt", mode, FileSystem::OPEN_STANDARD), nullptr) << mode;
    }
    EXPECT_EQ(Files()->OpenWrite("save.txt", FileSystem::OPEN_STANDARD), nullptr);
    EXPECT_EQ(Files()->OpenWriteAscii("save.txt", FileSystem::OPEN_STANDARD), nullptr);
    EXPECT_EQ(Reports(), "");
    EXPECT_FALSE(FilePreloader::HasInstance());
    // A mode with 'r' and 'w' is the disc file itself, which writes nothing.
    File* file = Files()->Open("save.txt", "rw", FileSystem::OPEN_STANDARD);
    ASSERT_NE(dynamic_cast<StdFile*>(file), nullptr);
    // Writing through the read-write disc file transfers nothing.
    EXPECT_EQ(file->Write("x", 1), 0u);
    FileSystem::Close(file);
}

TEST_F(FileSystemTest, MissingFilesFailQuietly) {
    EXPECT_EQ(Files()->Open("nothing.txt", "rb", FileSystem::OPEN_STANDARD), nullptr);
    EXPECT_EQ(Files()->Open(nullptr, "rb", FileSystem::OPEN_STANDARD), nullptr);
    EXPECT_EQ(Reports(), "");
    EXPECT_FALSE(Files()->FileExists("nothing.txt"));
    EXPECT_EQ(Files()->FileLength("nothing.txt"), 0);
    // Unlike FileExists, FileLength reports a warning for an absent file and returns 0.
    EXPECT_EQ(Reports(), "***WARNING: FileUtil::FileLength: file not found: nothing.txt\n\n");
    disc.Write("dir/Some.txt", "12345");
    // Lookup ignores case and accepts backslashes.
    EXPECT_TRUE(Files()->FileExists("DIR\\some.txt"));
    EXPECT_EQ(Files()->FileLength("dir/some.txt"), 5);
    FileSystem::Close(nullptr);
}

TEST_F(FileSystemTest, PathsCannotLeaveTheDisc) {
    disc.Write("inside.txt", "x");
    // A parent step, a leading slash or backslash, or a relative path climbing above the root is
    // refused by Open and FileExists alike, though inside.txt exists.
    for (const char* path : {"../inside.txt", "/inside.txt", "\\inside.txt", "a/../../inside.txt"}) {
        EXPECT_EQ(Files()->Open(path, "rb", FileSystem::OPEN_STANDARD), nullptr) << path;
        EXPECT_FALSE(Files()->FileExists(path)) << path;
    }
}

TEST_F(FileSystemTest, MemoryFilesOwnTheirData) {
    // Allocated with new[] and handed to the memory file, which owns it from here.
    unsigned char* data = new unsigned char[4]{'a', 'b', 'c', 'd'};
    File* file = Files()->OpenMemoryFile(data, 4);
    EXPECT_EQ(ReadAll(file), "abcd");
    FileSystem::Close(file);  // frees the data (checked by the address sanitizer)
}

TEST_F(FileSystemTest, OpenToMemoryFillsTheCallersBuffer) {
    disc.Write("twelve.txt", "twelve bytes");
    disc.Write("Pack.dat", PackageWriter().Add("packed.txt", "packed text", true).Build());
    Files()->AddDataFile("Pack.dat", FileSystem::LOAD_DATAFILE_NORMAL);
    Reports();
    char buffer[64];
    File* file = Files()->OpenToMemory("twelve.txt", buffer, sizeof(buffer));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "twelve bytes");
    FileSystem::Close(file);

    // A member is copied as stored.
    unsigned int stored = 0;
    unsigned int uncompressed = 0;
    // The member was added compressed; IsCompressed gives its stored size and the 11 uncompressed
    // bytes.
    ASSERT_TRUE(Files()->IsCompressed("packed.txt", stored, uncompressed));
    EXPECT_EQ(uncompressed, 11u);
    file = Files()->OpenToMemory("packed.txt", buffer, sizeof(buffer));
    ASSERT_NE(file, nullptr);
    // The buffer gets the stored bytes, so the length equals the stored size rather than 11.
    EXPECT_EQ(file->Length(), stored);
    EXPECT_TRUE(Contains(Reports(), "+++ FileSystem::OpenToMemory found packed.txt in datafile\n"));
    FileSystem::Close(file);

    // An 11-byte buffer is one short of the 12-byte file, so the open fails with an error report.
    EXPECT_EQ(Files()->OpenToMemory("twelve.txt", buffer, 11), nullptr);
    EXPECT_TRUE(Contains(Reports(), "***ERROR: FileSystem::OpenToMemory: twelve.txt (12 bytes) does not fit"));
    EXPECT_EQ(Files()->OpenToMemory("absent.txt", buffer, sizeof(buffer)), nullptr);
    EXPECT_TRUE(Contains(Reports(), "***ERROR: FileSystem::OpenToMemory couldn't find file absent.txt\n"));
    EXPECT_FALSE(Files()->IsCompressed("twelve.txt", stored, uncompressed));
}

TEST_F(FileSystemTest, DriveConditionsSurfaceThroughOpenAndRecover) {
    disc.Write("data.txt", "recovered");
    // The drive is scripted to report a wrong disc. The open still returns the text,
    // WIIMSG_DISC_02 is shown for three frames, and the host is not ended.
    HostDVDScriptDriveState(DVD_STATE_WRONG_DISK, 3);
    EXPECT_EQ(OpenAndRead("data.txt"), "recovered");
    EXPECT_EQ(ErrorScreen::Instance()->GetLastMessage(), WIIMSG_DISC_02);
    EXPECT_EQ(ErrorScreen::Instance()->GetFramesShown(), 3);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
}

TEST_F(FileSystemTest, TheLogFileGoesThroughTheFileSystem) {
    Debug* debug = Debug::Instance();
    // The disc cannot be written: no log file is made and nothing is logged to one.
    EXPECT_FALSE(debug->CreateLogFile("log.txt"));
    // The name is kept even though the file could not be created.
    EXPECT_EQ(debug->logFilename, "log.txt");
    Warning("logged %d", 1);
    EXPECT_EQ(Reports(), "***WARNING: logged 1\n");
    EXPECT_FALSE(std::filesystem::exists(disc.HostPath("log.txt")));
}
