/*
 * Exercises mounting data packages built by PackageWriter on the host disc and opening their
 * members through FileSystem. Mount keeps the mounting log aside, so each later Reports() call
 * holds only what followed. Tests cover path matching, aligned and unaligned reads, empty packages
 * and members, and the search that starts from the package read last. They also cover
 * memory-loaded packages, unmounting with stable records, and two parameterized suites: packages
 * refused at mount, and members whose compressed data fails to open. The DVD host counters show
 * how many transfers and open files each step causes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console/DVD.h"
#include "Console/Host/DVDHost.h"
#include "DiscTest.h"
#include "Library/File/MemFile.h"
#include "Library/Platform/wii/ErrorScreen.h"
#include "tools/writers/PackageWriter.h"

namespace {

class DataPackageTest : public DiscTest {
protected:
    // Builds deterministic filler where character i is seed plus (i*7 + i/13) % 23, so every
    // character lies in seed..seed+22; for i = 13 the sum is 92, which is 0 mod 23 and gives the
    // seed itself.
    static std::string Text(size_t length, char seed) {
        std::string text(length, '\0');
        for (size_t i = 0; i < length; ++i) {
            text[i] = static_cast<char>(seed + (i * 7 + i / 13) % 23);
        }
        return text;
    }

    // Mounts and forgets the mounting lines.
    void Mount(const char* path, FileSystem::DataFileLoadMode mode = FileSystem::LOAD_DATAFILE_NORMAL) {
        Files()->AddDataFile(path, mode);
        mountLog = Reports();
    }

    // Holds the reports from the last Mount, so tests can check mounting lines while later
    // Reports() calls see only what came after.
    std::string mountLog;
};

}  // namespace

TEST_F(DataPackageTest, NameHashRotatesAndSignExtends) {
    EXPECT_EQ(FileSystem::GenerateHash("abc"), 0x00187163u);
    // Byte 0xE9 is taken as a signed char, so it is sign-extended to 0xFFFFFFE9 before it enters
    // the hash.
    EXPECT_EQ(FileSystem::GenerateHash("\xE9"), 0xFFFFFFE9u);
    EXPECT_EQ(FileSystem::GenerateHash(""), 0u);
}

TEST_F(DataPackageTest, MembersOpenByTheirOrdinaryPaths) {
    const std::string plain = Text(1000, 'a');
    const std::string packed = Text(50000, 'A');
    disc.Write("wii/Settings.dat", PackageWriter()
                                       .SetVersion(7)
                                       .Add("settings/global.txt", plain)
                                       .Add("textures/sky.tga", packed, true)
                                       .Build());
    // The package is named through a shortcut, so mounting has to decode <PP> to the wii directory
    // to find it.
    Files()->SetShortcut("<PP>", "wii");
    Mount("<PP>/Settings.dat");
    EXPECT_TRUE(Contains(mountLog, "Calling FileSystem::AddDataFile: <PP>/Settings.dat (memory cached 0)\n"));
    // The header line gives the entry count and then the version set on the writer.
    EXPECT_TRUE(Contains(mountLog, "Header: 2 7\n"));
    EXPECT_TRUE(Contains(mountLog, "  entries in datafile: 2 info->dataFile: "));

    // Member lookup ignores letter case, accepts backslashes and tolerates doubled slashes, since
    // each spelling opens the same plain member.
    for (const char* path : {"settings/Global.txt", "Settings\\GLOBAL.TXT", "settings//global.txt"}) {
        File* file = Files()->Open(path, "rb", FileSystem::OPEN_STANDARD);
        ASSERT_NE(dynamic_cast<MemFile*>(file), nullptr) << path;
        EXPECT_EQ(ReadAll(file), plain) << path;
        // Members come back as MemFile objects that report at least three spare bytes.
        EXPECT_GE(static_cast<MemFile*>(file)->GetSpareBytes(), 3);
        FileSystem::Close(file);
    }
    EXPECT_EQ(OpenAndRead("textures/sky.tga"), packed);
    EXPECT_EQ(Files()->FileLength("textures/sky.tga"), static_cast<int>(packed.size()));
    EXPECT_TRUE(Files()->FileExists("TEXTURES/SKY.TGA"));
    // With packages ignored the member is not found (and is not on the disc).
    EXPECT_EQ(OpenAndRead("settings/global.txt", FileSystem::OPEN_NODATAFILE), "<null>");
    EXPECT_EQ(HostDVDGetOpenFileCount(), 1);  // the package stays open
}

TEST_F(DataPackageTest, APlainMemberIsOneAlignedTransferOfItsRoundedLength) {
    PackageWriter writer;
    writer.Add("five.txt", "fives");
    disc.Write("p.dat", writer.Build());
    // The member's data must start on a four-byte boundary for the fast path this test measures.
    ASSERT_EQ(writer.OffsetOf(0) % 4, 0u);
    Mount("p.dat");
    const int transfers = HostDVDGetTransferCount();
    const uint64_t bytes = HostDVDGetBytesTransferred();
    File* file = Files()->Open("five.txt", "rb", FileSystem::OPEN_STANDARD);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Length(), 5u);
    EXPECT_EQ(HostDVDGetTransferCount() - transfers, 1);
    // Opening the five-byte member costs exactly one transfer of 32 bytes, its length rounded up,
    // and prints no Slow Path warning.
    EXPECT_EQ(HostDVDGetBytesTransferred() - bytes, 32u);
    EXPECT_EQ(ReadAll(file), "fives");
    FileSystem::Close(file);
    EXPECT_EQ(Reports().find("Slow Path"), std::string::npos);
}

TEST_F(DataPackageTest, AMemberAtAnOddOffsetReadsThroughTheCache) {
    const std::string contents = Text(3000, 'k');
    // An alignment of 1 plus a one-byte gap places the compressed member at an odd offset, which
    // forces reads through the cache and prints the Slow Path warning.
    disc.Write("odd.dat", PackageWriter().SetAlignment(1).InsertGap(1).Add("odd.bin", contents, true).Build());
    Mount("odd.dat");
    EXPECT_EQ(OpenAndRead("odd.bin"), contents);
    EXPECT_TRUE(Contains(Reports(), "Warning!!! Slow Path"));
}

TEST_F(DataPackageTest, AnEmptyPackageMounts) {
    disc.Write("empty.dat", PackageWriter().Build());
    Mount("empty.dat");
    ASSERT_EQ(Files()->GetDataFileCount(), 1);
    EXPECT_TRUE(Files()->GetDataFileInfo(0)->directoryEntries.empty());
    // Zero entries, followed by the writer's default version of 1.
    EXPECT_TRUE(Contains(mountLog, "Header: 0 1\n"));
    EXPECT_EQ(OpenAndRead("x.txt"), "<null>");
}

TEST_F(DataPackageTest, EmptyMembersOpenAsEmptyFilesFromTheDiscAndFromMemory) {
    // The last member is empty too, so its data starts at the file's very end.
    disc.Write("empty.dat", PackageWriter()
                                .Add("plain.txt", "")
                                .Add("after.txt", "after")
                                .Add("packed.txt", "", true)
                                .Add("last.txt", "")
                                .Build());
    // Each pass mounts and then unmounts, so the memory-mode pass mounts the package anew instead
    // of finding it already mounted.
    for (FileSystem::DataFileLoadMode mode : {FileSystem::LOAD_DATAFILE_NORMAL, FileSystem::LOAD_DATAFILE_MEM2}) {
        Mount("empty.dat", mode);
        for (const char* path : {"plain.txt", "packed.txt", "last.txt"}) {
            File* file = Files()->Open(path, "rb", FileSystem::OPEN_STANDARD);
            ASSERT_NE(file, nullptr) << path << " mode " << mode;
            EXPECT_EQ(file->Length(), 0u) << path;
            EXPECT_EQ(ReadAll(file), "") << path;
            FileSystem::Close(file);
        }
        EXPECT_EQ(OpenAndRead("after.txt"), "after");
        Files()->RemoveDataFile("empty.dat");
    }
}

TEST_F(DataPackageTest, TheCopyNearestThePackageReadLastWins) {
    disc.Write("first.dat", PackageWriter().Add("shared.txt", "first").Add("only1.txt", "1").Build());
    disc.Write("second.dat", PackageWriter().Add("shared.txt", "second").Add("only2.txt", "2").Build());
    Mount("first.dat");
    Mount("second.dat");
    // Nothing has been read yet, so the search starts at the first package. Reading only2.txt
    // moves the start to second.dat and reading only1.txt moves it back, which is why shared.txt
    // alternates.
    EXPECT_EQ(OpenAndRead("shared.txt"), "first");
    EXPECT_EQ(OpenAndRead("only2.txt"), "2");
    EXPECT_EQ(OpenAndRead("shared.txt"), "second");
    EXPECT_EQ(OpenAndRead("only1.txt"), "1");
    EXPECT_EQ(OpenAndRead("shared.txt"), "first");
}

TEST_F(DataPackageTest, TheSearchGoesOutwardFromThePackageReadLast) {
    // Five packages each hold "n.txt"; reading a package's own member moves the
    // search start there, and equal distances prefer the lower index.
    for (int i = 0; i < 5; ++i) {
        PackageWriter writer;
        writer.Add("own" + std::to_string(i) + ".txt", std::to_string(i));
        if (i == 1 || i == 3) {
            writer.Add("n.txt", std::to_string(i));
        }
        disc.Write("p" + std::to_string(i) + ".dat", writer.Build());
        Mount(("p" + std::to_string(i) + ".dat").c_str());
    }
    EXPECT_EQ(OpenAndRead("own2.txt"), "2");
    EXPECT_EQ(OpenAndRead("n.txt"), "1");  // 1 and 3 are equally near 2: the lower first
    EXPECT_EQ(OpenAndRead("own4.txt"), "4");
    // From package 4, package 3 is one step away and package 1 three, so 3 wins; from package 0,
    // package 1 is nearest.
    EXPECT_EQ(OpenAndRead("n.txt"), "3");
    EXPECT_EQ(OpenAndRead("own0.txt"), "0");
    EXPECT_EQ(OpenAndRead("n.txt"), "1");
}

TEST_F(DataPackageTest, MemoryPackagesAreReadOnceAndServeFromMemory) {
    const std::string packed = Text(20000, 'c');
    disc.Write("Settings.dat", PackageWriter().Add("a.txt", "plain a").Add("b.txt", packed, true).Build());
    Mount("Settings.dat", FileSystem::LOAD_DATAFILE_MEM2);
    // Memory modes log Header2 instead of Header, and the package file is closed once it has been
    // read.
    EXPECT_TRUE(Contains(mountLog, "Header2: 2 1\n"));
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);
    const int transfers = HostDVDGetTransferCount();
    // Mounting the same name again in memory mode is recognised: no transfer, no new header line
    // and no second record.
    Mount("Settings.dat", FileSystem::LOAD_DATAFILE_MEM2);
    EXPECT_EQ(HostDVDGetTransferCount(), transfers);
    EXPECT_FALSE(Contains(mountLog, "Header2"));
    EXPECT_EQ(Files()->GetDataFileCount(), 1);

    EXPECT_EQ(OpenAndRead("a.txt"), "plain a");
    EXPECT_EQ(OpenAndRead("B.TXT"), packed);
    EXPECT_EQ(HostDVDGetTransferCount(), transfers);  // no drive access
}

TEST_F(DataPackageTest, LookupsOfPackagesAndSaveFilesPrintNothing) {
    disc.Write("p.dat", PackageWriter().Add("in.txt", "x").Build());
    Mount("p.dat");
    // Lookups of names ending in .DAT or .SAV fail without printing; other misses print the
    // Couldn't open line.
    EXPECT_EQ(OpenAndRead("other.DAT"), "<null>");
    EXPECT_EQ(OpenAndRead("profile.SAV"), "<null>");
    EXPECT_EQ(Reports(), "");
    EXPECT_EQ(OpenAndRead("missing.txt"), "<null>");
    EXPECT_EQ(Reports(), "Couldn't open 'missing.txt' from datafile...------------------------------<<<<<<<<\n");
}

TEST_F(DataPackageTest, UnmountingTakesOutOnlyThatPackage) {
    disc.Write("a.dat", PackageWriter().Add("a.txt", Text(100, 'a')).Build());
    disc.Write("b.dat", PackageWriter().Add("b.txt", "bee").Build());
    disc.Write("m.dat", PackageWriter().Add("m.txt", "em").Build());
    Mount("a.dat");
    Mount("b.dat");
    Mount("m.dat", FileSystem::LOAD_DATAFILE_MEM1);
    FileSystem::DataFileInfo* b = Files()->GetDataFileInfo(1);
    FileSystem::DataFileInfo* m = Files()->GetDataFileInfo(2);
    // b's seekOffset equals the length of a, the stream package before it, and after a is removed
    // it drops to 0.
    EXPECT_EQ(b->seekOffset, static_cast<int64_t>(Files()->GetDataFileInfo(0)->dataFile->Length()));

    Files()->RemoveDataFile("a.dat");
    EXPECT_EQ(Reports(), "FileSystem::RemoveDataFile: a.dat\n");
    EXPECT_EQ(Files()->GetDataFileCount(), 2);
    EXPECT_EQ(Files()->GetDataFileInfo(0), b);  // the other records did not move
    EXPECT_EQ(b->seekOffset, 0);
    EXPECT_EQ(OpenAndRead("a.txt"), "<null>");
    EXPECT_EQ(OpenAndRead("b.txt"), "bee");

    // A second removal of the same name only warns.
    Files()->RemoveDataFile("a.dat");
    EXPECT_TRUE(Contains(Reports(), "***WARNING: FileSystem::RemoveDataFile <a.dat> not found\n"));

    Files()->RemoveDataFile("m.dat");
    EXPECT_EQ(OpenAndRead("m.txt"), "<null>");
    Mount("m.dat", FileSystem::LOAD_DATAFILE_MEM1);  // mounted again, so read again
    EXPECT_TRUE(Contains(mountLog, "Header2"));
    EXPECT_EQ(OpenAndRead("m.txt"), "em");
    (void)m;

    Files()->OutputAllOpenDataFiles();
    const std::string listing = Reports();
    // The listing names the remaining packages in mount order, b.dat first.
    EXPECT_TRUE(Contains(listing, "##      FileSystem::OutputAllOpenDataFiles       ##\n\nDatafile: b.dat 0\nDatafile: m.dat "));
    // Exit unmounts everything and closes every DVD file the packages held.
    Files()->Exit();
    EXPECT_EQ(Files()->GetDataFileCount(), 0);
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);
}

TEST_F(DataPackageTest, RecordsKeepTheirAddressWhilePackagesComeAndGo) {
    std::vector<FileSystem::DataFileInfo*> records;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "p" + std::to_string(i) + ".dat";
        disc.Write(name, PackageWriter().Add("m" + std::to_string(i) + ".txt", std::to_string(i)).Build());
        // Odd indices load into memory and even ones stream, so both kinds of record are mixed
        // around the two removals.
        Mount(name.c_str(), i % 2 ? FileSystem::LOAD_DATAFILE_MEM2 : FileSystem::LOAD_DATAFILE_NORMAL);
        records.push_back(Files()->GetDataFileInfo(i));
    }
    Files()->RemoveDataFile("p3.dat");
    Files()->RemoveDataFile("p20.dat");
    for (int i = 0; i < 40; ++i) {
        if (i == 3 || i == 20) {
            continue;
        }
        EXPECT_EQ(records[static_cast<size_t>(i)]->filename, ("p" + std::to_string(i) + ".dat").c_str());
        EXPECT_EQ(OpenAndRead(("m" + std::to_string(i) + ".txt").c_str()), std::to_string(i));
    }
    // Mounting memory package 39 again finds its record by address.
    const int transfers = HostDVDGetTransferCount();
    Mount("p39.dat", FileSystem::LOAD_DATAFILE_MEM2);
    EXPECT_EQ(HostDVDGetTransferCount(), transfers);
}

TEST_F(DataPackageTest, MissingPackagesAndBadModesAreNotMounted) {
    Mount("nowhere.dat");
    EXPECT_TRUE(Contains(mountLog, "Warning: Datafile nowhere.dat not found!!\n"));
    // MEM1 gives the same warning for a missing file as streaming does.
    Mount("nowhere.dat", FileSystem::LOAD_DATAFILE_MEM1);
    EXPECT_TRUE(Contains(mountLog, "Warning: Datafile nowhere.dat not found!!\n"));
    disc.Write("p.dat", PackageWriter().Add("a.txt", "a").Build());
    // The value 3 is not a load mode the file system accepts, so it is refused with an error and
    // nothing is mounted.
    Mount("p.dat", static_cast<FileSystem::DataFileLoadMode>(3));
    EXPECT_TRUE(Contains(mountLog, "***ERROR: FileSystem::AddDataFile: p.dat: unknown load mode 3"));
    EXPECT_EQ(Files()->GetDataFileCount(), 0);
}

// Describes one malformed package: name becomes the test's name, build returns the raw package
// bytes, and error is text the mount error must contain.
struct BadPackage {
    const char* name;
    std::vector<uint8_t> (*build)();
    const char* error;
};

// Lets gtest print a parameter by its name instead of dumping the struct's bytes.
void PrintTo(const BadPackage& value, std::ostream* out) { *out << value.name; }

class BadPackageTest : public DataPackageTest, public ::testing::WithParamInterface<BadPackage> {};

// The base package most bad cases alter: a plain member and a compressed member of 200 bytes.
PackageWriter TwoMembers() {
    PackageWriter writer;
    writer.Add("one.txt", "first member").Add("two.txt", std::string(200, 't'), true);
    return writer;
}

// The wrapping case shows that the bounds check survives 32-bit overflow: 0xFFFFFFF0 plus 0x20 is
// 0x10 in 32 bits, which alone would look in range, yet the package must be refused. The
// 0xFFFFFFFF entry count is printed in decimal as 4294967295.
const BadPackage BAD_PACKAGES[] = {
    {"ShorterThanAHeader", [] { return std::vector<uint8_t>(40, 0); }, "too short for a package header"},
    {"EntryCountPastTheFile", [] { return TwoMembers().OverrideEntryCount(3).Build(); }, "claims 3 entries"},
    {"HugeEntryCount", [] { return TwoMembers().OverrideEntryCount(0xFFFFFFFFu).Build(); }, "claims 4294967295 entries"},
    {"DirectoryCutShort", [] { return TwoMembers().Truncate(64 + 128 + 20).Build(); }, "claims 2 entries"},
    {"OffsetPastTheEnd", [] { return TwoMembers().OverrideRecord(0, PackageWriter::FIELD_OFFSET, 100000).Build(); },
     "lies outside the package"},
    {"LengthPastTheEnd", [] { return TwoMembers().OverrideRecord(1, PackageWriter::FIELD_LENGTH, 5000).Build(); },
     "lies outside the package"},
    {"OffsetPlusLengthWraps",
     [] {
         return TwoMembers()
             .OverrideRecord(0, PackageWriter::FIELD_OFFSET, 0xFFFFFFF0u)
             .OverrideRecord(0, PackageWriter::FIELD_LENGTH, 0x20)
             .Build();
     },
     "lies outside the package"},
    {"MemberDataCutOff", [] { return TwoMembers().Truncate(64 + 256 + 8).Build(); }, "lies outside the package"},
    {"UnterminatedName", [] { return TwoMembers().UnterminateName(1).Build(); }, "record 1 has an unterminated name"},
    {"HugeUncompressedLength",
     [] { return TwoMembers().OverrideRecord(1, PackageWriter::FIELD_UNCOMPRESSED_LENGTH, 0x80000000u).Build(); },
     "is larger than"},
};

// A bad package is refused with an error; the packages mounted before it and
// the shortcuts stay, and nothing of it can be opened.
TEST_P(BadPackageTest, IsRefusedAlone) {
    disc.Write("good.dat", PackageWriter().Add("good.txt", "fine").Build());
    Files()->SetShortcut("<CP>", "common");
    Mount("good.dat");
    for (FileSystem::DataFileLoadMode mode : {FileSystem::LOAD_DATAFILE_NORMAL, FileSystem::LOAD_DATAFILE_MEM2}) {
        // bad.dat is rewritten on each pass, so both load modes see the same bytes.
        disc.Write("bad.dat", GetParam().build());
        Mount("bad.dat", mode);
        EXPECT_TRUE(Contains(mountLog, "***ERROR: FileSystem::AddDataFile: bad.dat")) << mountLog;
        EXPECT_TRUE(Contains(mountLog, GetParam().error)) << mountLog;
        // Only good.dat stays mounted, its member still reads, and its stream file is the single
        // DVD file left open.
        EXPECT_EQ(Files()->GetDataFileCount(), 1);
        EXPECT_EQ(OpenAndRead("good.txt"), "fine");
        EXPECT_EQ(OpenAndRead("one.txt"), "<null>");
        EXPECT_EQ(Files()->GetShortcuts().size(), 1u);
        EXPECT_EQ(HostDVDGetOpenFileCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, BadPackageTest, ::testing::ValuesIn(BAD_PACKAGES),
                         [](const ::testing::TestParamInfo<BadPackage>& info) { return info.param.name; });

// Unlike BadPackage, build returns the writer itself, so the test can build the bytes once and
// write them under two names.
struct DamagedMember {
    const char* name;
    PackageWriter (*build)();
};

void PrintTo(const DamagedMember& value, std::ostream* out) { *out << value.name; }

class DamagedMemberTest : public DataPackageTest, public ::testing::WithParamInterface<DamagedMember> {};

PackageWriter Damaged(size_t index, PackageWriter::RecordField field, uint32_t value) {
    PackageWriter writer = TwoMembers();
    writer.OverrideRecord(index, field, value);
    return writer;
}

// Each case damages one member only: a corrupted stream, a stated uncompressed length of 300 or
// 100 against the 200 bytes held, or plain bytes flagged as compressed.
const DamagedMember DAMAGED_MEMBERS[] = {
    {"CorruptStream", [] { return TwoMembers().CorruptData(1); }},
    {"ClaimsMoreThanItHolds", [] { return Damaged(1, PackageWriter::FIELD_UNCOMPRESSED_LENGTH, 300); }},
    {"ClaimsLessThanItHolds", [] { return Damaged(1, PackageWriter::FIELD_UNCOMPRESSED_LENGTH, 100); }},
    {"PlainBytesFlaggedCompressed", [] { return Damaged(0, PackageWriter::FIELD_FLAGS, 1); }},
};

// zlib's answer is checked: damaged data fails to open instead of coming back
// as a file of garbage, in stream and memory packages alike.
TEST_P(DamagedMemberTest, FailsToOpen) {
    PackageWriter writer = GetParam().build();
    const std::vector<uint8_t> bytes = writer.Build();
    disc.Write("stream.dat", bytes);
    disc.Write("memory.dat", bytes);
    for (const char* package : {"stream.dat", "memory.dat"}) {
        // The first letter of the package name picks streaming or memory loading.
        Mount(package, package[0] == 's' ? FileSystem::LOAD_DATAFILE_NORMAL : FileSystem::LOAD_DATAFILE_MEM2);
        const bool firstDamaged = std::string(GetParam().name) == "PlainBytesFlaggedCompressed";
        const char* damaged = firstDamaged ? "one.txt" : "two.txt";
        EXPECT_EQ(Files()->Open(damaged, "rb", FileSystem::OPEN_STANDARD), nullptr) << package;
        const std::string log = Reports();
        EXPECT_TRUE(Contains(log, "***ERROR: FileSystem: compressed member data\\")) << log;
        EXPECT_TRUE(Contains(log, "is damaged")) << log;
        // The intact member still opens.
        EXPECT_EQ(OpenAndRead(firstDamaged ? "two.txt" : "one.txt"),
                  firstDamaged ? std::string(200, 't') : std::string("first member"));
        // Unmounting before the next pass keeps this package from answering the next pass's
        // lookups of the same member names.
        Files()->RemoveDataFile(package);
    }
}

INSTANTIATE_TEST_SUITE_P(Members, DamagedMemberTest, ::testing::ValuesIn(DAMAGED_MEMBERS),
                         [](const ::testing::TestParamInfo<DamagedMember>& info) { return info.param.name; });

TEST_F(DataPackageTest, DriveConditionsDuringMemberReadsRecover) {
    const std::string packed = Text(5000, 'q');
    disc.Write("p.dat", PackageWriter().Add("q.txt", packed, true).Build());
    Mount("p.dat");
    // The drive reports no disc for two polls; the member read has to wait through them and still
    // return the whole text.
    HostDVDScriptDriveState(DVD_STATE_NO_DISK, 2);
    EXPECT_EQ(OpenAndRead("q.txt"), packed);
    // The wait shows the disc message on the error screen for the same two frames.
    EXPECT_EQ(ErrorScreen::Instance()->GetLastMessage(), WIIMSG_DISC_01);
    EXPECT_EQ(ErrorScreen::Instance()->GetFramesShown(), 2);
}
