/*
 * Tests the VoiceManager singleton, which plays scene voice lines through the sound engine that
 * SoundEventTest drives. Avatar and customer lines are looked up with the language prefix given to
 * Init and wait in a queue of at most four, each starting once the previous one ends. Shopkeeper
 * lines play at once, but only while no shopkeeper line is playing. Animal lines take their name
 * as it stands and skip the queue, and a line whose event is missing is reported when asked for.
 * Each test runs between an Init with "EN_" and an Exit, and a scene frame advances the engine
 * before the manager.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Game/VoiceManager.h"
#include "Library/Sound/SoundEventTest.h"

namespace {

class VoiceManagerTest : public SoundEventTest {
protected:
    void SetUp() override {
        SoundEventTest::SetUp();
        StartSound();
        LoadGroup("Voices", Lines({"EN_HELLO", "EN_THANKS", "EN_CUSTOMER_HI1", "EN_CUSTOMER_HI2", "EN_CUSTOMER_HI3",
                                   "EN_SHOP_WELCOME1", "EN_SHOP_WELCOME2"}));
        Voices()->Init("EN_");
        Reports();
    }

    void TearDown() override {
        // Exit runs before the base teardown, so the manager hands its voices back while the
        // engine still exists.
        Voices()->Exit();
        SoundEventTest::TearDown();
    }

    // One frame of a scene: the main program's engine update, then the scene's voices.
    void SceneFrame() {
        Frame();
        Voices()->Update();
    }

    static VoiceManager* Voices() { return VoiceManager::Instance(); }
};

}  // namespace

TEST_F(VoiceManagerTest, QueuedLinesPlayOneAfterAnother) {
    for (const char* line : {"HELLO", "THANKS", "HELLO", "THANKS", "HELLO"}) {
        Voices()->PlayAvatarSfx(line);
    }
    ASSERT_EQ(Voices()->GetQueuedCount(), 4);  // the fifth is dropped
    EXPECT_STREQ(Voices()->GetQueued(0).iVoice->GetName(), "EN_HELLO");
    // The last accepted line has not started yet.
    EXPECT_EQ(Voices()->GetQueued(3).iState, VoiceManager::EPending);

    // Each line starts only once the one before it has ended (500 and 700 ms).
    std::vector<std::pair<int, std::string>> starts;
    // Started() keeps growing, so seen counts how many names are already paired with a frame.
    size_t seen = 0;
    // Frame 0 always runs; the loop then stops once the queue empties or after 120 frames.
    for (int frame = 0; frame < 120 && (frame == 0 || Voices()->GetQueuedCount() > 0); ++frame) {
        SceneFrame();
        const std::vector<std::string> started = Started();
        for (; seen < started.size(); ++seen) {
            starts.emplace_back(frame, started[seen]);
        }
        // At most one sound is live at a time, so no line overlaps the one before it.
        EXPECT_LE(snd::HostSNDGetLiveSounds().size(), 1u) << frame;
    }
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[0].second, "EN_HELLO");
    EXPECT_EQ(starts[1].second, "EN_THANKS");
    EXPECT_EQ(starts[2].second, "EN_HELLO");
    EXPECT_EQ(starts[3].second, "EN_THANKS");
    EXPECT_GE(starts[1].first - starts[0].first, 15);  // 500 ms at 30 frames a second
    EXPECT_GE(starts[2].first - starts[1].first, 21);  // 700 ms
    EXPECT_EQ(Voices()->GetQueuedCount(), 0);
    // Every line was handed back to the engine and recycled.
    Frame();
    // The pool holds four voices, one for each line that played.
    EXPECT_EQ(Engine()->GetVoicePool().size(), 4u);
}

TEST_F(VoiceManagerTest, NumberedLinesDrawTheirNumberBelowTheUpperBound) {
    std::set<std::string> asked;
    for (int seed = 1; seed <= 40; ++seed) {
        Random::Seed(seed);
        // The number is drawn from [1, 3), so across 40 seeds only 1 and 2 appear and 3 does not.
        Voices()->PlayCustomerSfx("CUSTOMER_HI", 1, 3);
        asked.insert(Voices()->GetQueued(0).iVoice->GetName());
        // Exit and Init empty the queue, so the next line is again at index 0.
        Voices()->Exit();
        Voices()->Init("EN_");
    }
    EXPECT_EQ(asked, (std::set<std::string>{"EN_CUSTOMER_HI1", "EN_CUSTOMER_HI2"}));
    Random::Seed(7);
    // With bounds 3 and 4, the only possible number is 3.
    Voices()->PlayAvatarSfx("CUSTOMER_HI", 3, 4);
    EXPECT_STREQ(Voices()->GetQueued(0).iVoice->GetName(), "EN_CUSTOMER_HI3");
}

TEST_F(VoiceManagerTest, TheShopkeeperSpeaksOneLineAtATime) {
    Voices()->PlayShopkeeperSfx("SHOP_WELCOME", 1, 2);
    Voice* first = Voices()->GetShopkeeperVoice();
    ASSERT_NE(first, nullptr);
    SceneFrame();
    EXPECT_TRUE(first->IsPlaying());
    Voices()->PlayShopkeeperSfx("SHOP_WELCOME", 2, 3);  // ignored while the first plays
    EXPECT_EQ(Voices()->GetShopkeeperVoice(), first);
    EXPECT_EQ(Started(), std::vector<std::string>{"EN_SHOP_WELCOME1"});
    EXPECT_EQ(Voices()->GetQueuedCount(), 0);  // never queued

    // These frames let the first line end before the next request.
    for (int frame = 0; frame < 40; ++frame) {
        SceneFrame();
    }
    EXPECT_FALSE(first->IsPlaying());
    Voices()->PlayShopkeeperSfx("SHOP_WELCOME", 2, 3);
    EXPECT_STREQ(Voices()->GetShopkeeperVoice()->GetName(), "EN_SHOP_WELCOME2");
    SceneFrame();
    EXPECT_EQ(Started(), (std::vector<std::string>{"EN_SHOP_WELCOME1", "EN_SHOP_WELCOME2"}));
    // A line whose event is missing starts nothing.
    for (int frame = 0; frame < 40; ++frame) {
        SceneFrame();
    }
    Voices()->PlayShopkeeperSfx("SHOP_GOODBYE", 1, 2);
    EXPECT_EQ(Voices()->GetShopkeeperVoice(), nullptr);
    EXPECT_TRUE(Contains(Reports(), "voice is missing: EN_SHOP_GOODBYE1\n"));
}

TEST_F(VoiceManagerTest, AnimalsNeedNoPrefixAndNoQueue) {
    // The animal event lives in another group and carries no EN_ prefix.
    LoadGroup("Shared", Lines({"WSD_SEAL_HAPPY0"}));
    Voices()->PlayAnimalSfx("WSD_SEAL_HAPPY0");
    EXPECT_EQ(Voices()->GetQueuedCount(), 0);
    // Only the engine frame runs, without the manager's Update, yet the line starts.
    Frame();
    EXPECT_EQ(Started(), std::vector<std::string>{"WSD_SEAL_HAPPY0"});
    EXPECT_TRUE(Engine()->IsSfxPlaying("WSD_SEAL_HAPPY0"));
}

TEST_F(VoiceManagerTest, ALineWithoutEventIsDroppedAtItsFirstCheck) {
    // The missing line is reported at once but still takes a queue place, with no voice.
    Voices()->PlayAvatarSfx("MISSING");
    Voices()->PlayAvatarSfx("HELLO");
    EXPECT_TRUE(Contains(Reports(), "voice is missing: EN_MISSING\n"));
    ASSERT_EQ(Voices()->GetQueuedCount(), 2);
    EXPECT_EQ(Voices()->GetQueued(0).iVoice, nullptr);
    // The first update drops the entry that has no voice, leaving HELLO.
    SceneFrame();
    EXPECT_EQ(Voices()->GetQueuedCount(), 1);
    SceneFrame();
    // HELLO starts within these two frames.
    SceneFrame();
    EXPECT_EQ(Started(), std::vector<std::string>{"EN_HELLO"});
    // The dropped entry left nothing with the engine.
    EXPECT_TRUE(std::find(Engine()->GetOwnedVoices().begin(), Engine()->GetOwnedVoices().end(), nullptr) ==
                Engine()->GetOwnedVoices().end());
}

TEST_F(VoiceManagerTest, ExitHandsEveryVoiceBackAndEmptiesTheQueue) {
    Voices()->PlayShopkeeperSfx("SHOP_WELCOME", 1, 2);
    Voices()->PlayAvatarSfx("HELLO");
    Voices()->PlayAvatarSfx("THANKS");
    // Two frames start the shopkeeper line and HELLO; THANKS is still waiting when Exit runs.
    SceneFrame();
    SceneFrame();
    Voices()->Exit();
    EXPECT_EQ(Voices()->GetQueuedCount(), 0);
    EXPECT_EQ(Voices()->GetShopkeeperVoice(), nullptr);
    // Three voices, for the shopkeeper line and both queued lines, are back with the engine.
    EXPECT_EQ(Engine()->GetOwnedVoices().size(), 3u);
    // An update before the next Init looks at nothing the engine owns now.
    Voices()->Update();
    SceneFrame();
    Frames(40);
    EXPECT_EQ(Engine()->GetVoicePool().size(), 3u);
    // THANKS does not start: Exit dropped it before its turn.
    EXPECT_EQ(Started(), (std::vector<std::string>{"EN_SHOP_WELCOME1", "EN_HELLO"}));
    // Init with a new prefix restarts the manager; only EN_ events are loaded, so DE_HELLO is
    // missing.
    Voices()->Init("DE_");
    EXPECT_EQ(Voices()->GetLanguagePrefix(), String("DE_"));
    Voices()->PlayAvatarSfx("HELLO");
    EXPECT_TRUE(Contains(Reports(), "voice is missing: DE_HELLO\n"));
}
