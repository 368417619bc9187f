/*
 * Drives SaveGameManager against a temporary internal memory and disc served by the host layer.
 * The tests check which files each call leaves, which status and error box it reports, and how the
 * player's answer in that box is handled. The fixture copies the sample disc's banner and common
 * folders, loads the English texts and starts the manager. Restart models a new console start over
 * the same memory, and Fill replaces the memory's contents outright. The fault suites save a known
 * profile and settings as a base, then replay each operation with an injected NAND result or power
 * cut at every call in turn, checking that the next start finds whole files.
 */
#include "Game/SaveGame/SaveGameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Console/Host/HostOptions.h"
#include "Console/Host/NANDHost.h"
#include "Console/SC.h"
#include "Console/TPL.h"
#include "Console/VI.h"
#include "Game/ErrorMessageState.h"
#include "Game/GameData/GameData.h"
#include "Game/GameSettings.h"
#include "Game/SaveGame/SaveGame.h"
#include "Game/SaveGame/SaveGameFileSystem.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "Library/File/wii/NandFileSystem.h"
#include "Library/Main/MainProgram.h"
#include "Library/Main/wii/WiiMain.h"
#include "Library/Math/Random.h"
#include "Library/Text/TextManager.h"
#include "Library/Util/SystemTime.h"
#include "SampleDiscFiles.h"
#include "SaveFiles.h"
#include "SaveTest.h"
#include "TempDisc.h"
#include "TempNand.h"
#include "tools/writers/TplWriter.h"

namespace {

using Bytes = std::vector<unsigned char>;

// These are the four files PrepareProfiles creates in an empty home directory: the three profile
// slots, in slot order, and the settings.
const char* const ALL_FILES[] = {"fnv21_1.sav", "fnv21_2.sav", "fnv21_3.sav", "settings.sav"};

// What a memory holds, by file name in the home directory.
using Memory = std::map<std::string, Bytes>;

// ALL_FILES plus the banner. SaveGameFaultTest snapshots these as its base, and the same-clock
// test compares them between runs.
const char* const MEMORY_FILES[] = {"fnv21_1.sav", "fnv21_2.sav", "fnv21_3.sav", "settings.sav", "banner.bin"};

class SaveGameManagerTest : public SaveTest {
protected:
    // Both temporary roots are attached before the sample folders are copied into the disc, and
    // the banner folder must yield exactly seven files. The closing Restart leaves a manager that
    // has run Init but not PrepareProfiles.
    void SetUp() override {
        SaveTest::SetUp();
        nand.Use();
        disc.Use();
        ASSERT_EQ(CopySampleDiscFolder(disc, "wii/banner"), 7);
        CopySampleDiscFolder(disc, "common");
        ASSERT_TRUE(TextManager::Instance()->AddTextFile("common/text_english.csv"));
        NandFileSystem::Instance()->Init();
        GameData::Instance()->Init();
        Restart();
    }
    void TearDown() override {
        // The box's answer lives in static fields, so an answer given through Choose would
        // otherwise still count in the next test.
        ErrorMessageState::saveError = false;
        ErrorMessageState::lastResult = ErrorMessageState::OPTION_NONE;
        ResetMainRequests();
        // The generator's state at program start.
        Random::Seed(1);
        SaveTest::TearDown();
    }

    // Puts exactly these files into the home directory.
    void Fill(const Memory& memory) {
        // Removing the whole home directory first means any file not named in memory is absent
        // afterwards, which is how the fault tests start with missing slots.
        std::filesystem::remove_all(nand.HostPath(""));
        for (const auto& [name, bytes] : memory) {
            nand.Write(name, bytes);
        }
    }

    // A new start of the console over the same memory and disc.
    SaveGameManager* Restart() {
        // Each Restart begins a new report capture with echo off, so Reports holds only this
        // start's log. The temporary memory and disc are attached again after the host reset and
        // before Init runs.
        HostReset();
        HostSetReportEcho(false);
        HostBeginReportCapture();
        nand.Use();
        disc.Use();
        SaveGameManager* saves = SaveGameManager::Instance();
        saves->Init();
        return saves;
    }

    // Uses EXPECT rather than ASSERT, so a failed preparation is reported but the manager is still
    // returned to the caller.
    SaveGameManager* Prepared() {
        SaveGameManager* saves = SaveGameManager::Instance();
        EXPECT_TRUE(saves->PrepareProfiles());
        return saves;
    }

    static String Text(int id, int line) { return TextManager::Instance()->GetText(id, line); }

    // The answer the player gives to the open box.
    static void Choose(ErrorMessageState::Option option) {
        // Both statics are set as if the player had answered the open box. HandleError is then
        // called to act on that answer, and TearDown resets them.
        ErrorMessageState::saveError = true;
        ErrorMessageState::lastResult = option;
    }

