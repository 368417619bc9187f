#include "Game/SaveGame/SaveGameManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console/Host/NANDHost.h"
#include "Game/ErrorMessageState.h"
#include "Game/GameData/GameData.h"
#include "Game/GameSettings.h"
#include "Game/SaveGame/SaveGame.h"
#include "Library/File/wii/NandFileSystem.h"
#include "Library/Main/MainProgram.h"
#include "Library/Text/TextManager.h"
#include "SampleDiscFiles.h"
#include "SaveFiles.h"
#include "SaveTest.h"
#include "TempDisc.h"
#include "TempNand.h"

namespace {

using Bytes = std::vector<unsigned char>;

const char* const ALL_FILES[] = {"fnv21_1.sav", "fnv21_2.sav", "fnv21_3.sav", "settings.sav"};

class SaveGameManagerTest : public SaveTest {
protected:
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
        ErrorMessageState::saveError = false;
        ErrorMessageState::lastResult = ErrorMessageState::OPTION_NONE;
        SaveTest::TearDown();
    }

    // A new start of the console over the same memory and disc.
    SaveGameManager* Restart() {
        HostReset();
        HostSetReportEcho(false);
        HostBeginReportCapture();
        nand.Use();
        disc.Use();
        SaveGameManager* saves = SaveGameManager::Instance();
        saves->Init();
        return saves;
    }

    SaveGameManager* Prepared() {
        SaveGameManager* saves = SaveGameManager::Instance();
        EXPECT_TRUE(saves->PrepareProfiles());
        return saves;
    }

    static String Text(int id, int line) { return TextManager::Instance()->GetText(id, line); }

    // The answer the player gives to the open box.
    static void Choose(ErrorMessageState::Option option) {
        ErrorMessageState::saveError = true;
        ErrorMessageState::lastResult = option;
    }

    TempNand nand;
    TempDisc disc;
};

TEST_F(SaveGameManagerTest, EmptyMemoryGetsFourFilesAndTheBannerAfterOneSpaceCheck) {
    SaveGameManager* saves = SaveGameManager::Instance();
    ASSERT_TRUE(saves->PrepareProfiles());
    EXPECT_EQ(HostNANDGetCallCount(HOST_NAND_CHECK), 1);
    // Four one-block files, and the banner with one icon in two blocks: 6 blocks.
    EXPECT_EQ(saves->GetNeededUserBlocks(), 1);
    for (const char* name : ALL_FILES) {
        const Bytes file = nand.Read(name);
        ASSERT_EQ(file.size(), 5120u) << name;
        const Bytes plain = Descrambled(file);
        EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 4), (Bytes{0xDE, 0xAD, 0xFE, 0xED})) << name;
    }
    EXPECT_EQ(nand.Read("banner.bin").size(), 24736u + 4608u);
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
    ASSERT_TRUE(saves->LoadProfile(1));
    EXPECT_TRUE(data->IsInUse());
    EXPECT_STREQ(data->GetProfileName().CStr(), "Mara");
    EXPECT_EQ(saves->GetProfileStatus(1), SaveGameManager::PROFILE_OK);
    EXPECT_STREQ(saves->GetProfileName(1).CStr(), "Mara");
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
    EXPECT_EQ(HostNANDGetCallCount(HOST_NAND_ANY), calls);
    EXPECT_EQ(MainProgram::Instance()->GetErrorState(), nullptr);
    EXPECT_EQ(saves->GetStatus(), SaveGameManager::STATUS_OK);
}

TEST_F(SaveGameManagerTest, ADamagedSecondProfileIsOfferedForDeletion) {
    Prepared();
    Bytes damaged = nand.Read("fnv21_2.sav");
    damaged[100] ^= 0x40;
    nand.Write("fnv21_2.sav", damaged);
    const Bytes first = nand.Read("fnv21_1.sav");
    const Bytes third = nand.Read("fnv21_3.sav");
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
    HostNANDSetHomeLimits(3, 64);
    SaveGameManager* saves = SaveGameManager::Instance();
    EXPECT_FALSE(saves->PrepareProfiles());
    EXPECT_EQ(saves->GetStatus(), SaveGameManager::STATUS_NOT_ENOUGH_SPACE);
    auto* box = dynamic_cast<ErrorMessageState*>(MainProgram::Instance()->GetErrorState());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMessageText(), Text(7, 0));
    EXPECT_EQ(box->GetOption1Text(), Text(7, 1));
    Choose(ErrorMessageState::OPTION_1);
    EXPECT_TRUE(saves->HandleError());
    EXPECT_EQ(saves->GetStatus(), SaveGameManager::STATUS_DISABLED);
    const int calls = HostNANDGetCallCount(HOST_NAND_ANY);
    EXPECT_TRUE(saves->SaveProfile(0));
    EXPECT_EQ(HostNANDGetCallCount(HOST_NAND_ANY), calls);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(saves->GetProfileStatus(slot), SaveGameManager::PROFILE_UNUSED);
        EXPECT_EQ(saves->GetProfileName(slot), Text(3201, 0));
    }
}

TEST_F(SaveGameManagerTest, APowerCutAtAnyStepOfASaveKeepsTheOldProfileOrTheNewOne) {
    SaveGameManager* saves = Prepared();
    Bytes before = nand.Read("fnv21_1.sav");
    GameData* data = GameData::Instance();
    for (int nth = 1; nth < 40; ++nth) {
        for (u32 kept : {0u, 100u}) {
            data->Reset();
            data->SetProfileName(String("Mara"));
            HostNANDCutPower(nth, kept);
            saves->SaveProfile(0);
            const bool cut = HostNANDIsPowerOff();
            saves = Restart();
            ASSERT_TRUE(saves->PrepareProfiles()) << nth << Reports();
            EXPECT_FALSE(nand.Exists("fnv21_1.tmp")) << nth;
            const Bytes after = nand.Read("fnv21_1.sav");
            ASSERT_EQ(after.size(), 5120u) << nth;
            const bool isNew = saves->GetProfileStatus(0) == SaveGameManager::PROFILE_OK;
            EXPECT_TRUE(isNew || after == before) << nth;
            if (isNew) {
                EXPECT_STREQ(saves->GetProfileName(0).CStr(), "Mara") << nth;
            }
            // Back to the unused profile for the next step.
            data->Reset();
            data->SetInUse(false);
            ASSERT_TRUE(saves->SaveProfile(0));
            before = nand.Read("fnv21_1.sav");
            if (!cut) {
                return;
            }
        }
    }
    FAIL() << "the save never finished";
}

TEST_F(SaveGameManagerTest, WithoutASettingsFileTheDefaultsStayAndABadOneIsRewritten) {
    SaveGameManager* saves = SaveGameManager::Instance();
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
    bad[12] ^= 1;
    nand.Write("settings.sav", bad);
    GameSettings::Instance()->volumeSfx = 0.25f;
    EXPECT_FALSE(saves->LoadSettings());
    EXPECT_EQ(GameSettings::Instance()->volumeSfx, 0.25f);
    saves = Restart();
    ASSERT_TRUE(saves->PrepareProfiles());
    EXPECT_NE(nand.Read("settings.sav"), bad);
}

}  // namespace
