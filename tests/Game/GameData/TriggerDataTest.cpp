/*
 * Checks TriggerData and the TriggerManagers it holds, one for each kind and scene, using fake
 * managers that take a fixed trigger count and log their save calls. The tests cover finding a
 * manager for the current scene, adding managers to a cast, saving them in map order, and
 * resetting. They also cover the daily plan: NextDay asks for some triggers at once and spreads
 * more times over the day, which Update turns into requests as the clock passes them. Enabling a
 * trigger sets its flag and records its index in a small ring of recent ones. The flags, ring,
 * ring position and pending requests are saved and checked when read back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/GameData/GameData.h"
#include "Game/GameData/TriggerData.h"
#include "Game/GameElements/Triggers/TriggerManager.h"
#include "Game/SaveGame/SaveGame.h"
#include "GameDataTest.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Math/Random.h"
#include "SaveFiles.h"
#include "tools/writers/SaveGameWriter.h"

namespace {

// Stands in for a scene's trigger file: a fixed number of compatible
// triggers, and a log of the calls that the game data makes.
class FakeManager : public TriggerManager {
public:
    explicit FakeManager(Scene::Id scene) : TriggerManager(scene) {}
    // Takes the trigger count from the shared triggerCount and counts the calls, so tests can see
    // when TriggerData counts again.
    void CountSceneTriggers() override {
        SetTriggerCount(triggerCount);
        ++counted;
    }
    void ProcessLoadSave(SaveGame& save) override {
        // Logs the class and scene name before the real save, so the order of saves across
        // managers can be checked.
        saveOrder.push_back(String::Create("%s %s", GetClassName(), Scene::GetName(scene)).CStr());
        TriggerManager::ProcessLoadSave(save);
    }
    // Counts only the disables that also remove an animal.
    void DisableTrigger(int i, bool removeAnimal) override {
        TriggerManager::DisableTrigger(i, removeAnimal);
        removed += removeAnimal ? 1 : 0;
    }

    // Static, so every fake shares them. TearDown puts both back, since they outlive a single
    // test.
    static inline int triggerCount = 6;
    static inline std::vector<std::string> saveOrder;
    int counted = 0;
    int removed = 0;
};

class FakeRubbishManager : public FakeManager {
public:
    using FakeManager::FakeManager;
    const char* GetClassName() const override { return "RubbishTriggerManager"; }
};

class FakeAnimalManager : public FakeManager {
public:
    using FakeManager::FakeManager;
    const char* GetClassName() const override { return "AnimalTriggerManager"; }
};

class TriggerDataTest : public GameDataFixture {
protected:
    void TearDown() override {
        FakeManager::triggerCount = 6;
        FakeManager::saveOrder.clear();
        GameDataFixture::TearDown();
    }

    // The start-up's four managers, given out of order to show the map's order.
    void AddTheFourManagers(TriggerData& triggers) {
        triggers.AddManager<FakeAnimalManager>(Scene::ID_ISLAND_2);
        // AddManager returns the new manager, which the checks below keep for the beach.
        rubbish = triggers.AddManager<FakeRubbishManager>(Scene::ID_BEACH);
        beachAnimals = triggers.AddManager<FakeAnimalManager>(Scene::ID_BEACH);
        triggers.AddManager<FakeAnimalManager>(Scene::ID_ISLAND_1);
    }

    FakeRubbishManager* rubbish = nullptr;
    FakeAnimalManager* beachAnimals = nullptr;
};

TEST_F(TriggerDataTest, ManagersAreFoundByKindForTheCurrentScene) {
    TriggerData& triggers = data->GetTriggerData();
    AddTheFourManagers(triggers);
    // Adding a manager counts its triggers once, which gives six flags.
    EXPECT_EQ(rubbish->counted, 1);
    EXPECT_EQ(rubbish->GetTriggerFlags().size(), 6u);

    // GetManager looks only in the current scene. The beach has both kinds, the first island has
    // only animals, and after leaving the island neither kind is found.
    data->SetInScene(Scene::ID_BEACH, true);
    EXPECT_EQ(triggers.GetManager<FakeRubbishManager>(), rubbish);
    EXPECT_EQ(triggers.GetManager<FakeAnimalManager>(), beachAnimals);
    data->SetInScene(Scene::ID_ISLAND_1, true);
    EXPECT_EQ(triggers.GetManager<FakeRubbishManager>(), nullptr);
    ASSERT_NE(triggers.GetManager<FakeAnimalManager>(), nullptr);
    EXPECT_EQ(triggers.GetManager<FakeAnimalManager>()->GetScene(), Scene::ID_ISLAND_1);
    data->SetInScene(Scene::ID_ISLAND_1, false);
    EXPECT_EQ(triggers.GetManager<FakeRubbishManager>(), nullptr);
    EXPECT_EQ(triggers.GetManager<FakeAnimalManager>(), nullptr);
}

TEST_F(TriggerDataTest, ManagersJoinTheCastAndSaveInMapOrder) {
    TriggerData& triggers = data->GetTriggerData();
    AddTheFourManagers(triggers);
    Cast* global = CastManager::Instance()->CreateCast("global", "<CP>\\settings\\global.txt", Cast::GROUP_PERSISTENT,
                                                       false);
    triggers.AddManagersToCast(*global);
    // Members are named "kind (scene name)" and come in map order, beach first, not in the order
    // they were added.
    const char* const names[] = {"RubbishTriggerManager (Beach)", "AnimalTriggerManager (Beach)",
                                 "AnimalTriggerManager (EmeraldIsland)", "AnimalTriggerManager (FoulwindPeak)"};
    ASSERT_EQ(global->GetMemberCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(global->GetMember(i)->object->GetName(), names[i]);
        EXPECT_FALSE(global->GetMember(i)->dynamic);
    }

    // Saving goes through the managers in that same map order.
    WriteSave([&triggers](SaveGame& save) { triggers.ProcessLoadSave(save); });
    const std::vector<std::string> order = {"RubbishTriggerManager Beach", "AnimalTriggerManager Beach",
                                            "AnimalTriggerManager EmeraldIsland", "AnimalTriggerManager FoulwindPeak"};
    EXPECT_EQ(FakeManager::saveOrder, order);
    CastManager::Instance()->DestroyCast(global);
}

TEST_F(TriggerDataTest, ResetCountsAgainAndKeepsNothing) {
    TriggerData& triggers = data->GetTriggerData();
    AddTheFourManagers(triggers);
    // One trigger is enabled, one more is requested, and the next count will be four, so Reset
    // must count again, clear the flags and requests, and size the ring again.
    rubbish->EnableTrigger(2);
    rubbish->RequestEnableTrigger();
    FakeManager::triggerCount = 4;
    data->Reset();
    EXPECT_EQ(rubbish->counted, 2);
    EXPECT_EQ(rubbish->CountEnabledTriggers(), 0);
    EXPECT_EQ(rubbish->GetNumTriggersToEnable(), 0);
    EXPECT_EQ(rubbish->GetTriggerFlags().size(), 4u);
    // With four triggers the ring has two places.
    EXPECT_EQ(rubbish->GetLastUsedTriggerIndices().size(), 2u);
}

TEST_F(TriggerDataTest, ANewDayRequestsTriggersNowAndAtSpacedTimes) {
    // Several seeds are run, since the number of requests is random.
    for (int seed : {1, 2, 3, 5, 8, 13}) {
        Random::Seed(seed);
        FakeRubbishManager manager(Scene::ID_BEACH);
        manager.CountSceneTriggers();
        manager.EnableTrigger(0);
        manager.EnableTrigger(1);
        // With two of six enabled, NextDay asks for 1 to 3 now and plans 1 or 2 times evenly
        // spaced between 28800 s and 68400 s, at 28800 + 39600 × k / (m + 1). For m = 2 that is
        // 42000 and 55200.
        manager.NextDay();
        const int now = manager.GetNumTriggersToEnable();
        EXPECT_GE(now, 1);
        EXPECT_LE(now, 3);
        const std::list<float>& times = manager.GetTriggersEnableTimes();
        ASSERT_GE(times.size(), 1u);
        ASSERT_LE(times.size(), 2u);
        const float m = static_cast<float>(times.size());
        int k = 0;
        for (float t : times) {
            EXPECT_FLOAT_EQ(t, 28800.0f + 39600.0f * static_cast<float>(k + 1) / (m + 1.0f));
            ++k;
        }
    }
}

TEST_F(TriggerDataTest, TheFreeTriggersCapTheDaysRequests) {
    FakeRubbishManager one(Scene::ID_BEACH);
    one.CountSceneTriggers();
    for (int i = 0; i < 5; ++i) {
        one.EnableTrigger(i);
    }
    // Five of six enabled leaves one free: a single request now and one time at 28800 + 39600 / 2
    // = 48600.
    one.NextDay();
    EXPECT_EQ(one.GetNumTriggersToEnable(), 1);
    ASSERT_EQ(one.GetTriggersEnableTimes().size(), 1u);
    EXPECT_FLOAT_EQ(one.GetTriggersEnableTimes().front(), 48600.0f);

    one.EnableTrigger(5);
    // With all six enabled no times are planned, and the pending count stays at one.
    one.NextDay();
    EXPECT_EQ(one.GetNumTriggersToEnable(), 1);
    EXPECT_TRUE(one.GetTriggersEnableTimes().empty());

    // Clearing on a new day frees every trigger first and drops what was pending.
    one.clearOnNewDay = true;
    one.NextDay();
    EXPECT_EQ(one.removed, 6);
    EXPECT_EQ(one.CountEnabledTriggers(), 0);
    EXPECT_GE(one.GetNumTriggersToEnable(), 1);
    EXPECT_LE(one.GetNumTriggersToEnable(), 3);
}

TEST_F(TriggerDataTest, TheDaysTimesBecomeRequestsAsTheClockPassesThem) {
    FakeRubbishManager manager(Scene::ID_BEACH);
    manager.CountSceneTriggers();
    // No requests at the start of the day and two planned times, 42000 s and 55200 s, which are
    // 11:40 and 15:20.
    manager.minTriggerAddedNewDay = 0;
    manager.maxTriggerAddedNewDay = 0;
    manager.minTriggerAddedDuringDay = 2;
    manager.NextDay();
    ASSERT_EQ(manager.GetTriggersEnableTimes().size(), 2u);
    EXPECT_EQ(manager.GetNumTriggersToEnable(), 0);
    // At exactly 11:40 the first time is not yet passed, and one minute later it turns into a
    // request.
    SetClock(11, 40);
    manager.Update(0.0f);
    EXPECT_EQ(manager.GetNumTriggersToEnable(), 0);
    SetClock(11, 41);
    manager.Update(0.0f);
    EXPECT_EQ(manager.GetNumTriggersToEnable(), 1);
    // By 19:00 both times have passed and the list is empty.
    SetClock(19, 0);
    data->GetTriggerData().Update(0.0f);
    manager.Update(0.0f);
    EXPECT_EQ(manager.GetNumTriggersToEnable(), 2);
    EXPECT_TRUE(manager.GetTriggersEnableTimes().empty());
}

TEST_F(TriggerDataTest, EnablingRecordsTheTriggerInTheRing) {
    FakeRubbishManager manager(Scene::ID_BEACH);
    manager.CountSceneTriggers();
    // The ring holds three indices filled in turn: 4, 2 and 5, then 1 replaces 4, leaving {1, 2,
    // 5} with the next place at 1.
    for (int i : {4, 2, 5, 1}) {
        manager.EnableTrigger(i);
    }
    const std::vector<uint32_t> ring = {1, 2, 5};
    EXPECT_EQ(manager.GetLastUsedTriggerIndices(), ring);
    EXPECT_EQ(manager.GetLastUsedTriggerIndicesNext(), 1);
    // After the requested disable the enabled count drops from four to three.
    manager.RequestDisableTrigger(2, false);
    EXPECT_EQ(manager.CountEnabledTriggers(), 3);
    // Indices that are not triggers change nothing.
    manager.EnableTrigger(6);
    manager.DisableTrigger(-1, true);
    EXPECT_EQ(manager.CountEnabledTriggers(), 3);

    // With a single trigger the ring has no places, yet enabling still sets the flag.
    FakeManager::triggerCount = 1;
    FakeRubbishManager single(Scene::ID_BEACH);
    single.CountSceneTriggers();
    single.EnableTrigger(0);
    EXPECT_TRUE(single.GetLastUsedTriggerIndices().empty());
    EXPECT_EQ(single.CountEnabledTriggers(), 1);
}

TEST_F(TriggerDataTest, AManagerSavesItsFlagsRingAndRequests) {
    FakeRubbishManager manager(Scene::ID_BEACH);
    manager.CountSceneTriggers();
    // This leaves flags 0 and 3 set, the ring at {3, 0, unused}, the next place at 2, and two
    // requests pending.
    manager.EnableTrigger(3);
    manager.EnableTrigger(0);
    manager.RequestEnableTrigger();
    manager.RequestEnableTrigger();
    const std::vector<uint8_t> file = WriteSave([&manager](SaveGame& save) { manager.ProcessLoadSave(save); });

    FakeRubbishManager read(Scene::ID_BEACH);
    read.CountSceneTriggers();
    ASSERT_TRUE(ReadSave(file, [&read](SaveGame& save) { read.ProcessLoadSave(save); }));
    EXPECT_EQ(read.GetTriggerFlags(), manager.GetTriggerFlags());
    EXPECT_EQ(read.GetLastUsedTriggerIndices(), manager.GetLastUsedTriggerIndices());
    EXPECT_EQ(read.GetLastUsedTriggerIndicesNext(), 2);
    EXPECT_EQ(read.GetNumTriggersToEnable(), 2);

    // The same layout as the writer's.
    SaveGameWriter writer;
    // Section layout: pending requests, one bool per trigger, the three ring entries with the
    // unused one written as -1, then the ring position.
    writer.BeginSection("TriggerManager").Int(2);
    for (uint8_t flag : {1, 0, 0, 1, 0, 0}) {
        writer.Bool(flag);
    }
    writer.Int(3).Int(0).Int(-1).Int(2).EndSection();
    // The hand-built section must be the same size as the written one and read back to the same
    // state.
    EXPECT_EQ(Descrambled(file).size(), writer.BuildPlain().size());
    FakeRubbishManager fromWriter(Scene::ID_BEACH);
    fromWriter.CountSceneTriggers();
    ASSERT_TRUE(ReadSave(writer.Build(), [&fromWriter](SaveGame& save) { fromWriter.ProcessLoadSave(save); }));
    EXPECT_EQ(fromWriter.GetTriggerFlags(), manager.GetTriggerFlags());
    EXPECT_EQ(fromWriter.GetLastUsedTriggerIndices(), manager.GetLastUsedTriggerIndices());
}

TEST_F(TriggerDataTest, ManagerValuesThatDoNotFitTheSceneFailTheRead) {
    // Builds a six-trigger section with one chosen flag, one chosen ring entry and a chosen ring
    // position. The other flags are 0 and the other ring entries -1.
    const auto file = [](int pending, uint8_t flag, int ringEntry, int position) {
        SaveGameWriter writer;
        writer.BeginSection("TriggerManager").Int(pending).Bool(flag);
        for (int i = 1; i < 6; ++i) {
            writer.Bool(0);
        }
        writer.Int(ringEntry).Int(-1).Int(-1).Int(position).EndSection();
        return writer.Build();
    };
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        const char* logged;
    } cases[] = {
        {"negative requests", file(-1, 1, 0, 1), "pending trigger requests out of range"},
        {"flag byte 2", file(1, 2, 0, 1), "flag out of range"},
        {"ring entry past the triggers", file(1, 1, 6, 1), "trigger ring entry out of range"},
        {"ring position past the ring", file(1, 1, 0, 3), "trigger ring position out of range"},
        {"negative ring position", file(1, 1, 0, -1), "trigger ring position out of range"},
    };
    // Each case breaks one bound: requests below 0, a flag byte other than 0 or 1, a ring entry
    // not below the six triggers, or a position outside 0..2.
    for (const auto& c : cases) {
        FakeRubbishManager manager(Scene::ID_BEACH);
        manager.CountSceneTriggers();
        Reports();
        EXPECT_FALSE(ReadSave(c.file, [&manager](SaveGame& save) { manager.ProcessLoadSave(save); })) << c.what;
        EXPECT_NE(Reports().find(c.logged), std::string::npos) << c.what;
        // A failed read leaves nothing enabled, no requests, and every ring place unused.
        EXPECT_EQ(manager.CountEnabledTriggers(), 0) << c.what;
        EXPECT_EQ(manager.GetNumTriggersToEnable(), 0) << c.what;
        EXPECT_EQ(manager.GetLastUsedTriggerIndices(), std::vector<uint32_t>(3, TriggerManager::UNUSED_INDEX));
    }
    FakeRubbishManager manager(Scene::ID_BEACH);
    manager.CountSceneTriggers();
    // With every value in range, the read succeeds and the four pending requests come back as
    // written.
    EXPECT_TRUE(ReadSave(file(4, 1, 0, 1), [&manager](SaveGame& save) { manager.ProcessLoadSave(save); }));
    EXPECT_EQ(manager.GetNumTriggersToEnable(), 4);
}

}  // namespace