    TempNand nand;
    TempDisc disc;
};

TEST_F(SaveGameManagerTest, EmptyMemoryGetsFourFilesAndTheBannerAfterOneSpaceCheck) {
    SaveGameManager* saves = SaveGameManager::Instance();
    ASSERT_TRUE(saves->PrepareProfiles());
    // A space check is made only when files have to be created, so the empty memory costs exactly
    // one, and the full memory after Restart costs none.
    EXPECT_EQ(HostNANDGetCallCount(HOST_NAND_CHECK), 1);
    // Four one-block files, and the banner with one icon in two blocks: 6 blocks.
    EXPECT_EQ(saves->GetNeededUserBlocks(), 1);
    for (const char* name : ALL_FILES) {
        const Bytes file = nand.Read(name);
        // Each profile and the settings file fill 5120 bytes. After descrambling, each starts with
        // the header magic and holds the end marker somewhere inside.
        ASSERT_EQ(file.size(), 5120u) << name;
        const Bytes plain = Descrambled(file);
        EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 4), (Bytes{0xDE, 0xAD, 0xFE, 0xED})) << name;
        const Bytes end{0x21, 0x52, 0x01, 0x12};
        EXPECT_NE(std::search(plain.begin(), plain.end(), end.begin(), end.end()), plain.end()) << name;
    }
    // The picture starts at offset 160 and holds 24576 bytes, which brings the file to 24736
    // bytes; 4608 more follow it.
    EXPECT_EQ(nand.Read("banner.bin").size(), 24736u + 4608u);
    // No temporary copy of the first slot's file may remain once the writes are done.
    EXPECT_FALSE(nand.Exists("fnv21_1.tmp"));
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(saves->GetProfileStatus(slot), SaveGameManager::PROFILE_UNUSED);
        EXPECT_EQ(saves->GetProfileName(slot), Text(3201, 0));
    }
    // Everything present: no space check.
    saves = Restart();
    ASSERT_TRUE(saves->PrepareProfiles());
    EXPECT_EQ(HostNANDGetCallCount(HOST_NAND_CHECK), 0);
}

TEST_F(SaveGameManagerTest, AProfileSavesAndLoadsBack) {
    SaveGameManager* saves = Prepared();
    GameData* data = GameData::Instance();
    data->Reset();
    data->SetProfileName(String("Mara"));
    data->SetInUse(true);
    ASSERT_TRUE(saves->SaveProfile(1));
    const Bytes stored = nand.Read("fnv21_2.sav");
    data->Reset();
    data->SetInUse(false);
    // The game data was reset and marked unused just before, so the name and flag seen after
    // loading come from the file.
    ASSERT_TRUE(saves->LoadProfile(1));
    EXPECT_TRUE(data->IsInUse());
    EXPECT_STREQ(data->GetProfileName().CStr(), "Mara");
    EXPECT_EQ(saves->GetProfileStatus(1), SaveGameManager::PROFILE_OK);
    EXPECT_STREQ(saves->GetProfileName(1).CStr(), "Mara");
    // Loading must not rewrite the file it reads.
    EXPECT_EQ(nand.Read("fnv21_2.sav"), stored);
}

TEST_F(SaveGameManagerTest, SlotsOutsideTheThreeAreRefusedWithoutABox) {
    SaveGameManager* saves = Prepared();
    const int calls = HostNANDGetCallCount(HOST_NAND_ANY);
    for (int slot : {-1, 3}) {
        EXPECT_FALSE(saves->SaveProfile(slot));
        EXPECT_FALSE(saves->LoadProfile(slot));
        EXPECT_FALSE(saves->DeleteProfile(slot));
    }
    // The count of host calls is unchanged, so the slot is refused before any NAND access, and no
    // box opens and no status changes.
    EXPECT_EQ(HostNANDGetCallCount(HOST_NAND_ANY), calls);
    EXPECT_EQ(MainProgram::Instance()->GetErrorState(), nullptr);
    EXPECT_EQ(saves->GetStatus(), SaveGameManager::STATUS_OK);
}

TEST_F(SaveGameManagerTest, ADamagedSecondProfileIsOfferedForDeletion) {
    Prepared();
    Bytes damaged = nand.Read("fnv21_2.sav");
    // Flipping one bit at byte 100 is enough for the next start to report the file as damaged.
    damaged[100] ^= 0x40;
    nand.Write("fnv21_2.sav", damaged);
    const Bytes first = nand.Read("fnv21_1.sav");
    const Bytes third = nand.Read("fnv21_3.sav");
    // The other two files are copied before Restart, so the end of the test can show that the
    // deletion touched only the damaged slot.
    SaveGameManager* saves = Restart();
    EXPECT_FALSE(saves->PrepareProfiles());
    EXPECT_EQ(saves->GetStatus(), SaveGameManager::STATUS_FILE_READ_ERROR);
    EXPECT_EQ(saves->GetProfileStatus(1), SaveGameManager::PROFILE_CORRUPTED);
    auto* box = dynamic_cast<ErrorMessageState*>(MainProgram::Instance()->GetErrorState());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMessageText(), Text(9, 0));
    EXPECT_EQ(box->GetOption2Text(), Text(9, 2));
    Choose(ErrorMessageState::OPTION_2);
    EXPECT_TRUE(saves->HandleError());
    EXPECT_EQ(saves->GetProfileStatus(1), SaveGameManager::PROFILE_UNUSED);
    EXPECT_EQ(nand.Read("fnv21_1.sav"), first);
    EXPECT_EQ(nand.Read("fnv21_3.sav"), third);
    EXPECT_EQ(nand.Read("fnv21_2.sav").size(), 5120u);
}

