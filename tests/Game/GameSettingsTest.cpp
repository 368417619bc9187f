/*
 * Tests GameSettings: its defaults and Reset, the ground-name table, when shadows are on, and the
 * round trip through the save-file format. ProcessLoadSave serves both directions: cases write
 * through SaveTest's WriteSave and read back through the fixture's Load, which wraps ReadSave.
 * Expected files and damaged files are built with MakeSettingsFile. The fixture records the shared
 * CommonSettings screen size in SetUp and restores it in TearDown, because several cases check
 * that loading leaves that size alone and compare against the recorded values.
 */
#include "Game/GameSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Library/Graphics/GraphicsManager.h"
#include "Library/Main/CommonSettings.h"
#include "SaveFiles.h"
#include "SaveTest.h"
#include "tools/writers/SettingsFileWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

using SettingsValues = SettingsFileValues;

class GameSettingsTest : public SaveTest {
protected:
    // The size is recorded after the base setup, so it is the size every case starts from.
    void SetUp() override {
        SaveTest::SetUp();
        CommonSettings* common = CommonSettings::Instance();
        savedWidth = common->screenWidth;
        savedHeight = common->screenHeight;
    }
    // Restores the screen size before the base teardown, since one case overwrites it directly.
    void TearDown() override {
        CommonSettings* common = CommonSettings::Instance();
        common->screenWidth = savedWidth;
        common->screenHeight = savedHeight;
        SaveTest::TearDown();
    }

    // Returns ReadSave's result, which is false for a file that fails to read. Any value
    // ProcessLoadSave reads goes into the given settings.
    static bool Load(GameSettings& settings, const Bytes& file) {
        return ReadSave(file, [&](SaveGame& save) { settings.ProcessLoadSave(save); });
    }

    int savedWidth = 0;
    int savedHeight = 0;
};

// The display mode is copied from the common screen size when the settings are constructed, which
// is why the size is set first. The active profile starts at -1.
TEST_F(GameSettingsTest, StartsWithFullVolumesBestQualityAndTheScreenSize) {
    CommonSettings::Instance()->screenWidth = 640;
    CommonSettings::Instance()->screenHeight = 480;
    GameSettings settings;
    EXPECT_EQ(settings.activeProfile, -1);
    EXPECT_EQ(settings.volumeMusic, 1.0f);
    EXPECT_EQ(settings.volumeSfx, 1.0f);
    EXPECT_EQ(settings.graphicsQuality, 2);
    EXPECT_EQ(settings.displayModeWidth, 640);
    EXPECT_EQ(settings.displayModeHeight, 480);
    EXPECT_FALSE(settings.isAlwaysShowFirstMessageEnabled);
    EXPECT_FALSE(settings.useAltRidingControls);
    EXPECT_EQ(settings.GetShadowSize(), 256);
}

// Reset restores every default except the active profile and the riding-control choice.
TEST_F(GameSettingsTest, ResetKeepsTheProfileAndTheRidingControls) {
    GameSettings settings;
    settings.activeProfile = 2;
    settings.useAltRidingControls = true;
    settings.volumeMusic = 0.1f;
    settings.graphicsQuality = 0;
    settings.isAlwaysShowFirstMessageEnabled = true;
    settings.Reset();
    EXPECT_EQ(settings.activeProfile, 2);
    EXPECT_TRUE(settings.useAltRidingControls);
    EXPECT_EQ(settings.volumeMusic, 1.0f);
    EXPECT_EQ(settings.graphicsQuality, 2);
    EXPECT_FALSE(settings.isAlwaysShowFirstMessageEnabled);
}

// Every index below GROUND_COUNT maps to its table entry. GROUND_EARTH shares the "Dirt" name, and
// 9 or -1 give nullptr.
TEST_F(GameSettingsTest, GroundNamesFollowTheTableAndNothingElse) {
    const GameSettings settings;
    const char* const names[] = {"Undefined", "Grass", "Dirt", "Mud", "Stone", "Wood", "Water", "Gravel", "Water2"};
    for (int g = 0; g < GROUND_COUNT; ++g) {
        EXPECT_STREQ(settings.GetGroundName(static_cast<GroundType>(g)), names[g]);
    }
    EXPECT_STREQ(settings.GetGroundName(GROUND_EARTH), "Dirt");
    EXPECT_EQ(settings.GetGroundName(static_cast<GroundType>(9)), nullptr);
    EXPECT_EQ(settings.GetGroundName(static_cast<GroundType>(-1)), nullptr);
}

TEST_F(GameSettingsTest, ShadowsNeedQualityAndTheDevicesTextureStages) {
    GameSettings settings;
    // The graphics device must be initialized before UseShadows can read its capabilities. This
    // device reports 8 texture stages.
    ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
    EXPECT_EQ(GraphicsManager::Instance()->GetCapabilityInt(GraphicsManager::CAPABILITY_MAX_TEXTURE_STAGES), 8);
    for (int quality : {0, 1, 2}) {
        settings.graphicsQuality = quality;
        // With 8 stages, shadows are on at quality 1 and 2 and off at quality 0.
        EXPECT_EQ(settings.UseShadows(), quality != 0) << quality;
    }
    // Shuts the device down again so it does not stay up for later cases.
    GraphicsManager::Instance()->Exit();
}

