/*
 * Drives FilePreloader through FileSystem. Preload, or an OPEN_PRELOAD open, announces a file. Its
 * read starts while the preloaded total stays below MAX_PRELOADED_SIZE; otherwise the name waits
 * in a ring of QUEUE_SIZE entries. A later standard open fetches the bytes as a MemFile and
 * removes the entry. Reads are given latency so entries stay in flight between calls, and the
 * tests cover plain files, stream and memory package members, duplicates, the queue, clearing,
 * failures, drive errors and the release order of the two singletons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console/DVD.h"
#include "Console/Host/DVDHost.h"
#include "DiscTest.h"
#include "Library/File/FilePreloader.h"
#include "Library/File/MemFile.h"
#include "Library/Platform/wii/ErrorScreen.h"
#include "tools/writers/PackageWriter.h"

namespace {

class FilePreloaderTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        // Reads stay in flight for a few polls, so queued and started states can be seen.
        HostDVDSetReadLatency(3);
    }

    static FilePreloader* Preloader() { return FilePreloader::Instance(); }

    // Same scheme as the package tests' filler with other constants: character i is seed plus
    // (i*11 + i/7) % 19, so for i = 7 it is seed plus 78 % 19, which is seed + 2.
    static std::string Text(size_t length, char seed) {
        std::string text(length, '\0');
        for (size_t i = 0; i < length; ++i) {
            text[i] = static_cast<char>(seed + (i * 11 + i / 7) % 19);
        }
        return text;
    }
};

}  // namespace

TEST_F(FilePreloaderTest, AnnouncedFilesArriveThroughThePreloader) {
    const std::string text = Text(3000, 'a');
    disc.Write("common/a.txt", text);
    Files()->SetShortcut("<CP>", "common");
    // An OPEN_PRELOAD open returns no file; it only announces the file to the preloader.
    EXPECT_EQ(Files()->Open("<CP>\\a.txt", "rb", FileSystem::OPEN_PRELOAD), nullptr);
    // Announced under its shortcut, started under its decoded path.
    EXPECT_TRUE(Preloader()->Contains("common/a.txt"));
    EXPECT_EQ(Preloader()->GetEntryCount(), 1);
    // The preloaded size already counts all 3000 bytes of the started read.
    EXPECT_EQ(Preloader()->GetPreloadedSize(), 3000);
    const int transfers = HostDVDGetTransferCount();
    File* file = Files()->Open("<CP>/a.txt", "rb", FileSystem::OPEN_STANDARD);
    ASSERT_NE(dynamic_cast<MemFile*>(file), nullptr);
    EXPECT_EQ(HostDVDGetTransferCount() - transfers, 1);  // the read started earlier
    EXPECT_EQ(ReadAll(file), text);
    FileSystem::Close(file);
    // The fetch removes the entry, frees its share of the preloaded size and closes the disc file.
    EXPECT_EQ(Preloader()->GetEntryCount(), 0);
    EXPECT_EQ(Preloader()->GetPreloadedSize(), 0);
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);
    // Once fetched it is gone from the preloader: the next open goes to the disc.
    EXPECT_FALSE(Preloader()->Contains("common/a.txt"));
    EXPECT_EQ(OpenAndRead("common/a.txt"), text);
}

TEST_F(FilePreloaderTest, MembersOfStreamPackagesAreReadAheadAndUncompressedOnFetch) {
    const std::string packed = Text(40000, 'p');
    disc.Write("p.dat", PackageWriter().Add("plain.txt", "plain").Add("packed.txt", packed, true).Build());
    Files()->AddDataFile("p.dat", FileSystem::LOAD_DATAFILE_NORMAL);
    Files()->Preload("packed.txt", "rb");
    Files()->Preload("plain.txt", "rb");  // waits for the package file's read in flight
    // Both members get started entries, and nothing waits in the queue.
    EXPECT_EQ(Preloader()->GetEntryCount(), 2);
    EXPECT_EQ(Preloader()->GetQueueFilled(), 0);
    // The compressed member is inflated only at fetch time and comes back whole.
    EXPECT_EQ(OpenAndRead("packed.txt"), packed);
    EXPECT_EQ(OpenAndRead("plain.txt"), "plain");
    EXPECT_EQ(Preloader()->GetPreloadedSize(), 0);
    EXPECT_EQ(HostDVDGetOpenFileCount(), 1);  // the package's own file stays open
}

TEST_F(FilePreloaderTest, MembersOfMemoryPackagesNeedNoReadAhead) {
    disc.Write("m.dat", PackageWriter().Add("m.txt", "in memory").Build());
    Files()->AddDataFile("m.dat", FileSystem::LOAD_DATAFILE_MEM2);
    Files()->Preload("m.txt", "rb");
    // Members of a memory package are already in memory, so the announcement adds no entry and the
    // later open needs no transfer.
    EXPECT_FALSE(Preloader()->Contains("m.txt"));
    EXPECT_EQ(Preloader()->GetEntryCount(), 0);
    const int transfers = HostDVDGetTransferCount();
    EXPECT_EQ(OpenAndRead("m.txt"), "in memory");
    EXPECT_EQ(HostDVDGetTransferCount(), transfers);
}

TEST_F(FilePreloaderTest, TwoAnnouncementsGiveTwoIndependentFiles) {
    disc.Write("twice.txt", "twice");
    Files()->Preload("twice.txt", "rb");
    // The second announcement of the same name adds no entry.
    Files()->Preload("twice.txt", "rb");
    EXPECT_EQ(Preloader()->GetEntryCount(), 1);
    EXPECT_EQ(HostDVDGetOpenFileCount(), 1);  // the second open of the disc file was closed at once
    File* first = Files()->OpenRead("twice.txt", FileSystem::OPEN_STANDARD);
    EXPECT_EQ(Preloader()->GetEntryCount(), 1);  // the first open got a copy
    File* second = Files()->OpenRead("twice.txt", FileSystem::OPEN_STANDARD);
    EXPECT_EQ(Preloader()->GetEntryCount(), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The two files own separate buffers, so the write into the first leaves the second's text
    // intact.
    EXPECT_NE(static_cast<MemFile*>(first)->GetBuffer(), static_cast<MemFile*>(second)->GetBuffer());
    first->Write("T", 1);
    EXPECT_EQ(ReadAll(second), "twice");
    FileSystem::Close(first);
    FileSystem::Close(second);
}

TEST_F(FilePreloaderTest, ReadsStartOnlyBelowAMegabyteAhead) {
    // A file of exactly MAX_PRELOADED_SIZE bytes uses up the whole budget, so small.txt can only
    // be queued, yet Contains still reports it.
    disc.Write("big.bin", Text(FilePreloader::MAX_PRELOADED_SIZE, 'b'));
    disc.Write("small.txt", "small");
    Files()->Preload("big.bin", "rb");
    Files()->Preload("small.txt", "rb");
    EXPECT_EQ(Preloader()->GetEntryCount(), 1);
    EXPECT_EQ(Preloader()->GetQueueFilled(), 1);
    EXPECT_TRUE(Preloader()->Contains("small.txt"));
    File* big = Files()->OpenRead("big.bin", FileSystem::OPEN_STANDARD);
    // Fetching lowered the total: the queued read has started.
    EXPECT_EQ(Preloader()->GetQueueFilled(), 0);
    EXPECT_EQ(Preloader()->GetEntryCount(), 1);
    EXPECT_EQ(OpenAndRead("small.txt"), "small");
    FileSystem::Close(big);
}

TEST_F(FilePreloaderTest, OpeningAQueuedFileStartsItAtOnce) {
    disc.Write("big.bin", Text(FilePreloader::MAX_PRELOADED_SIZE, 'b'));
    disc.Write("c/a.txt", "queued");
    Files()->SetShortcut("<CP>", "c");
    Files()->Preload("big.bin", "rb");
    Files()->Preload("<CP>/a.txt", "rb");
    Files()->Preload("c/a.txt", "rb");
    // The ring matches exactly as announced; the table by decoded path.
    EXPECT_TRUE(Preloader()->Contains("c/a.txt"));
    EXPECT_TRUE(Preloader()->Contains("<CP>/a.txt"));
    // Queue matching is exact, so the lowercase spelling of the shortcut is not found.
    EXPECT_FALSE(Preloader()->Contains("<cp>/a.txt"));
    EXPECT_EQ(Preloader()->FindInQueue("<CP>/a.txt"), 1);
    EXPECT_EQ(Preloader()->FindInQueue("c/a.txt"), 2);
    // Discards earlier reports so the check below sees only the output of this open.
    Reports();
    File* file = Files()->OpenRead("c/a.txt", FileSystem::OPEN_STANDARD);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "queued");
    FileSystem::Close(file);
    // Opening a queued name starts its read at once and takes it out of the queue, with a
    // performance warning.
    EXPECT_TRUE(Contains(Reports(), "Performance Warning: RemoveFromQueue: 1 2\n"));
    EXPECT_EQ(Preloader()->GetQueueFilled(), 1);
    EXPECT_EQ(Preloader()->FindInQueue("<CP>/a.txt"), 2);  // the oldest took the removed entry's place
    // Clear drops the remaining queued entry and the big file's entry.
    Preloader()->Clear();
}

TEST_F(FilePreloaderTest, ClearDropsEverythingAndSaysWhat) {
    disc.Write("big.bin", Text(FilePreloader::MAX_PRELOADED_SIZE, 'b'));
    disc.Write("one.txt", "1");
    disc.Write("two.txt", "2");
    Files()->Preload("one.txt", "rb");
    Files()->Preload("big.bin", "rb");
    Files()->Preload("two.txt", "rb");
    Reports();
    Preloader()->Clear();
    const std::string log = Reports();
    // Clear names each started entry it drops and warns separately that the queue still held
    // two.txt.
    EXPECT_TRUE(Contains(log, "Not removed: one.txt\n"));
    EXPECT_TRUE(Contains(log, "Not removed: big.bin\n"));
    EXPECT_TRUE(Contains(log, "Queue is still filled!\n"));
    EXPECT_EQ(Preloader()->GetPreloadedSize(), 0);
    EXPECT_EQ(Preloader()->GetEntryCount(), 0);
    EXPECT_EQ(Preloader()->GetQueueFilled(), 0);
    EXPECT_FALSE(Preloader()->Contains("two.txt"));
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);
}

TEST_F(FilePreloaderTest, FilesFoundNowhereAreDroppedWithAWarning) {
    Files()->Preload("ghost.txt", "rb");
    EXPECT_TRUE(Contains(Reports(), "!!!WARNING!!! Couldn't preload file: ghost.txt\n"));
    EXPECT_FALSE(Preloader()->Contains("ghost.txt"));
    EXPECT_EQ(OpenAndRead("ghost.txt"), "<null>");
    // A fetch of a name never announced answers null instead of indexing the ring at -1.
    EXPECT_EQ(Preloader()->Get("never.txt"), nullptr);
    EXPECT_TRUE(Contains(Reports(), "***ERROR: FilePreloader::Get: never.txt was neither preloaded nor queued"));
    // Positions outside the queue are ignored, leaving it empty.
    Preloader()->RemoveFromQueue(-1);
    Preloader()->RemoveFromQueue(5);
    EXPECT_EQ(Preloader()->GetQueueFilled(), 0);
}

TEST_F(FilePreloaderTest, AFullQueueFallsBackToADirectOpen) {
    disc.Write("big.bin", Text(FilePreloader::MAX_PRELOADED_SIZE, 'b'));
    disc.Write("late.txt", "late");
    Files()->Preload("big.bin", "rb");
    // Repeating one name QUEUE_SIZE times fills the ring, since the big file keeps every new read
    // from starting.
    for (int i = 0; i < FilePreloader::QUEUE_SIZE; ++i) {
        Files()->Preload("filler.txt", "rb");
    }
    EXPECT_EQ(Preloader()->GetQueueFilled(), FilePreloader::QUEUE_SIZE);
    Reports();
    Files()->Preload("late.txt", "rb");
    EXPECT_TRUE(Contains(Reports(), "***WARNING: FilePreloader::AddQueue: queue full, late.txt will be opened directly"));
    EXPECT_FALSE(Preloader()->Contains("late.txt"));
    // The direct open still finds late.txt on the disc.
    EXPECT_EQ(OpenAndRead("late.txt"), "late");
    Preloader()->Clear();
}

TEST_F(FilePreloaderTest, DamagedPreloadedMembersFailToOpen) {
    disc.Write("p.dat", PackageWriter().Add("bad.txt", Text(500, 'x'), true).CorruptData(0).Build());
    Files()->AddDataFile("p.dat", FileSystem::LOAD_DATAFILE_NORMAL);
    Files()->Preload("bad.txt", "rb");
    Files()->Preload("bad.txt", "rb");
    Reports();
    // The failed fetch drops the entry along with its bytes, so the preloaded size and the entry
    // count both return to 0.
    EXPECT_EQ(Files()->OpenRead("bad.txt", FileSystem::OPEN_STANDARD), nullptr);
    EXPECT_TRUE(Contains(Reports(), "is damaged"));
    EXPECT_EQ(Preloader()->GetPreloadedSize(), 0);
    EXPECT_EQ(Preloader()->GetEntryCount(), 0);
    // The second announcement went with it; the package path refuses it too.
    EXPECT_EQ(Files()->OpenRead("bad.txt", FileSystem::OPEN_STANDARD), nullptr);
}

TEST_F(FilePreloaderTest, UnmountingAPackageWithAReadInFlightIsSafe) {
    const std::string text = Text(9000, 'u');
    disc.Write("p.dat", PackageWriter().Add("u.txt", text).Build());
    Files()->AddDataFile("p.dat", FileSystem::LOAD_DATAFILE_NORMAL);
    Files()->Preload("u.txt", "rb");
    Files()->RemoveDataFile("p.dat");
    // Unmounting closes the package file while the member read was in flight; with the package
    // gone, u.txt exists only in the preloader, so the open below is served from there.
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);
    // The bytes had arrived before the package closed.
    EXPECT_EQ(OpenAndRead("u.txt"), text);
}

TEST_F(FilePreloaderTest, DriveConditionsWhilePreloadingRecover) {
    disc.Write("a.txt", "after the disc came back");
    Files()->Preload("a.txt", "rb");
    // The drive reports no disc for three polls while a.txt is being read.
    HostDVDScriptDriveState(DVD_STATE_NO_DISK, 3);
    EXPECT_EQ(OpenAndRead("a.txt"), "after the disc came back");
    EXPECT_EQ(ErrorScreen::Instance()->GetLastMessage(), WIIMSG_DISC_01);
    EXPECT_EQ(ErrorScreen::Instance()->GetFramesShown(), 3);
}

TEST_F(FilePreloaderTest, ReleasingTheFileSystemFirstLeavesThePreloaderSafe) {
    // The preloader exists before the file system: singletons go newest first.
    disc.Write("p.dat", PackageWriter().Add("x.txt", Text(100, 'x')).Build());
    // Called for its side effect: it creates the preloader before Files() creates the file system.
    Preloader();
    Files()->AddDataFile("p.dat", FileSystem::LOAD_DATAFILE_NORMAL);
    // Leaves a started entry tied to the package's stream file when the test ends.
    Files()->Preload("x.txt", "rb");
    EXPECT_EQ(Preloader()->GetEntryCount(), 1);
    // TearDown releases the file system (closing the package) and then the
    // preloader, which must not touch the closed file.
}