TEST_F(SaveGameManagerTest, TooLittleSpaceLetsThePlayerGoOnWithoutSaving) {
    // A home limit of 3 blocks leaves too little room for the files an empty memory needs.
    HostNANDSetHomeLimits(3, 64);
    SaveGameManager* saves = SaveGameManager::Instance();
    EXPECT_FALSE(saves->PrepareProfiles());
    EXPECT_EQ(saves->GetStatus(), SaveGameManager::STATUS_NOT_ENOUGH_SPACE);
    auto* box = dynamic_cast<ErrorMessageState*>(MainProgram::Instance()->GetErrorState());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMessageText(), Text(7, 0));
    EXPECT_EQ(box->GetOption1Text(), Text(7, 1));
    // Each line of texts 7, 8 and 9 must exist, since the boxes take their message and both
    // options from them.
    for (int id : {7, 8, 9}) {
        for (int line : {0, 1, 2}) {
            EXPECT_FALSE(Text(id, line).IsEmpty()) << id << " " << line;
        }
    }
    Choose(ErrorMessageState::OPTION_1);
    // Option 1 disables saving: HandleError succeeds, and the status stays STATUS_DISABLED for the
    // rest of this start.
    EXPECT_TRUE(saves->HandleError());
    EXPECT_EQ(saves->GetStatus(), SaveGameManager::STATUS_DISABLED);
    const int calls = HostNANDGetCallCount(HOST_NAND_ANY);
    // A disabled save reports success without any NAND call, so play goes on as if the profile
    // were saved.
    EXPECT_TRUE(saves->SaveProfile(0));
    EXPECT_EQ(HostNANDGetCallCount(HOST_NAND_ANY), calls);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(saves->GetProfileStatus(slot), SaveGameManager::PROFILE_UNUSED);
        EXPECT_EQ(saves->GetProfileName(slot), Text(3201, 0));
    }
}

// A value a record refuses damages the slot as a bad checksum would, and the
// failed load leaves a new game behind.
TEST_F(SaveGameManagerTest, AValueARecordRefusesDamagesTheSlot) {
    SaveGameManager* saves = Prepared();
    GameData* data = GameData::Instance();
    data->SetProfileName(String("Mara"));
    data->SetMoney(500);
    // One past the last character value. SaveProfile still writes it, and only the load's own
    // check rejects it.
    data->GetAvatarData().character = static_cast<AvatarCharacter>(AVATAR_CHARACTER_COUNT);
    ASSERT_TRUE(saves->SaveProfile(2));
    // Clears the box left by any earlier step, so the box checked below comes from the load.
    MainProgram::Instance()->SetErrorState(nullptr, nullptr);
    EXPECT_FALSE(saves->LoadProfile(2));
    EXPECT_EQ(saves->GetProfileStatus(2), SaveGameManager::PROFILE_CORRUPTED);
    EXPECT_EQ(saves->GetStatus(), SaveGameManager::STATUS_FILE_READ_ERROR);
    auto* box = dynamic_cast<ErrorMessageState*>(MainProgram::Instance()->GetErrorState());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMessageText(), Text(9, 0));
    // The failed load resets the game data, so money and name are those of a new game, not the
    // values read before the check failed.
    EXPECT_EQ(data->GetMoney(), 0);
    EXPECT_TRUE(data->GetProfileName().IsEmpty());
    EXPECT_NE(Reports().find("avatar character"), std::string::npos);
}

TEST_F(SaveGameManagerTest, TheFirstChoiceOnADamagedProfilePlaysOnWithoutSaving) {
    Prepared();
    Bytes damaged = nand.Read("fnv21_2.sav");
    damaged[100] ^= 0x40;
    nand.Write("fnv21_2.sav", damaged);
    SaveGameManager* saves = Restart();
    EXPECT_FALSE(saves->PrepareProfiles());
    Choose(ErrorMessageState::OPTION_1);
    EXPECT_TRUE(saves->HandleError());
    EXPECT_EQ(saves->GetStatus(), SaveGameManager::STATUS_DISABLED);
    EXPECT_TRUE(saves->SaveProfile(1));
    // The damaged file is left exactly as it was, because a disabled save writes nothing.
    EXPECT_TRUE(nand.Read("fnv21_2.sav") == damaged);
    // While disabled no box opens: it would have no text to show.
    MainProgram::Instance()->SetErrorState(nullptr, nullptr);
    saves->PopupErrorMessage();
    EXPECT_EQ(MainProgram::Instance()->GetErrorState(), nullptr);
}