TEST_F(GameSettingsTest, WritesTheSettingsFileByteForByte) {
    GameSettings settings;
    settings.volumeMusic = 0.5f;
    settings.volumeSfx = 0.25f;
    settings.isAlwaysShowFirstMessageEnabled = true;
    settings.useAltRidingControls = true;
    settings.displayModeWidth = 1024;
    settings.displayModeHeight = 768;
    settings.graphicsQuality = 1;
    int written = 0;
    const Bytes file = WriteSave([&](SaveGame& save) { settings.ProcessLoadSave(save); }, &written);
    ASSERT_GT(written, 0);
    // The default SettingsFileValues build must match these values byte for byte. The written file
    // is descrambled before the two are compared.
    const Bytes expected = MakeSettingsFile(SettingsValues{}).BuildPlain();
    const Bytes plain = Descrambled(file);
    // The fill bytes after the content differ by run; the content does not.
    ASSERT_LE(static_cast<size_t>(written), expected.size());
    EXPECT_EQ(Bytes(plain.begin(), plain.begin() + written), Bytes(expected.begin(), expected.begin() + written));
}

// Fields left at their defaults come back as defaults: volumeSfx stays 1 and the first-message
// flag stays false.
TEST_F(GameSettingsTest, ReadsBackWhatItWrote) {
    GameSettings settings;
    settings.volumeMusic = 0.75f;
    settings.graphicsQuality = 0;
    settings.useAltRidingControls = true;
    const Bytes file = WriteSave([&](SaveGame& save) { settings.ProcessLoadSave(save); });
    GameSettings loaded;
    ASSERT_TRUE(Load(loaded, file));
    EXPECT_EQ(loaded.volumeMusic, 0.75f);
    EXPECT_EQ(loaded.volumeSfx, 1.0f);
    EXPECT_EQ(loaded.graphicsQuality, 0);
    EXPECT_TRUE(loaded.useAltRidingControls);
    EXPECT_FALSE(loaded.isAlwaysShowFirstMessageEnabled);
}

TEST_F(GameSettingsTest, OutOfRangeValuesAreClampedAfterAGoodRead) {
    struct Case {
        float music;
        float sfx;
        int quality;
        float wantMusic;
        float wantSfx;
        int wantQuality;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Music 2 becomes 1, sfx -1 becomes 0, and quality 7 becomes 2. A NaN music volume becomes 0
    // and quality -3 becomes 0. Values already in range stay as they are.
    const Case cases[] = {
        {2.0f, -1.0f, 7, 1.0f, 0.0f, 2},
        {nan, 0.5f, -3, 0.0f, 0.5f, 0},
        {0.0f, 1.0f, 2, 0.0f, 1.0f, 2},
    };
    for (const Case& c : cases) {
        SettingsValues v;
        v.music = c.music;
        v.sfx = c.sfx;
        v.quality = c.quality;
        GameSettings settings;
        ASSERT_TRUE(Load(settings, MakeSettingsFile(v).Build()));
        EXPECT_EQ(settings.volumeMusic, c.wantMusic) << c.music;
        EXPECT_EQ(settings.volumeSfx, c.wantSfx) << c.sfx;
        EXPECT_EQ(settings.graphicsQuality, c.wantQuality) << c.quality;
    }
}

// A file asking for 4000 by 3 changes neither the common screen size nor the settings' display
// mode, both of which stay at the recorded size.
TEST_F(GameSettingsTest, AnotherDisplayModeNeverResizesTheScreen) {
    SettingsValues v;
    v.width = 4000;
    v.height = 3;
    GameSettings settings;
    ASSERT_TRUE(Load(settings, MakeSettingsFile(v).Build()));
    EXPECT_EQ(CommonSettings::Instance()->screenWidth, savedWidth);
    EXPECT_EQ(CommonSettings::Instance()->screenHeight, savedHeight);
    EXPECT_EQ(settings.displayModeWidth, savedWidth);
    EXPECT_EQ(settings.displayModeHeight, savedHeight);
}

// Each damaged file must fail to load and leave the screen size untouched. The damage is a file
// checksum, a section-2 checksum, the header magic, a section-1 end tag, a length of 40, or a lone
// "Game" section holding two bools.
TEST_F(GameSettingsTest, BadFilesFailAndLeaveTheScreenSize) {
    SettingsValues v;
    v.width = 320;
    v.height = 240;
    std::vector<SaveGameWriter> bad;
    bad.push_back(MakeSettingsFile(v).CorruptFileCheckSum());
    bad.push_back(MakeSettingsFile(v).CorruptSectionCheckSum(2));
    bad.push_back(MakeSettingsFile(v).SetHeaderMagic(0x12345678u));
    bad.push_back(MakeSettingsFile(v).SetSectionEndTag(1, 0x1111));
    bad.push_back(MakeSettingsFile(v).SetLength(40));
    SaveGameWriter wrongOrder;
    wrongOrder.BeginSection("Game").Bool(1).Bool(1).EndSection();
    bad.push_back(wrongOrder);
    for (size_t i = 0; i < bad.size(); ++i) {
        GameSettings settings;
        // The index names the failing case.
        EXPECT_FALSE(Load(settings, bad[i].Build())) << i;
        EXPECT_EQ(CommonSettings::Instance()->screenWidth, savedWidth) << i;
        EXPECT_EQ(CommonSettings::Instance()->screenHeight, savedHeight) << i;
    }
}

}  // namespace
