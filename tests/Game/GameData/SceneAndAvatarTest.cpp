/*
 * Checks three pieces of game data. The Scene table maps scene ids to names and back. AvatarData
 * holds the choice of character and outfit and picks the model file and root bone name from them.
 * BaseAvatarOutdoorSceneData holds the avatar's position, facing, state and new-day flag in the
 * outdoor scene. The save tests build expected sections with SaveGameWriter and go through each
 * class's ProcessLoadSave, checking which fields are stored, which return to their reset values,
 * and that values out of range fail the read, leave the object as it was and are named in the
 * reported warnings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Game/GameData/AvatarData.h"
#include "Game/GameData/BaseAvatarOutdoorSceneData.h"
#include "Game/GameData/Scene.h"
#include "Game/SaveGame/SaveGame.h"
#include "SaveFiles.h"
#include "SaveTest.h"
#include "Library/Math/MathUtil.h"
#include "SettingsText.h"
#include "tools/writers/SaveGameWriter.h"

namespace {

using SceneTest = HostTest;

TEST_F(SceneTest, NamesAndIdsMapBothWays) {
    // Every id from 0 up to ID_COUNT must come back from its own name, so no two ids share a name.
    for (int id = 0; id < Scene::ID_COUNT; ++id) {
        EXPECT_EQ(Scene::GetId(Scene::GetName(static_cast<Scene::Id>(id))), id);
    }
    // The on-site name for the second island maps to 9, the same value as ID_ON_SITE_ISLAND_2.
    EXPECT_EQ(Scene::GetId("OnSiteFoulwindPeak"), 9);
    EXPECT_EQ(Scene::GetId("OnSiteFoulwindPeak"), Scene::ID_ON_SITE_ISLAND_2);
    EXPECT_STREQ(Scene::GetName(Scene::ID_ISLAND_1), "EmeraldIsland");
    EXPECT_STREQ(Scene::GetName(Scene::ID_BOAT_FIRST_EMERGENCY), "BoatFirstEmergency");
    // Valid lookups must not log any warning.
    EXPECT_EQ(Reports().find("WARNING"), std::string::npos);
}

TEST_F(SceneTest, UnknownNamesWarnWithTheNameAsText) {
    struct Case {
        const char* name;
        const char* logged;
    };
    // The name goes into the warning as given: a trailing space is kept, format signs are printed
    // as text, and a null pointer shows as (null). The trailing \n marks that the message ends
    // right after the name.
    const Case cases[] = {{"beach", "No matching id found for beach"},
                          {"Beach ", "No matching id found for Beach \n"},
                          {"", "No matching id found for \n"},
                          {"%s%n%d", "No matching id found for %s%n%d"},
                          {nullptr, "No matching id found for (null)"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Scene::GetId(c.name), Scene::ID_NONE);
        EXPECT_NE(Reports().find(std::string("***WARNING: ") + c.logged), std::string::npos) << c.logged;
    }
    // ID_NONE and ID_COUNT lie outside the table and give an empty name.
    EXPECT_STREQ(Scene::GetName(Scene::ID_NONE), "");
    EXPECT_STREQ(Scene::GetName(Scene::ID_COUNT), "");
}

// ---- Avatar choice -----------------------------------------------------------

class AvatarDataTest : public SaveTest {
protected:
    // A section holding only the character, as an int.
    static std::vector<uint8_t> File(int character) {
        SaveGameWriter writer;
        writer.BeginSection("AvatarData").Int(character).EndSection();
        return writer.Build();
    }
    static bool Read(std::vector<uint8_t> file, AvatarData& avatar) {
        return ReadSave(std::move(file), [&](SaveGame& save) { avatar.ProcessLoadSave(save); });
    }
};

TEST_F(AvatarDataTest, ResetIsAFemaleVet) {
    AvatarData avatar;
    // A new AvatarData is the female character in the veterinary outfit, and Reset brings back
    // that choice after any change.
    EXPECT_EQ(avatar.character, AVATAR_CHARACTER_FEMALE);
    EXPECT_EQ(avatar.outfit, AVATAR_OUTFIT_VETERINARY);
    EXPECT_STREQ(avatar.GetModelFilename(), "<CP>/models/MainCharacter_Female_Vet.rig");
    avatar.character = AVATAR_CHARACTER_MALE;
    avatar.outfit = AVATAR_OUTFIT_LIFE_VEST;
    avatar.Reset();
    EXPECT_EQ(avatar.GetGender(), GENDER_FEMALE);
    EXPECT_EQ(avatar.outfit, AVATAR_OUTFIT_VETERINARY);
}

TEST_F(AvatarDataTest, ModelsFollowGenderAndOutfit) {
    struct Case {
        AvatarCharacter character;
        AvatarOutfit outfit;
        const char* file;
        const char* name;
    };
    // The life vest outfit uses the Wetsuit model file, and the root bone name depends only on
    // gender.
    const Case cases[] = {
        {AVATAR_CHARACTER_MALE, AVATAR_OUTFIT_OUTDOOR, "<CP>/models/MainCharacter_Male_Outdoor.rig",
         "MainCharacter_Male_RigRootBone"},
        {AVATAR_CHARACTER_MALE, AVATAR_OUTFIT_LIFE_VEST, "<CP>/models/MainCharacter_Male_Wetsuit.rig",
         "MainCharacter_Male_RigRootBone"},
        {AVATAR_CHARACTER_MALE, AVATAR_OUTFIT_VETERINARY, "<CP>/models/MainCharacter_Male_Vet.rig",
         "MainCharacter_Male_RigRootBone"},
        {AVATAR_CHARACTER_FEMALE, AVATAR_OUTFIT_LIFE_VEST, "<CP>/models/MainCharacter_Female_Wetsuit.rig",
         "MainCharacter_Female_RigRootBone"},
        {AVATAR_CHARACTER_FEMALE, AVATAR_OUTFIT_OUTDOOR, "<CP>/models/MainCharacter_Female_Outdoor.rig",
         "MainCharacter_Female_RigRootBone"},
    };
    for (const Case& c : cases) {
        AvatarData avatar;
        avatar.character = c.character;
        avatar.outfit = c.outfit;
        EXPECT_EQ(avatar.GetGender(), c.character == AVATAR_CHARACTER_MALE ? GENDER_MALE : GENDER_FEMALE);
        EXPECT_STREQ(avatar.GetModelFilename(), c.file);
        EXPECT_STREQ(avatar.GetModelName(), c.name);
    }
    AvatarData odd;
    // An outfit of AVATAR_OUTFIT_COUNT lies past the table, so both lookups give an empty string.
    odd.outfit = AVATAR_OUTFIT_COUNT;
    EXPECT_STREQ(odd.GetModelFilename(), "");
    EXPECT_STREQ(odd.GetModelName(), "");
}

TEST_F(AvatarDataTest, SettingsSectionIsEmpty) {
    AvatarData avatar;
    // The settings text keeps the [AvatarData] header but writes no keys.
    const std::string written = WriteSettings(avatar, "Avatar");
    EXPECT_NE(written.find("[AvatarData]"), std::string::npos);
    EXPECT_EQ(KeysOf(written), "");
}

TEST_F(AvatarDataTest, TheCharacterIsSavedAndTheOutfitIsNot) {
    AvatarData saved;
    saved.character = AVATAR_CHARACTER_MALE;
    saved.outfit = AVATAR_OUTFIT_OUTDOOR;
    int written = 0;
    // The write must come to 8 + 8 + 4 + 4 + 4 = 28 bytes. The outfit is not among the saved
    // values, so the loaded record has the reset veterinary outfit rather than outdoor.
    const std::vector<uint8_t> buffer = WriteSave([&](SaveGame& save) { saved.ProcessLoadSave(save); }, &written);
    EXPECT_EQ(written, 8 + 8 + 4 + 4 + 4);
    AvatarData loaded;
    ASSERT_TRUE(Read(buffer, loaded));
    EXPECT_EQ(loaded.character, AVATAR_CHARACTER_MALE);
    EXPECT_EQ(loaded.outfit, AVATAR_OUTFIT_VETERINARY);
}

TEST_F(AvatarDataTest, ACharacterOutOfRangeFailsTheRead) {
    // Each value fails the read and leaves the male character set before it.
    for (int character : {2, -1, 1 << 30}) {
        AvatarData avatar;
        avatar.character = AVATAR_CHARACTER_MALE;
        Reports();
        EXPECT_FALSE(Read(File(character), avatar)) << character;
        EXPECT_EQ(avatar.character, AVATAR_CHARACTER_MALE);
        EXPECT_NE(Reports().find("avatar character out of range (reading, section \"AvatarData\""), std::string::npos);
    }
}

// ---- Outdoor position ------------------------------------------------------

class OutdoorSceneDataTest : public SaveTest {
protected:
    // Writes the section in the record's order: x, y, z, the orientation, then the state as an
    // int.
    static std::vector<uint8_t> File(float x, float y, float z, float orientation, int state) {
        SaveGameWriter writer;
        writer.BeginSection("BaseAvatarOutdoorSceneData").Float(x).Float(y).Float(z).Float(orientation).Int(state);
        writer.EndSection();
        return writer.Build();
    }
    static bool Read(std::vector<uint8_t> file, BaseAvatarOutdoorSceneData& record) {
        return ReadSave(std::move(file), [&](SaveGame& save) { record.ProcessLoadSave(save); });
    }
};

TEST_F(OutdoorSceneDataTest, AResetRecordStandsAtTheStartFacingPi) {
    BaseAvatarOutdoorSceneData record;
    // The reset record stands at (-2.0025, 0, 12.153) facing Math::PI, walking, with no new day
    // flagged.
    EXPECT_EQ(record.GetAvatarPosition().x, -2.0025f);
    EXPECT_EQ(record.GetAvatarPosition().y, 0.0f);
    EXPECT_EQ(record.GetAvatarPosition().z, 12.153f);
    EXPECT_EQ(record.GetAvatarOrientation(), Math::PI);
    EXPECT_EQ(record.GetAvatarOrientation(), 3.1415927f);
    EXPECT_EQ(record.GetAvatarState(), Avatar::AVATAR_STATE_WALKING);
    EXPECT_FALSE(record.WasNewDay());
    record.SetAvatarPosition(Vector3(5.0f, 1.0f, -3.0f));
    record.SetAvatarOrientation(0.5f);
    record.SetNewDay(true);
    // Reset restores the position, orientation and new-day flag after all three were changed.
    record.Reset();
    EXPECT_EQ(record.GetAvatarPosition().x, BaseAvatarOutdoorSceneData::avatarStartPosition.x);
    EXPECT_EQ(record.GetAvatarPosition().z, BaseAvatarOutdoorSceneData::avatarStartPosition.z);
    EXPECT_EQ(record.GetAvatarOrientation(), Math::PI);
    EXPECT_FALSE(record.WasNewDay());
}

TEST_F(OutdoorSceneDataTest, PositionOrientationAndStateRoundTrip) {
    BaseAvatarOutdoorSceneData saved;
    saved.SetAvatarPosition(Vector3(10.5f, -0.25f, 3.0f));
    saved.SetAvatarOrientation(-1.25f);
    saved.SetNewDay(true);
    const std::vector<uint8_t> buffer = WriteSave([&](SaveGame& save) { saved.ProcessLoadSave(save); });
    const std::vector<uint8_t> plain = Descrambled(buffer);
    // The same section built by hand with the saved values and a state of 0.
    const std::vector<uint8_t> twin = SaveGameWriter()
                                          .BeginSection("BaseAvatarOutdoorSceneData")
                                          .Float(10.5f)
                                          .Float(-0.25f)
                                          .Float(3.0f)
                                          .Float(-1.25f)
                                          .Int(0)
                                          .EndSection()
                                          .BuildPlain();
    EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.begin() + 44),
              std::vector<uint8_t>(twin.begin(), twin.begin() + 44));

    BaseAvatarOutdoorSceneData loaded;
    ASSERT_TRUE(Read(buffer, loaded));
    EXPECT_EQ(loaded.GetAvatarPosition().x, 10.5f);
    EXPECT_EQ(loaded.GetAvatarPosition().y, -0.25f);
    EXPECT_EQ(loaded.GetAvatarPosition().z, 3.0f);
    EXPECT_EQ(loaded.GetAvatarOrientation(), -1.25f);
    // Not saved.
    EXPECT_FALSE(loaded.WasNewDay());
}

TEST_F(OutdoorSceneDataTest, ValuesThatAreNotFiniteOrAStateOutOfRangeFailTheRead) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y, z, orientation;
        int state;
        const char* logged;
    };
    // A non-finite coordinate or orientation fails, as do states 1 and -1. The log names the field
    // that broke.
    const Case cases[] = {
        {nan, 0, 0, 0, 0, "avatar position"},      {0, infinity, 0, 0, 0, "avatar position"},
        {0, 0, -infinity, 0, 0, "avatar position"}, {0, 0, 0, nan, 0, "avatar orientation"},
        {0, 0, 0, 0, 1, "avatar state"},           {0, 0, 0, 0, -1, "avatar state"},
    };
    for (const Case& c : cases) {
        BaseAvatarOutdoorSceneData record;
        record.SetAvatarPosition(Vector3(1.0f, 2.0f, 3.0f));
        Reports();
        EXPECT_FALSE(Read(File(c.x, c.y, c.z, c.orientation, c.state), record)) << c.logged;
        // On failure the record keeps the position set before the read and the reset orientation
        // π.
        EXPECT_EQ(record.GetAvatarPosition().x, 1.0f);
        EXPECT_EQ(record.GetAvatarPosition().y, 2.0f);
        EXPECT_EQ(record.GetAvatarOrientation(), Math::PI);
        EXPECT_NE(Reports().find(std::string(c.logged) + " out of range"), std::string::npos) << c.logged;
    }
}

}  // namespace