// A save needs a file entry and blocks beside the old file while it runs;
// without them it is a write error with its box, never a fatal stop.
TEST_F(SaveGameManagerTest, ASaveWithoutRoomForItsTemporaryFileIsAWriteError) {
    // Four one-block files and the two-block banner are stored.
    const std::pair<u32, u32> limits[] = {{6, 64}, {64, 5}};
    // With {6, 64} no block is left for the temporary file, and with {64, 5} no file entry is
    // left. The limits are set only after PrepareProfiles, so the start itself succeeds on each
    // pass.
    for (const auto& [blocks, files] : limits) {
        SaveGameManager* saves = Restart();
        MainProgram::Instance()->SetErrorState(nullptr, nullptr);
        ASSERT_TRUE(saves->PrepareProfiles());
        const Bytes before = nand.Read("fnv21_1.sav");
        HostNANDSetHomeLimits(blocks, files);
        GameData::Instance()->SetProfileName(String("Mara"));
        GameData::Instance()->SetInUse(true);
        EXPECT_FALSE(saves->SaveProfile(0)) << blocks << " " << files;
        EXPECT_EQ(saves->GetStatus(), SaveGameManager::STATUS_FILE_WRITE_ERROR);
        EXPECT_NE(MainProgram::Instance()->GetErrorState(), nullptr);
        EXPECT_NE(HostGetEnding(), HOST_ENDING_FATAL);
        // Whichever limit stops the save, the old file survives byte for byte and no temporary
        // file remains.
        EXPECT_TRUE(nand.Read("fnv21_1.sav") == before);
        EXPECT_FALSE(nand.Exists("fnv21_1.tmp"));
    }
}

// A banner picture that does not hold exactly the banner's bytes makes no
// banner: the start-up check ends with a write error.
TEST_F(SaveGameManagerTest, ABannerPictureOfTheWrongSizeMakesNoBanner) {
    // Each picture differs from a usable one in one way: width 100 instead of 192, format I8 or
    // RGBA8 with another texel size, or an image count of zero. The English picture read in the
    // language test is 192 x 64 RGB5A3, that is 192 * 64 * 2 = 24576 bytes.
    const auto texels = [](int count) { return std::vector<uint8_t>(static_cast<size_t>(count), 0x80); };
    const std::vector<uint8_t> pictures[] = {
        TplWriter().AddImage(100, 64, TplWriter::FORMAT_RGB5A3, texels(100 * 64 * 2)).Build(),
        TplWriter().AddImage(192, 64, TplWriter::FORMAT_I8, texels(192 * 64)).Build(),
        TplWriter().AddImage(192, 64, TplWriter::FORMAT_RGBA8, texels(192 * 64 * 4)).Build(),
        TplWriter().AddImage(192, 64, TplWriter::FORMAT_RGB5A3, texels(192 * 64 * 2)).SetImageCount(0).Build(),
    };
    for (const std::vector<uint8_t>& bytes : pictures) {
        // Overwrites the disc's English picture before each start.
        disc.Write("wii/banner/bnr_eng.tpl", bytes);
        SaveGameManager* saves = Restart();
        MainProgram::Instance()->SetErrorState(nullptr, nullptr);
        EXPECT_FALSE(saves->PrepareProfiles());
        EXPECT_EQ(saves->GetStatus(), SaveGameManager::STATUS_FILE_WRITE_ERROR);
        EXPECT_NE(MainProgram::Instance()->GetErrorState(), nullptr);
        // When building the banner fails, no banner file is left in memory.
        EXPECT_FALSE(nand.Exists("banner.bin"));
        EXPECT_NE(Reports().find("Save Banner failed!"), std::string::npos);
    }
}

// Title and comment longer than the banner's 31 characters are cut.
TEST_F(SaveGameManagerTest, TheBannersTitleAndCommentAreCutToThirtyOneCharacters) {
    // A local SaveGameFileSystem writes banner.bin directly, without going through
    // PrepareProfiles.
    SaveGameFileSystem files;
    const std::string title(40, 'T');
    const std::string comment(50, 'c');
    files.SetBannerInfo(title.c_str(), comment.c_str());
    ASSERT_TRUE(files.CreateBanner());
    const Bytes banner = nand.Read("banner.bin");
    ASSERT_EQ(banner.size(), 24736u + 4608u);
    // Two lines of 32 big-endian 16-bit characters from offset 32.
    for (int line = 0; line < 2; ++line) {
        const char letter = line == 0 ? 'T' : 'c';
        for (int i = 0; i < 32; ++i) {
            // Character i of line L sits at 32 + 64 * L + 2 * i. For example, the first comment
            // character is at 96, and i = 31 in each line must be the terminating zero.
            const size_t at = 32 + 64 * static_cast<size_t>(line) + 2 * static_cast<size_t>(i);
            EXPECT_EQ(banner[at] << 8 | banner[at + 1], i < 31 ? letter : 0) << line << " " << i;
        }
    }
}

