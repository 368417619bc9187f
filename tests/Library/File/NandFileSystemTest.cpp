/*
 * Tests NandFileSystem against a host NAND fixture: block arithmetic, file and directory calls,
 * free-space checks and the banner file. Stored banner bytes are compared with ExpectedBanner,
 * which builds the console layout separately. Most tests prepare a banner with InitBanner,
 * SetBannerTexture and SetBannerIcons, then save, load or check it. They assert the stored bytes,
 * the reports, the message shown and whether the game ended (Died). Failures are forced with
 * HostNANDInjectResult and HostNANDRunOutOfSpaceAfter, and each case checks that no NAND file is
 * left open.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Console/Host/NANDHost.h"
#include "Console/NAND.h"
#include "Library/File/wii/NandFile.h"
#include "Library/File/wii/NandFileSystem.h"
#include "NandTest.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Byte sizes of the texture and of one icon. The 160-byte header plus the texture gives 24736, the
// size with no icons; each icon adds 4608, so one icon gives 29344, two give 33952 and eight give
// 61600.
constexpr size_t TEXTURE_SIZE = 24576;
constexpr size_t ICON_SIZE = 4608;

// Byte i is the low eight bits of 31i + 17·seed + i/251; different seeds give the texture and each
// icon different contents, so a misplaced image is caught.
Bytes Pattern(size_t count, unsigned int seed) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<unsigned char>((i * 31 + seed * 17 + i / 251) & 0xFF);
    }
    return bytes;
}

// Stores the low 16 bits high byte first: 0x1234 becomes 0x12 then 0x34.
void PutBE16(Bytes& out, size_t offset, unsigned int value) {
    out[offset] = static_cast<unsigned char>(value >> 8);
    out[offset + 1] = static_cast<unsigned char>(value);
}

// The banner file as the console lays it out, written independently of the engine.
Bytes ExpectedBanner(unsigned int flags, const std::u16string& title, const std::u16string& comment,
                     unsigned int speeds, const Bytes& texture, const std::vector<Bytes>& icons) {
    // The layout puts the signature in bytes 0 to 3, flags in 4 to 7 and icon speeds in 8 and 9.
    // Up to 32 title characters follow as big-endian 16-bit units from 32, then up to 32 comment
    // characters from 96, the texture from 160 and icons from 24736. Every other byte stays zero.
    Bytes out(24736 + ICON_SIZE * icons.size(), 0);
    PutBE16(out, 0, NAND_BANNER_SIGNATURE >> 16);
    PutBE16(out, 2, NAND_BANNER_SIGNATURE & 0xFFFF);
    PutBE16(out, 4, flags >> 16);
    PutBE16(out, 6, flags & 0xFFFF);
    PutBE16(out, 8, speeds);
    for (size_t i = 0; i < title.size() && i < 32; ++i) {
        PutBE16(out, 32 + 2 * i, title[i]);
    }
    for (size_t i = 0; i < comment.size() && i < 32; ++i) {
        PutBE16(out, 96 + 2 * i, comment[i]);
    }
    std::memcpy(out.data() + 160, texture.data(), TEXTURE_SIZE);
    for (size_t i = 0; i < icons.size(); ++i) {
        std::memcpy(out.data() + 24736 + i * ICON_SIZE, icons[i].data(), ICON_SIZE);
    }
    return out;
}

class NandFileSystemTest : public NandTest {
protected:
    // Each test gets the NandFileSystem instance initialised after the base fixture's setup.
    void SetUp() override {
        NandTest::SetUp();
        fs = NandFileSystem::Instance();
        fs->Init();
    }

    // The banner the game prepares: one icon at the slow speed.
    void PrepareBanner(const char* title = "Sea Vet", int icons = 1) {
        // ANIM_LOOP, the given title and a fixed comment; every icon uses the same image at the
        // slow speed.
        fs->InitBanner(NandFileSystem::BANNER_FLAG_ANIM_LOOP, title, "Rescue station");
        fs->SetBannerTexture(texture.data());
        std::vector<const unsigned char*> images;
        std::vector<NandFileSystem::BannerIconSpeed> speeds;
        for (int i = 0; i < icons; ++i) {
            images.push_back(icon.data());
            speeds.push_back(NandFileSystem::BANNER_ICON_SPEED_SLOW);
        }
        fs->SetBannerIcons(icons, images.data(), speeds.data());
    }

    // The speed field as stored.
    unsigned int StoredSpeeds() {
        // Reads bytes 8 and 9 big-endian; a file shorter than ten bytes gives 0xFFFFFFFF, which no
        // 16-bit field can equal.
        const Bytes file = nand.Read("banner.bin");
        return file.size() >= 10 ? (file[8] << 8) | file[9] : 0xFFFFFFFFu;
    }

    NandFileSystem* fs = nullptr;
    Bytes texture = Pattern(TEXTURE_SIZE, 1);
    Bytes icon = Pattern(ICON_SIZE, 2);
};

}  // namespace

TEST_F(NandFileSystemTest, SizesAndLimits) {
    EXPECT_EQ(NandFileSystem::GetBannerSize(0), 24736);
    EXPECT_EQ(NandFileSystem::GetBannerSize(1), 29344);
    EXPECT_EQ(NandFileSystem::GetBannerSize(8), 61600);
    struct Case {
        int bytes;
        int blocks;
    };
    // Blocks are rounded up in 16384-byte units: 16384 needs 1 and 16385 needs 2. Zero and
    // negative sizes need none, and INT_MAX needs 131072.
    const Case cases[] = {{0, 0}, {-5, 0}, {1, 1}, {5120, 1}, {16384, 1}, {16385, 2}, {29344, 2}, {INT_MAX, 131072}};
    for (const Case& c : cases) {
        EXPECT_EQ(NandFileSystem::CalcBlocksNeeded(c.bytes), c.blocks) << c.bytes;
    }
    EXPECT_EQ(NandFileSystem::GetPathLengthMax(), 64);
    EXPECT_EQ(NandFileSystem::GetFileNameLengthMax(), 12);
    EXPECT_TRUE(fs->IsInitialised());
    fs->Exit();
    EXPECT_FALSE(fs->IsInitialised());
}

TEST_F(NandFileSystemTest, AMissingFileIsAnAnswerNotAnError) {
    // An absent file is answered with NOEXISTS, with no report and no message shown, and the game
    // goes on.
    EXPECT_FALSE(fs->FileExists("fnv21_1.sav"));
    EXPECT_EQ(fs->GetLastResult(), NAND_RESULT_NOEXISTS);
    EXPECT_FALSE(Died());
    EXPECT_EQ(Shown(), WIIMSG_END);
    EXPECT_EQ(Reports(), "");
    ASSERT_TRUE(fs->CreateFile("fnv21_1.sav", NandFileSystem::PERMISSION_OWNER_RW, 0));
    EXPECT_TRUE(fs->FileExists("fnv21_1.sav"));
    EXPECT_TRUE(nand.Exists("fnv21_1.sav"));
    // Creating it again is a failure the game does not survive.
    EXPECT_FALSE(fs->CreateFile("fnv21_1.sav", NandFileSystem::PERMISSION_OWNER_RW, 0));
    // The second create fails with EXISTS and shows WIIMSG_NAND_12.
    EXPECT_EQ(fs->GetLastResult(), NAND_RESULT_EXISTS);
    EXPECT_EQ(Shown(), WIIMSG_NAND_12);
}

TEST_F(NandFileSystemTest, DirectoriesAreWalkedListedAndChanged) {
    char home[NAND_MAX_PATH];
    char current[NAND_MAX_PATH];
    ASSERT_TRUE(fs->GetHomeDirectory(home));
    EXPECT_STREQ(home, HOST_NAND_HOME_DIR);
    ASSERT_TRUE(fs->CreateDirectory("profiles", NandFileSystem::PERMISSION_OWNER_RW, 0));
    EXPECT_TRUE(fs->IsDirectory("profiles"));
    ASSERT_TRUE(fs->ChangeDirectory("profiles"));
    ASSERT_TRUE(fs->GetCurrentDirectory(current));
    // After changing into profiles, the current directory is home plus /profiles, and later names
    // are relative to it.
    EXPECT_EQ(std::string(current), std::string(home) + "/profiles");
    const char* names[] = {"fnv21_1.sav", "fnv21_2.sav", "settings.sav"};
    for (const char* name : names) {
        ASSERT_TRUE(fs->CreateFile(name, NandFileSystem::PERMISSION_OWNER_RW, 0));
    }
    EXPECT_FALSE(fs->IsDirectory("settings.sav"));
    ASSERT_TRUE(fs->ChangeDirectory(home));

    EXPECT_EQ(fs->GetReadDirectoryBufferSize("profiles"), 64u);  // 3 x 13 rounded up to 32
    char buffer[64];
    // count goes in as how many names the buffer takes and comes back as how many were written;
    // names sit 12 bytes apart.
    uint32_t count = 3;
    ASSERT_TRUE(fs->ReadDirectory("profiles", buffer, count));
    EXPECT_EQ(count, 3u);
    EXPECT_STREQ(buffer, "fnv21_1.sav");
    EXPECT_STREQ(buffer + 12, "fnv21_2.sav");
    EXPECT_STREQ(buffer + 24, "settings.sav");
    // A buffer that takes fewer names gets fewer.
    std::memset(buffer, 0x7F, sizeof(buffer));
    count = 1;
    ASSERT_TRUE(fs->ReadDirectory("profiles", buffer, count));
    EXPECT_EQ(count, 1u);
    // Only one name was written, so byte 12 still holds the fill, and a report gives the entry
    // count against the capacity.
    EXPECT_EQ(buffer[12], 0x7F);
    EXPECT_TRUE(Contains(Reports(), "holds 3 entries, the buffer takes 1"));

    ASSERT_TRUE(fs->Move("profiles/settings.sav", "settings.sav"));
    EXPECT_TRUE(nand.Exists("settings.sav"));
    ASSERT_TRUE(fs->Delete("settings.sav"));
    EXPECT_FALSE(fs->FileExists("settings.sav"));
    EXPECT_FALSE(Died());
}

TEST_F(NandFileSystemTest, TheSpaceCheckReportsSpaceAndFileEntries) {
    // Home limits of 6 blocks and 4 files; the system limits are large enough not to interfere.
    HostNANDSetHomeLimits(6, 4);
    HostNANDSetSystemLimits(100, 100);
    // A first save: four 5,120-byte files and a banner with one icon.
    const uint32_t blocks = static_cast<uint32_t>(4 * NandFileSystem::CalcBlocksNeeded(5120) +
                                                  NandFileSystem::CalcBlocksNeeded(NandFileSystem::GetBannerSize(1)));
    // Four 5120-byte files at 1 block each, plus 2 blocks for the 29344-byte banner, give 6.
    EXPECT_EQ(blocks, 6u);
    EXPECT_EQ(fs->CheckFreeBlocks(blocks, 4), 0u);
    // Failures are bits: one file too many sets HOME_NO_FILES, and one block too many sets
    // HOME_NO_SPACE.
    EXPECT_EQ(fs->CheckFreeBlocks(blocks, 5), static_cast<uint32_t>(NAND_CHECK_HOME_NO_FILES));
    EXPECT_EQ(fs->CheckFreeBlocks(blocks + 1, 4), static_cast<uint32_t>(NAND_CHECK_HOME_NO_SPACE));
    HostNANDSetSystemLimits(5, 7);  // the home directory and its parents hold 4 entries
    // With system limits of 5 blocks and 7 entries, 6 blocks don't fit and 4 files exceed the 7 −
    // 4 = 3 entries left, so both system bits are set.
    EXPECT_EQ(fs->CheckFreeBlocks(blocks, 4), static_cast<uint32_t>(NAND_CHECK_SYSTEM_NO_SPACE |
                                                                    NAND_CHECK_SYSTEM_NO_FILES));
    uint32_t freeBlocks = 0;
    uint32_t freeFiles = 0;
    ASSERT_TRUE(fs->GetFreeBlocks(freeBlocks, freeFiles));
    EXPECT_EQ(freeBlocks, 5u);
    EXPECT_EQ(freeFiles, 3u);
    EXPECT_FALSE(Died());
}

TEST_F(NandFileSystemTest, TheBannerIsWrittenInTheConsolesLayout) {
    // ANIM_BOUNCE is stored as flags 16, and the title byte 0xE4 is stored as the 16-bit unit
    // 0x00E4.
    fs->InitBanner(NandFileSystem::BANNER_FLAG_ANIM_BOUNCE, "Tier\xE4rztin am Meer", "Die Station");
    fs->SetBannerTexture(texture.data());
    const unsigned char* icons[] = {icon.data()};
    const NandFileSystem::BannerIconSpeed speeds[] = {NandFileSystem::BANNER_ICON_SPEED_SLOW};
    fs->SetBannerIcons(1, icons, speeds);
    EXPECT_TRUE(fs->IsBannerTextureSet());
    EXPECT_EQ(fs->GetBannerIconCount(), 1);
    // Preparing writes nothing; only SaveBanner creates the file.
    EXPECT_FALSE(fs->HasBanner());
    ASSERT_TRUE(fs->SaveBanner());
    EXPECT_TRUE(fs->HasBanner());

    const Bytes expected =
        ExpectedBanner(16, u"Tier\u00E4rztin am Meer", u"Die Station", 3, texture, {icon});
    const Bytes stored = nand.Read("banner.bin");
    ASSERT_EQ(stored.size(), 29344u);
    EXPECT_TRUE(stored == expected);
    // One slow icon stores 3: slow fills icon 0's two bits, and the field after it is cleared.
    EXPECT_EQ(StoredSpeeds(), 3u);

    // Reloaded byte for byte, and equal to the prepared banner.
    Bytes loaded(29344);
    ASSERT_TRUE(fs->LoadBanner(loaded.data(), static_cast<unsigned int>(loaded.size())));
    EXPECT_TRUE(loaded == expected);
    EXPECT_TRUE(fs->CheckBanner());
    // CheckBanner reads and reports the full path, which is the home directory plus /banner.bin.
    EXPECT_TRUE(Contains(Reports(), std::string("Banner file name to check: ") + HOST_NAND_HOME_DIR + "/banner.bin\n"));
    EXPECT_FALSE(Died());
}

TEST_F(NandFileSystemTest, TitlesAreCutAtThirtyTwoCharacters) {
    const std::string longTitle = "A title that runs on far past the thirty-two characters";
    fs->InitBanner(NandFileSystem::BANNER_FLAG_ANIM_LOOP, longTitle.c_str(), nullptr);
    fs->SetBannerTexture(texture.data());
    ASSERT_TRUE(fs->SaveBanner());
    const std::u16string wide(longTitle.begin(), longTitle.end());
    // Only the first 32 title characters are kept, and the null comment stays zero. ANIM_LOOP
    // stores flags 0, and with no icons the speeds are 0 and the file is 24736 bytes.
    EXPECT_TRUE(nand.Read("banner.bin") == ExpectedBanner(0, wide.substr(0, 32), u"", 0, texture, {}));
}

TEST_F(NandFileSystemTest, IconSpeedsTakeTwoBitsEachAndEndAfterTheLastIcon) {
    std::vector<Bytes> images;
    std::vector<const unsigned char*> pointers;
    for (int i = 0; i < 9; ++i) {
        // Nine images with distinct contents, one more than eight.
        images.push_back(Pattern(ICON_SIZE, 10 + static_cast<unsigned int>(i)));
    }
    for (const Bytes& image : images) {
        pointers.push_back(image.data());
    }
    std::vector<NandFileSystem::BannerIconSpeed> normal(9, NandFileSystem::BANNER_ICON_SPEED_NORMAL);
    std::vector<NandFileSystem::BannerIconSpeed> fast(9, NandFileSystem::BANNER_ICON_SPEED_FAST);
    fs->InitBanner(NandFileSystem::BANNER_FLAG_ANIM_LOOP, "T", "C");
    fs->SetBannerTexture(texture.data());

    fs->SetBannerIcons(8, pointers.data(), normal.data());
    ASSERT_TRUE(fs->SaveBanner());
    // Eight normal icons store 0xAAAA: normal is binary 10 in each 2-bit field, with icon i in
    // bits 2i and 2i+1.
    EXPECT_EQ(StoredSpeeds(), 0xAAAAu);
    const Bytes eight = nand.Read("banner.bin");
    ASSERT_EQ(eight.size(), 61600u);
    // The eighth icon is the file's last 4608 bytes.
    EXPECT_TRUE(Bytes(eight.begin() + 24736 + 7 * ICON_SIZE, eight.end()) == images[7]);

    // Fewer icons later: the speed after the last one is cleared to end the animation.
    struct Case {
        int count;
        unsigned int speeds;
    };
    // Each case sets eight normal icons, then count fast ones (fast is 01). For 3, icons 0 to 2
    // are 01, icon 3 is cleared and icons 4 to 7 keep 10, giving 0xAA15. For 7, icon 7 is cleared,
    // giving 0x1555; for 0, icon 0 is cleared, giving 0xAAA8.
    const Case cases[] = {{3, 0xAA15u}, {7, 0x1555u}, {0, 0xAAA8u}};
    for (const Case& c : cases) {
        fs->SetBannerIcons(8, pointers.data(), normal.data());
        fs->SetBannerIcons(c.count, pointers.data(), fast.data());
        EXPECT_EQ(fs->GetBannerIconCount(), c.count);
        // The old file is deleted so each case writes a new one, whose size follows the icon
        // count.
        fs->DeleteBanner();
        ASSERT_TRUE(fs->SaveBanner());
        EXPECT_EQ(StoredSpeeds(), c.speeds) << c.count;
        EXPECT_EQ(nand.Read("banner.bin").size(), static_cast<size_t>(NandFileSystem::GetBannerSize(c.count)));
    }

    // More than eight, or fewer than none, are refused and change nothing.
    fs->SetBannerIcons(2, pointers.data(), fast.data());
    Reports();
    // Nine icons, a negative count, a null image in the list and a null list are each refused with
    // a report.
    fs->SetBannerIcons(9, pointers.data(), normal.data());
    fs->SetBannerIcons(-1, pointers.data(), normal.data());
    const unsigned char* withHole[] = {images[0].data(), nullptr};
    fs->SetBannerIcons(2, withHole, normal.data());
    fs->SetBannerIcons(1, nullptr, normal.data());
    EXPECT_EQ(fs->GetBannerIconCount(), 2);
    const std::string reports = Reports();
    EXPECT_TRUE(Contains(reports, "9 icons refused"));
    EXPECT_TRUE(Contains(reports, "-1 icons refused"));
    EXPECT_TRUE(Contains(reports, "icon 1 is missing"));
    EXPECT_TRUE(Contains(reports, "icon 0 is missing"));
    fs->DeleteBanner();
    // Icons 0 and 1 hold 01, icon 2 is cleared, and icons 3 to 7 still hold 10 from the last loop
    // case: 0xAA85.
    ASSERT_TRUE(fs->SaveBanner());
    // The animation stops at the cleared speed of icon 2; the bits beyond it are never read.
    EXPECT_EQ(StoredSpeeds(), 0xAA85u);
    EXPECT_TRUE(fs->CheckBanner());
}

TEST_F(NandFileSystemTest, ADifferentBannerFailsTheCheck) {
    PrepareBanner("Sea Vet");
    ASSERT_TRUE(fs->SaveBanner());
    EXPECT_TRUE(fs->CheckBanner());
    PrepareBanner("Sea Vet II");
    // Changing only the title makes the stored bytes differ.
    EXPECT_FALSE(fs->CheckBanner());
    // Prepared for two icons, the stored one-icon file has the wrong length.
    PrepareBanner("Sea Vet", 2);
    Reports();
    EXPECT_FALSE(fs->CheckBanner());
    // 33952 is the two-icon size; 29344 is the stored one-icon file.
    EXPECT_TRUE(Contains(Reports(), "LoadBanner(): length of banner file (29344) is not equal to size of buffer (33952)\n"));
    EXPECT_FALSE(Died());
}

TEST_F(NandFileSystemTest, OverwritingALongerBannerLeavesNoTail) {
    PrepareBanner("Sea Vet", 2);
    ASSERT_TRUE(fs->SaveBanner());
    EXPECT_EQ(nand.Read("banner.bin").size(), 33952u);
    PrepareBanner("Sea Vet", 1);
    Reports();
    ASSERT_TRUE(fs->SaveBanner());
    EXPECT_TRUE(Contains(Reports(), "Banner file already exists, overwriting...\n"));
    // Overwriting cuts the file to the new 29344 bytes.
    EXPECT_EQ(nand.Read("banner.bin").size(), 29344u);
    EXPECT_TRUE(fs->CheckBanner());
    EXPECT_FALSE(Died());
}

TEST_F(NandFileSystemTest, BadBannerFilesAreRefusedWithoutEndingTheGame) {
    PrepareBanner();
    const Bytes good = ExpectedBanner(0, u"Sea Vet", u"Rescue station", 3, texture, {icon});
    struct Case {
        const char* what;
        Bytes contents;
        const char* report;
    };
    // Any length other than 29344 is refused with a length report. The same-length file with byte
    // 33, the low byte of the first title character, flipped fails the comparison instead.
    const Case cases[] = {
        {"empty", {}, "LoadBanner(): length of banner file (0) is not equal to size of buffer (29344)\n"},
        {"header only", Bytes(good.begin(), good.begin() + 160),
         "LoadBanner(): length of banner file (160) is not equal to size of buffer (29344)\n"},
        {"one byte short", Bytes(good.begin(), good.end() - 1),
         "LoadBanner(): length of banner file (29343) is not equal to size of buffer (29344)\n"},
        {"one byte long", [&] {
             Bytes longer = good;
             longer.push_back(0);
             return longer;
         }(),
         "LoadBanner(): length of banner file (29345) is not equal to size of buffer (29344)\n"},
        {"two icons", Bytes(33952, 0), "LoadBanner(): length of banner file (33952) is not equal to size of buffer (29344)\n"},
        {"damaged title", [&] {
             Bytes damaged = good;
             damaged[33] ^= 0xFF;
             return damaged;
         }(),
         ""},
    };
    for (const Case& c : cases) {
        nand.Write("banner.bin", c.contents);
        Reports();
        EXPECT_FALSE(fs->CheckBanner()) << c.what;
        if (c.report[0] != '\0') {
            EXPECT_TRUE(Contains(Reports(), c.report)) << c.what;
        }
        EXPECT_FALSE(Died()) << c.what;
        EXPECT_EQ(HostNANDGetOpenFileCount(), 0) << c.what;
    }
    nand.Write("banner.bin", good);
    EXPECT_TRUE(fs->CheckBanner());

    Bytes buffer(29344);
    // A null buffer, a zero size and a size far past the file are each refused.
    EXPECT_FALSE(fs->LoadBanner(nullptr, 29344));
    EXPECT_FALSE(fs->LoadBanner(buffer.data(), 0));
    EXPECT_FALSE(fs->LoadBanner(buffer.data(), 0xFFFFFFFFu));
    // A damaged read is reported, not fatal.
    HostNANDInjectResult(HOST_NAND_READ, 1, NAND_RESULT_ECC_CRIT);
    Reports();
    EXPECT_FALSE(fs->LoadBanner(buffer.data(), 29344));
    EXPECT_TRUE(Contains(Reports(),
                         "LoadBanner(): number of banner file bytes read (0) is not equal to size of buffer (29344)\n"));
    EXPECT_FALSE(Died());
    EXPECT_EQ(HostNANDGetOpenFileCount(), 0);
}

TEST_F(NandFileSystemTest, AMissingBannerIsAnAnswer) {
    PrepareBanner();
    Bytes buffer(29344);
    // With no banner file, the open fails with -12, which is reported, and the game goes on.
    EXPECT_FALSE(fs->LoadBanner(buffer.data(), 29344));
    EXPECT_TRUE(Contains(Reports(), "LoadBanner(): open file failed: -12!\n"));
    EXPECT_FALSE(fs->CheckBanner());
    fs->DeleteBanner();
    EXPECT_TRUE(Contains(Reports(), std::string("Banner file name to delete: ") + HOST_NAND_HOME_DIR + "/banner.bin\n"));
    EXPECT_FALSE(Died());
    ASSERT_TRUE(fs->SaveBanner());
    fs->DeleteBanner();
    EXPECT_FALSE(fs->HasBanner());
    EXPECT_FALSE(nand.Exists("banner.bin"));
}

TEST_F(NandFileSystemTest, FailuresWhileSavingTheBanner) {
    struct Case {
        const char* what;
        HostNANDCall call;
        s32 code;
        const char* report;
        WiiMessage shown;  // WIIMSG_END: the game goes on
    };
    // Damaged and refused writes are only reported. A write out of blocks or a failed open shows
    // WIIMSG_NAND_12, and a corrupt close shows WIIMSG_NAND_08, each ending the game.
    const Case cases[] = {
        {"damaged write", HOST_NAND_WRITE, NAND_RESULT_ECC_CRIT, "Banner: write to file failed: -5!\n", WIIMSG_END},
        {"refused write", HOST_NAND_WRITE, NAND_RESULT_AUTHENTICATION, "Banner: write to file failed: -15!\n",
         WIIMSG_END},
        {"full write", HOST_NAND_WRITE, NAND_RESULT_MAXBLOCKS, "Banner: write to file failed: -9!\n", WIIMSG_NAND_12},
        {"failed open", HOST_NAND_OPEN, NAND_RESULT_ACCESS, "Banner: open file failed: -1!\n", WIIMSG_NAND_12},
        {"failed close", HOST_NAND_CLOSE, NAND_RESULT_CORRUPT, "Banner: close file failed: -4!\n", WIIMSG_NAND_08},
    };
    for (const Case& c : cases) {
        // Each case restarts the host and initialises a fresh file system, because an earlier case
        // may have ended the game.
        Restart();
        fs = NandFileSystem::Instance();
        fs->Init();
        PrepareBanner();
        HostNANDInjectResult(c.call, 1, c.code);
        EXPECT_FALSE(fs->SaveBanner()) << c.what;
        EXPECT_TRUE(Contains(Reports(), c.report)) << c.what;
        EXPECT_EQ(Shown(), c.shown) << c.what;
        EXPECT_EQ(Died(), c.shown != WIIMSG_END) << c.what;
        EXPECT_EQ(HostNANDGetOpenFileCount(), 0) << c.what;
        // The banner file is emptied before the next case.
        nand.Write("banner.bin", {});
    }

    // Space that runs out in the middle of the write ends the game.
    Restart();
    fs = NandFileSystem::Instance();
    PrepareBanner();
    // Writing stops after 10000 bytes, leaving a partial banner of that length.
    HostNANDRunOutOfSpaceAfter(10000);
    EXPECT_FALSE(fs->SaveBanner());
    EXPECT_EQ(Shown(), WIIMSG_NAND_12);
    EXPECT_EQ(nand.Read("banner.bin").size(), 10000u);
}

TEST_F(NandFileSystemTest, NothingIsSavedOrCheckedWithoutAPreparedBanner) {
    EXPECT_FALSE(fs->SaveBanner());
    EXPECT_FALSE(fs->CheckBanner());
    fs->SetBannerTexture(texture.data());
    // A texture set before InitBanner is not kept.
    EXPECT_FALSE(fs->IsBannerTextureSet());
    PrepareBanner();
    // A null texture after preparing does not stop the save.
    fs->SetBannerTexture(nullptr);
    ASSERT_TRUE(fs->SaveBanner());
    fs->Exit();
    // After Exit, saving is refused.
    EXPECT_FALSE(fs->SaveBanner());
    EXPECT_FALSE(Died());
}
