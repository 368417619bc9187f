/*
 * Tests the mapping from sound effect values to sound event names, and checks the sample disc's
 * sound lists against its archive: every listed name must be a label in the loaded samples, and
 * every effect's event must appear exactly once in the shared list. Some effects share one event
 * name, and values outside the enum give no name.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Game/Sound/SoundEffect.h"
#include "Library/Sound/SoundListReader.h"
#include "Library/Sound/SoundEventTest.h"
#include "SampleDiscFiles.h"

TEST(SoundEffectTest, EverySoundHasItsEvent) {
    struct Case {
        TSoundEffect effect;
        const char* name;
    };
    // Several effects share one event: task completed and phone call, for instance, or select and
    // weight dropped.
    const Case cases[] = {
        {ESoundEffectSelect, "WSD_BUTTON_CLICK"},
        {ESoundEffectBack, "WSD_BUTTON_CANCEL"},
        {ESoundEffectTaskCompleted, "WSD_BF_ALERT_ALT"},
        {ESoundEffectPhoneCall, "WSD_BF_ALERT_ALT"},
        {ESoundEffectBoatCollisionWood02, "WSD_PLAYER_CRASH_ROCK_01"},
        {ESoundEffectBoatCollisionWater04, "WSD_BG_PLAYER_CRASH_01"},
        {ESoundEffectBoatRunningLoop, "WSD_BG_BOAT_DRIVING_STEREO"},
        {ESoundEffectDolphinHappy0, "WSD_DOLPHIN_HAPPY0"},
        {ESoundEffectPolarBearBabyHappy1, "WSD_BEAR_HAPPY0"},
        {ESoundEffectPuffinHarmed, "WSD_PUFFIN_HAPPY0"},
        {ESoundEffectSealHarmed, "WSD_SEAL_HARMED"},
        {ESoundEffectFeedWrongFishFallen, "WSD_BUTTON_CANCEL"},
        {ESoundEffectWeightDropped, "WSD_BUTTON_CLICK"},
        {ESoundEffectTimerTicking, "WSD_MG_TIMER_BEEPS"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetSoundEffectName(c.effect), c.name) << c.effect;
    }
    // The animal sounds run three per species, from 30 to 50.
    EXPECT_EQ(ESoundEffectDolphinHappy0, 30);
    EXPECT_EQ(ESoundEffectSealHarmed, 50);
    EXPECT_EQ(_ESoundEffectCount, 83);
    // Values at both ends, the invalid one and the count, give nullptr.
    EXPECT_EQ(GetSoundEffectName(ESoundEffectInvalid), nullptr);
    EXPECT_EQ(GetSoundEffectName(_ESoundEffectCount), nullptr);
}

namespace {

class SampleDiscSoundListTest : public SoundEventTest {
protected:
    // The names of a list of the sample disc, in order.
    std::vector<std::string> ListOf(const char* path) {
        // Returns the names in file order; a file that cannot be opened records a failure and
        // gives an empty list, which the caller's empty check then also reports.
        std::vector<std::string> names;
        File* file = Files()->Open(path, "r", FileSystem::OPEN_STANDARD);
        if (!file) {
            ADD_FAILURE() << path;
            return names;
        }
        SoundListReader reader(file, path);
        String name;
        while (reader.Next(name)) {
            names.push_back(name.CStr());
        }
        // The file is closed after the last name is read.
        FileSystem::Close(file);
        return names;
    }
};

}  // namespace

TEST_F(SampleDiscSoundListTest, EveryNameIsALabelOfTheArchiveAndEverySoundIsShared) {
    // The counts are the numbers of files copied from each folder; the samples must then
    // initialise from the copied sound folder.
    ASSERT_EQ(CopySampleDiscFolder(disc, "wii/Sound"), 2);
    ASSERT_EQ(CopySampleDiscFolder(disc, "common/Sfx"), 3);
    ASSERT_TRUE(Samples()->Init(nullptr));
    const std::vector<std::string> shared = ListOf("<CP>/Sfx/Shared.txt");
    for (const char* path : {"<CP>/Sfx/Shared.txt", "<CP>/Sfx/Movement.txt", "<CP>/Sfx/music.txt"}) {
        const std::vector<std::string> names = ListOf(path);
        EXPECT_FALSE(names.empty()) << path;
        for (const std::string& name : names) {
            // Every name in each of the three lists must resolve to a sample id.
            EXPECT_NE(IdOf(name.c_str()), Sample::INVALID_ID) << path << ": " << name;
        }
    }
    const std::set<std::string> sharedNames(shared.begin(), shared.end());
    // A set the same size as the list means no event is listed twice.
    EXPECT_EQ(sharedNames.size(), shared.size());  // each event once
    for (int effect = 0; effect < _ESoundEffectCount; ++effect) {
        // Counts every enum value from 0 up to the count, so no effect can be left out of the
        // shared list.
        EXPECT_EQ(sharedNames.count(GetSoundEffectName(static_cast<TSoundEffect>(effect))), 1u) << effect;
    }
}