TEST_F(SaveGameManagerTest, TheSecondChoiceOnTooLittleSpaceAsksForTheDataManagement) {
    HostNANDSetHomeLimits(3, 64);
    SaveGameManager* saves = SaveGameManager::Instance();
    EXPECT_FALSE(saves->PrepareProfiles());
    auto* box = dynamic_cast<ErrorMessageState*>(MainProgram::Instance()->GetErrorState());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetOption2Text(), Text(7, 2));
    EXPECT_FALSE(AnyExitRequested());
    Choose(ErrorMessageState::OPTION_2);
    // Option 2 gives the console up instead of continuing, so HandleError returns false and the
    // status is left unchanged.
    EXPECT_FALSE(saves->HandleError());
    // The frame loop hands the console to the data management (exit status 13).
    EXPECT_EQ(DecideExitCode(EXIT_NONE), EXIT_DATA_MANAGER);
    EXPECT_EQ(GetHostExitStatus(HOST_ENDING_DATA_MANAGER), HOST_EXIT_DATA_MANAGER);
    EXPECT_EQ(saves->GetStatus(), SaveGameManager::STATUS_NOT_ENOUGH_SPACE);
}

// A buffer the save cannot build (a name longer than a save holds, no save
// key) reaches no file: a write error, and the box with one choice.
TEST_F(SaveGameManagerTest, ASaveThatCannotBeBuiltWritesNothing) {
    struct Case {
        const char* file;
        std::function<bool(SaveGameManager*)> save;
    };
    const Case cases[] = {
        {"fnv21_1.sav",
         [](SaveGameManager* saves) {
             // A 300-character name exceeds the 255 bytes a save string can hold, so the buffer
             // cannot be built.
             GameData::Instance()->SetProfileName(String(std::string(300, 'x').c_str()));
             GameData::Instance()->SetInUse(true);
             return saves->SaveProfile(0);
         }},
        {"settings.sav",
         [](SaveGameManager* saves) {
             // The disc's key is restored right after the save, so later starts in this test write
             // with it again.
             SaveGame::ResetMagicKey();
             const bool saved = saves->SaveSettings();
             SaveGame::SetMagicKey(DiscSaveKey(ZORVELLO_SAMPLE_DISC).c_str());
             return saved;
         }},
    };
    for (const Case& c : cases) {
        SaveGameManager* saves = Restart();
        MainProgram::Instance()->SetErrorState(nullptr, nullptr);
        ASSERT_TRUE(saves->PrepareProfiles());
        const Bytes before = nand.Read(c.file);
        // The open and create counts must not move, which shows the failure came before any file
        // was touched.
        const int opens = HostNANDGetCallCount(HOST_NAND_OPEN);
        const int creates = HostNANDGetCallCount(HOST_NAND_CREATE);
        EXPECT_FALSE(c.save(saves)) << c.file;
        EXPECT_EQ(HostNANDGetCallCount(HOST_NAND_OPEN), opens) << c.file;
        EXPECT_EQ(HostNANDGetCallCount(HOST_NAND_CREATE), creates) << c.file;
        EXPECT_TRUE(nand.Read(c.file) == before) << c.file;
        EXPECT_EQ(saves->GetStatus(), SaveGameManager::STATUS_FILE_WRITE_ERROR) << c.file;
        auto* box = dynamic_cast<ErrorMessageState*>(MainProgram::Instance()->GetErrorState());
        ASSERT_NE(box, nullptr) << c.file;
        EXPECT_EQ(box->GetMessageText(), Text(9, 0));
        // An empty second option means the box offers a single choice.
        EXPECT_EQ(box->GetOption2Text(), String());
    }
}

// The banner's picture is the console language's, English for a language
// the game does not know; another language fails the check and is made anew.
TEST_F(SaveGameManagerTest, TheBannerFollowsTheConsoleLanguage) {
    struct Case {
        u8 console;
        const char* picture;
    };
    const Case cases[] = {{SC_LANG_ENGLISH, "eng"}, {SC_LANG_GERMAN, "ger"}, {SC_LANG_DUTCH, "dut"},
                          {SC_LANG_JAPANESE, "eng"}, {SC_LANG_KOREAN, "eng"}};
    // Reads a language's picture from the disc and returns the texel bytes of its first image,
    // which are the bytes the banner holds at offset 160.
    const auto picture = [&](const char* language) {
        std::ifstream in(disc.Root() + "/wii/banner/bnr_" + language + ".tpl", std::ios::binary);
        const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TPLPalette palette;
        TPLImage image;
        EXPECT_TRUE(TPLBind(&palette, file.data(), static_cast<u32>(file.size())) && TPLGet(&palette, 0, &image));
        return Bytes(image.data, image.data + image.size);
    };
    const Bytes english = picture("eng");
    ASSERT_EQ(english.size(), 24576u);
    ASSERT_NE(english, picture("ger"));
    std::string previous;
    for (const Case& c : cases) {
        SaveGameManager* saves = Restart();
        // The language is set after Restart and before PrepareProfiles, the call that checks or
        // builds the banner.
        HostGetConfig().systemLanguage = c.console;
        ASSERT_TRUE(saves->PrepareProfiles()) << c.picture;
        const Bytes banner = nand.Read("banner.bin");
        ASSERT_EQ(banner.size(), 24736u + 4608u);
        EXPECT_TRUE(Bytes(banner.begin() + 160, banner.begin() + 160 + 24576) == picture(c.picture))
            << int(c.console);
        const std::string log = Reports();
        const bool remade = log.find("Check Banner failed!") != std::string::npos &&
                            log.find("Corrupt banner file is being deleted!") != std::string::npos &&
                            log.find("Save Banner succeeded!") != std::string::npos;
        // A remake is expected only when the previous case chose a different picture. German after
        // English is remade, Korean after Japanese (both English) is not, and the first case has
        // no case before it.
        EXPECT_EQ(remade, !previous.empty() && previous != c.picture) << int(c.console);
        previous = c.picture;
    }
}

TEST(SaveGameFileSystemTest, BannerPathsLoseOneLeadingSlashOnly) {
    const std::pair<const char*, const char*> cases[] = {{"/wii/banner/icon.tpl", "wii/banner/icon.tpl"},
                                                         {"wii/banner/icon.tpl", "wii/banner/icon.tpl"},
                                                         {"//etc/passwd", "/etc/passwd"},
                                                         {"/../wii/banner/icon.tpl", "../wii/banner/icon.tpl"},
                                                         {"", ""}};
    for (const auto& [path, discPath] : cases) {
        // Only one leading slash is removed. A further slash or a parent step stays in the result,
        // and an empty path stays empty.
        EXPECT_STREQ(SaveGameFileSystem::GetDiscPath(path), discPath) << path;
    }
}

TEST_F(SaveGameManagerTest, WhatIsLeftAfterALeadingSlashIsLookedUpAsAnyDiscPath) {
    FileSystem* files = FileSystem::Instance();
    for (const char* path : {"//wii/banner/icon.tpl", "/../wii/banner/icon.tpl", "/wii/../../wii/banner/icon.tpl"}) {
        // Each trimmed path is opened as it stands with OPEN_NODATAFILE, and a leftover leading
        // slash or parent step finds no file on the disc.
        File* file = files->OpenRead(SaveGameFileSystem::GetDiscPath(path), FileSystem::OPEN_NODATAFILE);
        EXPECT_EQ(file, nullptr) << path;
        delete file;
    }
    // The plain banner path, trimmed the same way, does open.
    File* file = files->OpenRead(SaveGameFileSystem::GetDiscPath("/wii/banner/icon.tpl"), FileSystem::OPEN_NODATAFILE);
    ASSERT_NE(file, nullptr);
    EXPECT_GT(file->Length(), 4608u);
    delete file;
}

// The fill bytes come from the generator seeded from the clock at start-up:
// two starts on the same virtual clock write the same bytes.
TEST_F(SaveGameManagerTest, TwoRunsOnTheSameClockWriteTheSameFiles) {
    // Each run starts from an empty memory, lets framesLater retraces pass, seeds the generator
    // from the raw clock and writes every file. The same clock must give identical bytes, and one
    // frame later must give different bytes.
    const auto run = [&](int framesLater) {
        Fill({});
        SaveGameManager* saves = Restart();
        for (int frame = 0; frame < framesLater; ++frame) {
            VIWaitForRetrace();
        }
        // Masking with 0x0FFFFFFF keeps the seed in non-negative int range.
        Random::Seed(static_cast<int>(SystemTime::Instance()->GetTimeRaw() & 0x0FFFFFFF));
        EXPECT_TRUE(saves->PrepareProfiles());
        GameData* data = GameData::Instance();
        data->Reset();
        data->SetProfileName(String("Mara"));
        data->SetInUse(true);
        EXPECT_TRUE(saves->SaveProfile(1));
        EXPECT_TRUE(saves->SaveSettings());
        std::map<std::string, Bytes> files;
        for (const char* name : MEMORY_FILES) {
            files[name] = nand.Read(name);
        }
        return files;
    };
    const auto first = run(0);
    EXPECT_TRUE(run(0) == first);
    EXPECT_FALSE(run(1) == first);
}

TEST_F(SaveGameManagerTest, WithoutASettingsFileTheDefaultsStayAndABadOneIsRewritten) {
    SaveGameManager* saves = SaveGameManager::Instance();
    // Before any settings file is read, the defaults hold: music at full volume and graphics
    // quality 2.
    EXPECT_FALSE(saves->HasSettings());
    EXPECT_EQ(GameSettings::Instance()->volumeMusic, 1.0f);
    EXPECT_EQ(GameSettings::Instance()->graphicsQuality, 2);
    Prepared();
    GameSettings::Instance()->volumeSfx = 0.5f;
    ASSERT_TRUE(saves->SaveSettings());
    GameSettings::Instance()->volumeSfx = 1.0f;
    ASSERT_TRUE(saves->LoadSettings());
    EXPECT_EQ(GameSettings::Instance()->volumeSfx, 0.5f);
    Bytes bad = nand.Read("settings.sav");
    // One flipped bit at byte 12 makes LoadSettings fail, and the failed load keeps the value set
    // just before it.
    bad[12] ^= 1;
    nand.Write("settings.sav", bad);
    GameSettings::Instance()->volumeSfx = 0.25f;
    EXPECT_FALSE(saves->LoadSettings());
    EXPECT_EQ(GameSettings::Instance()->volumeSfx, 0.25f);
    saves = Restart();
    ASSERT_TRUE(saves->PrepareProfiles());
    // The next start finds the bad settings file and writes a new one in its place.
    EXPECT_NE(nand.Read("settings.sav"), bad);
}

// ---- Faults on every internal-memory call --------------------------------

// One operation of the manager, the files it may change, and how the next
// start tells that it took effect.
struct Operation {
    // Shown in the trace of every fault pass.
    const char* name;
    std::function<void(Memory&)> before;  // the memory it starts from, changed from the base one
    // Performs the operation and returns whether it succeeded.
    std::function<bool(SaveGameManager*)> run;
    // Files the operation may rewrite; every other base file must keep its bytes.
    std::vector<std::string> changes;
    // After the restart: whether the changed files hold the operation's result.
    std::function<bool(SaveGameManager*)> tookEffect;
    // When true, a failed run must end with a box or a fatal stop, and with a status other than
    // STATUS_OK.
    bool opensBoxOnFailure;
};

class SaveGameFaultTest : public SaveGameManagerTest {
protected:
    // The base memory holds a used slot 0 named Mara with 1234 money, settings with volumeSfx 0.5,
    // and the remaining files PrepareProfiles made.
    void SetUp() override {
        SaveGameManagerTest::SetUp();
        SaveGameManager* saves = Prepared();
        GameData* data = GameData::Instance();
        data->Reset();
        data->SetProfileName(String("Mara"));
        data->SetMoney(1234);
        data->SetInUse(true);
        ASSERT_TRUE(saves->SaveProfile(0));
        GameSettings::Instance()->volumeSfx = 0.5f;
        ASSERT_TRUE(saves->SaveSettings());
        for (const char* name : MEMORY_FILES) {
            base[name] = nand.Read(name);
        }
    }

    // A new start over this memory, or over what the memory holds now, with
    // the settings and game data as the program would have them.
    SaveGameManager* StartOver(const Memory& memory) {
        Fill(memory);
        return Reboot();
    }
    // Settings and game data are reset after the restart, so tookEffect sees only what the next
    // start loads and nothing left over from the run.
    SaveGameManager* Reboot() {
        SaveGameManager* saves = Restart();
        // The box lives on MainProgram, so it is cleared only when that instance exists.
        if (MainProgram::HasInstance()) {
            MainProgram::Instance()->SetErrorState(nullptr, nullptr);
        }
        GameSettings::Instance()->Reset();
        GameData::Instance()->Reset();
        return saves;
    }

    static std::vector<Operation> Operations();

    // Plays the operation from its memory once per fault that `arm` sets up
    // at the n-th call of a kind (n = 1, 2, ... until the operation makes
    // fewer), restarts each time and checks the next start: every file
    // whole, the previous bytes or the operation's result, no temporary file.
    void EachFault(const Operation& op, HostNANDCall kind, const std::function<void(int)>& arm) {
        Memory start = base;
        op.before(start);
        for (int n = 1;; ++n) {
            SaveGameManager* saves = StartOver(start);
            // Calls are counted from here, so made covers only the operation and not the start
            // before it.
            const int calls = HostNANDGetCallCount(kind);
            arm(n);
            const bool done = op.run(saves);
            const bool fatal = HostGetEnding() == HOST_ENDING_FATAL;
            const bool boxed = MainProgram::Instance()->GetErrorState() != nullptr;
            const int made = HostNANDGetCallCount(kind) - calls;
            SCOPED_TRACE(std::string(op.name) + ", fault " + std::to_string(n) + Reports());
            // A failed operation that should open a box must end visibly and leave a status other
            // than STATUS_OK.
            if (!done && op.opensBoxOnFailure) {
                EXPECT_TRUE(fatal || boxed);
                EXPECT_NE(saves->GetStatus(), SaveGameManager::STATUS_OK);
            }
            saves = Reboot();
            // Every file the fault left behind must still pass the next start's checks.
            ASSERT_TRUE(saves->PrepareProfiles()) << Reports();
            EXPECT_FALSE(nand.Exists("fnv21_1.tmp"));
            EXPECT_FALSE(nand.Exists("settings.tmp"));
            const bool tookEffect = op.tookEffect(saves);
            for (const auto& [name, bytes] : base) {
                const bool mayChange = std::find(op.changes.begin(), op.changes.end(), name) != op.changes.end();
                // Files outside changes, and every file when the operation did not take effect,
                // must hold their base bytes, so a fault leaves either the old data or the new
                // data and never a mix.
                if (!mayChange || !tookEffect) {
                    EXPECT_TRUE(nand.Read(name) == bytes) << name << " changed";
                }
            }
            // For an operation making three calls of the kind, n = 1, 2 and 3 each fail one call.
            // At n = 4, made is 3, the fault never fired, and the loop ends.
            if (made < n) {
                // The fault came after the operation's last call.
                EXPECT_TRUE(done);
                EXPECT_TRUE(tookEffect);
                return;
            }
        }
    }

    Memory base;
};

std::vector<Operation> SaveGameFaultTest::Operations() {
    const auto unchanged = [](Memory&) {};
    // Slot 0 holds the new profile when it is in use and named Nils instead of the base's Mara.
    const auto isNewProfile = [](SaveGameManager* saves) {
        return saves->GetProfileStatus(0) == SaveGameManager::PROFILE_OK &&
               std::string(saves->GetProfileName(0).CStr()) == "Nils";
    };
    return {
        {"SaveProfile", unchanged,
         [](SaveGameManager* saves) {
             GameData* data = GameData::Instance();
             data->SetProfileName(String("Nils"));
             data->SetInUse(true);
             return saves->SaveProfile(0);
         },
         {"fnv21_1.sav"}, isNewProfile, true},
        {"SaveSettings", unchanged,
         [](SaveGameManager* saves) {
             GameSettings::Instance()->volumeSfx = 0.25f;
             return saves->SaveSettings();
         },
         {"settings.sav"}, [](SaveGameManager*) { return GameSettings::Instance()->volumeSfx == 0.25f; }, true},
        {"LoadProfile", unchanged,
         [](SaveGameManager* saves) {
             // Its changes list is empty and tookEffect is always true, so every file must keep
             // its base bytes whatever fault hits the load.
             const bool loaded = saves->LoadProfile(0);
             // A failed load leaves a new game, never half a profile.
             EXPECT_EQ(GameData::Instance()->GetMoney() == 1234, loaded);
             return loaded;
         },
         {}, [](SaveGameManager*) { return true; }, true},
        {"LoadSettings", unchanged,
         [](SaveGameManager* saves) {
             // Marked as not needing a box, so a failed settings load is only required to leave
             // the value consistent with its result.
             const bool loaded = saves->LoadSettings();
             EXPECT_EQ(GameSettings::Instance()->volumeSfx == 0.5f, loaded);
             return loaded;
         },
         {}, [](SaveGameManager*) { return true; }, false},
        {"DeleteProfile", unchanged,
         [](SaveGameManager* saves) { return saves->LoadProfile(0) && saves->DeleteProfile(0); },
         {"fnv21_1.sav"},
         [](SaveGameManager* saves) { return saves->GetProfileStatus(0) == SaveGameManager::PROFILE_UNUSED; }, true},
        // A third slot, the settings and the banner to create.
        {"PrepareProfiles",
         [](Memory& memory) {
             // Removing these three makes PrepareProfiles create them, so faults fall on file
             // creation as well as on checks.
             memory.erase("fnv21_3.sav");
             memory.erase("settings.sav");
             memory.erase("banner.bin");
         },
         [](SaveGameManager* saves) { return saves->PrepareProfiles(); }, {"fnv21_3.sav", "settings.sav", "banner.bin"},
         [](SaveGameManager*) { return true; }, true},
    };
}

// A result the manager survives (a damaged read or write) and one that stops
// the console, at each call in turn.
TEST_F(SaveGameFaultTest, AnInjectedErrorAtAnyCallKeepsThePreviousFiles) {
    for (const Operation& op : Operations()) {
        // Fatal errors are injected at calls of every kind, then ECC_CRIT results at reads and at
        // writes only, each counted from the first call of its kind.
        EachFault(op, HOST_NAND_ANY, [](int n) { HostNANDInjectResult(HOST_NAND_ANY, n, NAND_RESULT_FATAL_ERROR); });
        for (HostNANDCall call : {HOST_NAND_READ, HOST_NAND_WRITE}) {
            EachFault(op, call, [call](int n) { HostNANDInjectResult(call, n, NAND_RESULT_ECC_CRIT); });
        }
    }
}

// A suite of its own, so that it runs beside the injected errors.
class SaveGamePowerCutTest : public SaveGameFaultTest {};

// A write cut short keeps its first bytes; any other call does nothing.
TEST_F(SaveGamePowerCutTest, APowerCutAtAnyCallLeavesTheOldFilesOrTheNewOnes) {
    for (const Operation& op : Operations()) {
        // Power is cut at each call in turn, counting calls of every kind.
        EachFault(op, HOST_NAND_ANY, [](int n) { HostNANDCutPower(n, 100); });
    }
}

}  // namespace
