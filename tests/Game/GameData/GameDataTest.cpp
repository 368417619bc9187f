/*
 * Tests GameData, the profile record behind a game: its new-game state, Reset, clamped money and
 * income, the end of the day, day changes, statistics, facilities, certificates, terrain
 * visibility and saving the profile. The GameDataFixture supplies `data`, SetClock and Reports(),
 * the log of warnings. The profile helpers use SaveGameWriter to rebuild the exact
 * section-by-section byte layout that ProcessLoadSave produces. That one method both writes and
 * reads a profile, so the tests compare written bytes with the builder's output and feed built or
 * damaged files back in.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "Game/Animal/Property/AnimalPropertySettings.h"
#include "Game/GameData/GameData.h"
#include "Game/GameData/Statistics.h"
#include "Game/SaveGame/SaveGame.h"
#include "GameDataTest.h"
#include "SaveFiles.h"
#include "tools/writers/SaveGameWriter.h"

namespace {

using GameDataTest = GameDataFixture;

// A fresh game is on day 0 at START_OF_DAY with clock factor 1. The residence is at level 1 and
// the three shelters are at 0. Every feature is locked and no first-played message is set.
TEST_F(GameDataTest, ANewGameStartsOnDayZeroAtEightWithTheFirstCertificate) {
    EXPECT_TRUE(data->IsInitialized());
    EXPECT_TRUE(data->IsInUse());
    EXPECT_TRUE(data->IsNewGame());
    EXPECT_EQ(data->GetTime().GetDay(), 0);
    EXPECT_EQ(data->GetTime().GetRawTime(), GameTime::START_OF_DAY);
    EXPECT_EQ(data->GetTime().GetFactor(), 1.0f);
    EXPECT_EQ(data->GetMoney(), 0);
    EXPECT_EQ(data->GetFacilityLevel(FACILITY_RESIDENCE), 1);
    for (Facility shelter : {FACILITY_SHELTER_PUFFINS, FACILITY_SHELTER_PENGUINS, FACILITY_SHELTER_DOLPHINS}) {
        EXPECT_EQ(data->GetFacilityLevel(shelter), 0);
    }
    for (int f = 0; f < FEATURE_COUNT; ++f) {
        EXPECT_TRUE(data->IsFeatureLocked(static_cast<Feature>(f)));
    }
    for (int m = 0; m < FIRSTPLAYED_COUNT; ++m) {
        EXPECT_FALSE(data->IsFirstPlayed(static_cast<FirstPlayedMessage>(m)));
    }
    for (int c = 0; c < CERTIFICATE_COUNT; ++c) {
        // Of all certificates, only the junior veterinarian one is unlocked from the start.
        EXPECT_EQ(data->GetCertificatesData().IsUnlocked(static_cast<CertificateId>(c)),
                  c == CERTIFICATE_JUNIOR_VETERINARIAN);
    }
    EXPECT_EQ(data->GetCurrentScene(), Scene::ID_NONE);
    // Setting up a new game must log no warning at all.
    EXPECT_EQ(Reports().find("WARNING"), std::string::npos);
}

TEST_F(GameDataTest, ResetStartsOverButKeepsTheLocalClockAndTheScene) {
    data->SetMoney(500);
    data->SetFacilityLevel(FACILITY_SHELTER_PUFFINS, 2);
    data->UnlockFeature(FEATURE_BOAT);
    data->SetFirstPlayed(FIRSTPLAYED_FEED, true);
    data->SetProfileName("Mira");
    data->GetGameTime().SetFactor(60.0f);
    data->GetLocalTime().Set(15, 0, 0.0f);
    data->SetLocal(true);
    data->SetInScene(Scene::ID_BEACH, true);
    data->SetForcedEndOfDay(true);
    // Ending the day clears the new-game flag, so the IsNewGame check below shows that Reset sets
    // it again.
    data->OnEndDayAndSave();
    data->Reset();
    EXPECT_EQ(data->GetMoney(), 0);
    EXPECT_STREQ(data->GetProfileName().CStr(), "");
    EXPECT_EQ(data->GetFacilityLevel(FACILITY_SHELTER_PUFFINS), 0);
    EXPECT_TRUE(data->IsFeatureLocked(FEATURE_BOAT));
    EXPECT_FALSE(data->IsFirstPlayed(FIRSTPLAYED_FEED));
    EXPECT_TRUE(data->IsNewGame());
    EXPECT_FALSE(data->IsEndOfDay());
    EXPECT_EQ(data->GetGameTime().GetFactor(), 1.0f);
    // Untouched by a new game.
    EXPECT_TRUE(data->IsLocal());
    // The profile clock goes back to its start, yet GetTime reports 15:00, because the kept local
    // flag makes it read the local clock.
    EXPECT_EQ(data->GetTime().GetHour(), 15);
    EXPECT_EQ(data->GetCurrentScene(), Scene::ID_BEACH);
}

TEST_F(GameDataTest, MoneyIsClampedAndOnlyTheAppliedIncomeCounts) {
    data->SetMoney(999990);
    // Money is capped at 999999, so from 999990 only 9 of the 100 are applied, and only those 9
    // count as today's and total income.
    data->AddIncome(100);
    EXPECT_EQ(data->GetMoney(), 999999);
    EXPECT_EQ(data->GetTodaysIncome(), 9);
    EXPECT_EQ(data->GetTotalIncome(), 9);

    data->SetMoney(20);
    // Expenses may take money below zero, here 20 − 50 = −30, and they never lower the income
    // figures.
    data->AddExpenses(50);
    EXPECT_EQ(data->GetMoney(), -30);
    EXPECT_EQ(data->GetTodaysIncome(), 9);
    EXPECT_EQ(data->GetTotalIncome(), 9);

    // Sums beyond the int range are clamped, not wrapped.
    data->AddExpenses(2147483647);
    EXPECT_EQ(data->GetMoney(), GameData::MONEY_MIN);
    data->AddIncome(2147483647);
    EXPECT_EQ(data->GetMoney(), GameData::MONEY_MAX);
    // SetMoney clamps as well, so a direct value below the floor becomes MONEY_MIN.
    data->SetMoney(-5000000);
    EXPECT_EQ(data->GetMoney(), GameData::MONEY_MIN);
}

TEST_F(GameDataTest, TheDayEndsAtSevenOrWhenForced) {
    // 19:00 is 19 × 3600 = 68400 s. The day ends at that raw time inclusively, and a tenth of a
    // second earlier it has not ended.
    data->GetGameTime().SetRawTime(68399.9f);
    EXPECT_FALSE(data->IsEndOfDay());
    data->GetGameTime().SetRawTime(68400.0f);
    EXPECT_TRUE(data->IsEndOfDay());
    SetClock(9, 0);
    // The forced flag ends the day at any hour, here 9:00, until NewDay clears it.
    data->SetForcedEndOfDay(true);
    EXPECT_TRUE(data->IsEndOfDay());
    data->NewDay();
    EXPECT_FALSE(data->IsEndOfDay());
}

TEST_F(GameDataTest, NextDayKeepsANewGamesFirstDayAndMovesOnOnceTheDayWasEnded) {
    WeatherData& weather = data->GetWeatherData();
    data->AddIncome(40);
    data->IncAnimalsReleased(2);
    // While the game is still new, NextDay keeps day 0 at its start time and keeps today's income.
    // It still rolls the weather, so the snow fade-in starts no earlier than START_OF_DAY.
    data->NextDay();
    // The first day stays, but the weather rolled its snow.
    EXPECT_EQ(data->GetTime().GetDay(), 0);
    EXPECT_EQ(data->GetTime().GetRawTime(), GameTime::START_OF_DAY);
    EXPECT_GE(weather.GetGameDayForecast().snowFadeInStartTime, GameTime::START_OF_DAY);
    EXPECT_EQ(data->GetTodaysIncome(), 40);

    SetClock(19, 0);
    data->GetBaseAvatarOutdoorSceneData().SetAvatarPosition(Vector3(5.0f, 0.0f, 5.0f));
    // Ending the day and saving clears the new-game flag, so the next NextDay really advances.
    data->OnEndDayAndSave();
    EXPECT_FALSE(data->IsNewGame());
    data->NextDay();
    // The day moves to 1 and the clock returns to START_OF_DAY.
    EXPECT_EQ(data->GetTime().GetDay(), 1);
    EXPECT_EQ(data->GetTime().GetRawTime(), GameTime::START_OF_DAY);
    // Today's income of 40 moves into the total, and today's release count for species 2 starts
    // again at zero.
    EXPECT_EQ(data->GetTodaysIncome(), 0);
    EXPECT_EQ(data->GetTotalIncome(), 40);
    EXPECT_EQ(data->GetTodaysAnimalsReleased(2), 0);
    EXPECT_EQ(data->GetTotalAnimalsReleased(2), 1);
    // The plain release count, unlike today's, survives the day change.
    EXPECT_EQ(data->GetAnimalsReleased(2), 1);
    // NextDay also puts the outdoor avatar back at its start position, replacing the (5, 0, 5) set
    // above.
    EXPECT_EQ(data->GetBaseAvatarOutdoorSceneData().GetAvatarPosition().x,
              BaseAvatarOutdoorSceneData::avatarStartPosition.x);
}

TEST_F(GameDataTest, UpdateRunsTheProfileClockEvenOnALocalClock) {
    data->GetGameTime().SetFactor(60.0f);
    data->SetLocal(true);
    data->GetLocalTime().Set(12, 0, 0.0f);
    // With factor 60, two real seconds are 120 game seconds, so the profile clock gains 2 minutes.
    // The local clock stays at 12:00 although it is the one GetTime reports.
    data->Update(2.0f);
    EXPECT_EQ(data->GetGameTime().GetMinute(), 2);
    EXPECT_EQ(data->GetLocalTime().GetMinute(), 0);
}

TEST_F(GameDataTest, TerrainElementsShowTheVariantOfTheirFacilitysLevel) {
    struct Case {
        const char* name;
        int tag;
        bool atLevel[3];
    };
    // Tag 0 shows at every level, and tags 1 to 3 each show only at puffin-shelter level tag − 1.
    // Names that are not facility elements show at every level, including a lowercase spelling and
    // an empty name.
    const Case cases[] = {
        {"ShelterPuffinsRoof", 0, {true, true, true}},
        {"ShelterPuffinsRoof", 1, {true, false, false}},
        {"ShelterPuffinsRoof", 2, {false, true, false}},
        {"ShelterPuffinsRoof", 3, {false, false, true}},
        {"Lighthouse", 2, {true, true, true}},
        {"shelterpuffinsRoof", 2, {true, true, true}},
        {"", 1, {true, true, true}},
    };
    for (int level = 0; level <= 2; ++level) {
        data->SetFacilityLevel(FACILITY_SHELTER_PUFFINS, level);
        for (const Case& c : cases) {
            EXPECT_EQ(data->IsTerrainElementVisible(c.name, c.tag), c.atLevel[level]) << c.name << " " << c.tag;
        }
    }
    // This element reports the residence's level of 1. A name with no facility, or a null name,
    // gives −1.
    EXPECT_EQ(data->GetTerrainElementLevel("MainbuildingDoor"), 1);
    EXPECT_EQ(data->GetTerrainElementLevel("Boat"), -1);
    EXPECT_EQ(data->GetTerrainElementLevel(nullptr), -1);
}

TEST_F(GameDataTest, FacilitiesAreFoundByTheirExactNames) {
    EXPECT_EQ(data->GetFacilityByName("Mainbuilding"), FACILITY_RESIDENCE);
    EXPECT_EQ(data->GetFacilityByName("ShelterPuffins"), FACILITY_SHELTER_PUFFINS);
    EXPECT_EQ(data->GetFacilityByName("ShelterDolphins"), FACILITY_SHELTER_DOLPHINS);
    EXPECT_EQ(data->GetFacilityByName("shelterpuffins"), 4);
    // Lookups need the exact name: a longer name that starts with a facility's name is not found,
    // and FACILITY_COUNT is returned for not found and for null.
    EXPECT_EQ(data->GetFacilityByName("ShelterPuffinsRoof"), FACILITY_COUNT);
    EXPECT_EQ(data->GetFacilityByName(nullptr), FACILITY_COUNT);
    EXPECT_STREQ(data->GetFacilityName(FACILITY_SHELTER_PENGUINS), "ShelterPenguins");
    EXPECT_EQ(data->GetMaxFacilityLevel(FACILITY_RESIDENCE), 2);
    EXPECT_FALSE(data->IsFacilityUnderConstruction(FACILITY_RESIDENCE));
}

TEST_F(GameDataTest, CertificatesFollowFacilitiesFeaturesAndCountedAnimals) {
    const CertificatesData& certificates = data->GetCertificatesData();
    // Certificates follow the record's state as it changes: a puffin shelter at level 1 unlocks
    // its certificate at once, while the penguin shelter's stays locked.
    data->SetFacilityLevel(FACILITY_SHELTER_PUFFINS, 1);
    EXPECT_TRUE(certificates.IsUnlocked(CERTIFICATE_SHELTER_PUFFINS));
    EXPECT_FALSE(certificates.IsUnlocked(CERTIFICATE_SHELTER_PENGUINS));
    data->SetFacilityLevel(FACILITY_RESIDENCE, 2);
    data->UnlockFeature(FEATURE_BOAT);
    int unlocked = 0;
    for (int c = 0; c < CERTIFICATE_COUNT; ++c) {
        unlocked += certificates.IsUnlocked(static_cast<CertificateId>(c)) ? 1 : 0;
    }
    // The residence at level 2 and the boat feature add no certificate, so only the junior
    // veterinarian and puffin shelter ones are unlocked.
    EXPECT_EQ(unlocked, 2);
    data->UnlockFeature(FEATURE_MARINA_DOLPHIN);
    EXPECT_TRUE(certificates.IsUnlocked(CERTIFICATE_BOAT_LICENSE));
    EXPECT_FALSE(data->IsFeatureLocked(FEATURE_MARINA_DOLPHIN));

    constexpr int SEAL = 6;
    constexpr int ORCA = 1;
    // Each treated seal is counted once, and the two seal certificates unlock exactly at the 10th
    // and the 50th seal.
    for (int seal = 1; seal <= 50; ++seal) {
        data->IncAnimalStatisticCount(SEAL);
        EXPECT_EQ(certificates.IsUnlocked(CERTIFICATE_TREATED_SEAL_1), seal >= 10) << seal;
        EXPECT_EQ(certificates.IsUnlocked(CERTIFICATE_TREATED_SEAL_2), seal >= 50) << seal;
    }
    EXPECT_FALSE(certificates.IsUnlocked(CERTIFICATE_TREATED_ORCA));
    // A single treated orca is enough for its certificate, and it leaves the puffin one untouched.
    data->IncAnimalStatisticCount(ORCA);
    EXPECT_TRUE(certificates.IsUnlocked(CERTIFICATE_TREATED_ORCA));
    EXPECT_FALSE(certificates.IsUnlocked(CERTIFICATE_TREATED_PUFFIN_1));

    // The certificate table holds fixed text ids, backgrounds and parameters, checked here as
    // stored values.
    const Certificate& license = certificates.GetCertificate(CERTIFICATE_BOAT_LICENSE);
    EXPECT_EQ(license.textId, 50002);
    EXPECT_EQ(license.descriptionTextId, 50017);
    EXPECT_EQ(license.background, CERTIFICATE_BACKGROUND_AQUATIC);
    EXPECT_EQ(certificates.GetSignerTextId(CERTIFICATE_SIGNER_UNIVERSITY), 50033);
    EXPECT_EQ(certificates.GetCertificate(CERTIFICATE_TREATED_POLAR_BEAR_BABY).param, 3);
}

TEST_F(GameDataTest, IndicesOutOfRangeAreIgnoredWithAWarning) {
    const Feature badFeature = static_cast<Feature>(FEATURE_COUNT);
    const Facility badFacility = static_cast<Facility>(-1);
    const FirstPlayedMessage badMessage = FIRSTPLAYED_INVALID;
    // Feature index FEATURE_COUNT is past the end: unlocking and locking do nothing, and the query
    // reports it as not locked.
    data->UnlockFeature(badFeature);
    data->LockFeature(badFeature);
    EXPECT_FALSE(data->IsFeatureLocked(badFeature));
    data->SetFacilityLevel(badFacility, 1);
    // A negative facility gives level −1 and an empty name instead of reading outside the table.
    EXPECT_EQ(data->GetFacilityLevel(badFacility), -1);
    EXPECT_STREQ(data->GetFacilityName(badFacility), "");
    // Level 3 is above what the dolphin shelter allows, so it is rejected and the shelter stays at
    // 0.
    data->SetFacilityLevel(FACILITY_SHELTER_DOLPHINS, 3);
    EXPECT_EQ(data->GetFacilityLevel(FACILITY_SHELTER_DOLPHINS), 0);
    data->SetFirstPlayed(badMessage, true);
    EXPECT_FALSE(data->IsFirstPlayed(badMessage));
    data->IncAnimalsReleased(7);
    data->IncTimesEventHandled(3);
    data->IncTimesMiniGameFinished(BaseMiniGameSceneState::TYPE_COUNT, 0);
    data->IncTimesMiniGameFinished(0, -1);
    data->IncAnimalStatisticCount(-1);
    EXPECT_EQ(data->GetTotalAnimalsReleased(7), 0);
    EXPECT_EQ(data->GetTimesEventHandled(-1), 0);
    EXPECT_EQ(data->GetTimesMiniGameFinishedAllSpecies(6), 0);
    EXPECT_EQ(data->GetTotalAnimalStatisticCount(9), 0);
    // Each warning below names the rejected index or level, so the log shows which call failed.
    const std::string log = Reports();
    for (const char* warning : {"feature 6 out of range", "facility -1 out of range", "level 3 of ShelterDolphins",
                                "first-played message -1 out of range", "species 7 out of range",
                                "event type 3 out of range", "mini-game type 6 out of range",
                                "species -1 out of range"}) {
        EXPECT_NE(log.find(warning), std::string::npos) << warning;
    }
    // Nothing valid moved.
    EXPECT_EQ(data->GetAnimalsReleasedAllSpecies(), 0);
    EXPECT_EQ(data->GetTotalTimesMiniGameFinished(0, 0), 0);
}

TEST_F(GameDataTest, StatisticsCountInTheirViewsAndANewDayClearsOnlyToday) {
    // Most statistics have three views. The plain view can be reset on its own, the total only
    // grows, and today's view is cleared by NewDay.
    constexpr int CARE = BaseMiniGameSceneState::TYPE_CARE;
    data->IncAnimalsReleased(0);
    data->IncAnimalsReleased(4);
    data->IncTimesEventHandled(1);
    data->IncTimesMiniGameFinished(CARE, 4);
    data->IncTimesMiniGameFinished(CARE, 5);
    data->IncTimesSelfScouted();
    data->IncAnimalStatisticCount(3);
    // The daily maximum is a counter of its own: two calls give 2 while the animal statistic
    // itself stays at 1.
    data->IncMaxAnimalStatisticCount(3);
    data->IncMaxAnimalStatisticCount(3);
    data->IncTimesOnSiteTreatment();
    data->IncTimesTasksFinished();
    EXPECT_EQ(data->GetAnimalsReleasedAllSpecies(), 2);
    EXPECT_EQ(data->GetTodaysAnimalsReleasedAllSpecies(), 2);
    EXPECT_EQ(data->GetTimesMiniGameFinishedAllSpecies(CARE), 2);
    EXPECT_EQ(data->GetTodaysMaxAnimalStatisticCount(3), 2);
    // The daily maximum leaves the animal statistic itself alone.
    EXPECT_EQ(data->GetTotalAnimalStatisticCount(3), 1);
    EXPECT_EQ(data->GetTodaysAnimalStatisticCount(3), 1);

    // The Reset calls clear only the plain view. Species 0's release leaves the plain count at 1,
    // while the total keeps both releases at 2.
    data->ResetAnimalsReleased(0);
    data->ResetTimesMiniGameFinishedAllSpecies(CARE);
    data->ResetTimesSelfScouted();
    data->ResetTimesEventHandled(1);
    EXPECT_EQ(data->GetAnimalsReleasedAllSpecies(), 1);
    EXPECT_EQ(data->GetTotalAnimalsReleasedAllSpecies(), 2);
    EXPECT_EQ(data->GetTimesMiniGameFinished(CARE, 4), 0);
    EXPECT_EQ(data->GetTotalTimesMiniGameFinished(CARE, 4), 1);

    // NewDay clears every today's view, and the totals and plain views stay as they were.
    data->NewDay();
    EXPECT_EQ(data->GetTodaysAnimalsReleasedAllSpecies(), 0);
    EXPECT_EQ(data->GetTodaysTimesEventHandled(1), 0);
    EXPECT_EQ(data->GetTodaysTimesMiniGameFinishedAllSpecies(CARE), 0);
    EXPECT_EQ(data->GetTodaysTimesSelfScouted(), 0);
    EXPECT_EQ(data->GetTodaysAnimalStatisticCount(3), 0);
    EXPECT_EQ(data->GetTodaysMaxAnimalStatisticCount(3), 0);
    EXPECT_EQ(data->GetTodaysTimesOnSiteTreatment(), 0);
    EXPECT_EQ(data->GetTodaysTimesTaskFinished(), 0);
    EXPECT_EQ(data->GetTotalTimesEventHandled(1), 1);
    EXPECT_EQ(data->GetTotalTimesMiniGameFinishedAllSpecies(CARE), 2);
    EXPECT_EQ(data->GetTotalTimesSelfScouted(), 1);
    EXPECT_EQ(data->GetTotalTimesOnSiteTreatment(), 1);
    EXPECT_EQ(data->GetTotalTimesTaskFinished(), 1);
    EXPECT_EQ(data->GetAnimalsReleased(4), 1);
}

TEST_F(GameDataTest, TheFlagsForTheReloadAndTheSceneAreKept) {
    // TestAndClear returns the flag and clears it, so a second call after one set returns false.
    EXPECT_FALSE(data->TestAndClearReloadedSceneAfterBuy());
    data->SetReloadedSceneAfterBuy();
    EXPECT_TRUE(data->TestAndClearReloadedSceneAfterBuy());
    EXPECT_FALSE(data->TestAndClearReloadedSceneAfterBuy());
    data->SetInScene(Scene::ID_ISLAND_1, true);
    // Entering a scene also stores it in the trigger data, and leaving it sets both back to
    // ID_NONE.
    EXPECT_EQ(data->GetTriggerData().GetCurrentScene(), Scene::ID_ISLAND_1);
    data->SetInScene(Scene::ID_ISLAND_1, false);
    EXPECT_EQ(data->GetCurrentScene(), Scene::ID_NONE);
    EXPECT_EQ(data->GetTriggerData().GetCurrentScene(), Scene::ID_NONE);
    // After Exit the record reports itself as no longer initialized.
    data->Exit();
    EXPECT_FALSE(data->IsInitialized());
}

// ---- The profile ---------------------------------------------------------------

// A care value of a reset game whose start values are all 2.5, clock not taken.
void AddCareValue(SaveGameWriter& writer) { writer.Float(2.5f).Bool(0).Int(0).Float(0.0f).Int(0).Float(0.0f); }

// The animals of a reset game: the shelters' cleanliness and 32 free slots.
void AddFreeAnimalSlots(SaveGameWriter& writer) {
    // This section must match, byte for byte, what a reset game writes: first one care value per
    // shelter type, then each animal slot. A slot holds its fixed fields, then one care value per
    // property type from treatment to mood, then a float.
    writer.BeginSection("Animal Data");
    for (int shelter = 0; shelter < BaseShelterSceneState::TYPE_COUNT; ++shelter) {
        AddCareValue(writer);
    }
    for (int slot = 0; slot < AnimalData::MAX_ANIMALS; ++slot) {
        writer.Bool(0).Int(-1).Int(-1).Int(-1).Int(0).Float(1.0f).Int(-1);
        for (int type = AnimalProperty::TYPE_TREATMENT; type <= AnimalProperty::TYPE_MOOD; ++type) {
            AddCareValue(writer);
        }
        writer.Float(0.0f);
    }
    writer.EndSection();
}

// A new game's profile as the writer lays it out, section by section.
SaveGameWriter NewGameProfile(int money = 0, int totalIncome = 0) {
    // The General section holds two flags, the empty profile name, money and total income, in that
    // order.
    SaveGameWriter writer;
    writer.BeginSection("General").Bool(1).Bool(1).Text("").Int(money).Int(totalIncome).EndSection();
    writer.BeginSection("FirstPlayed");
    for (int i = 0; i < FIRSTPLAYED_COUNT; ++i) {
        writer.Bool(0);
    }
    writer.EndSection();
    writer.BeginSection("LockedFeatures");
    for (int i = 0; i < FEATURE_COUNT; ++i) {
        writer.Bool(1);
    }
    writer.EndSection();
    for (int f = 0; f < FACILITY_COUNT; ++f) {
        // One FacilityData section is written per facility, with only the residence at level 1.
        writer.BeginSection("FacilityData").Int(f == FACILITY_RESIDENCE ? 1 : 0).Int(0).Int(0).EndSection();
    }
    // The clock section holds day 0 and 28800 s, which is 8 × 3600 for 8:00.
    writer.BeginSection("Game Time").Int(0).Float(28800.0f).Int(0).EndSection();
    AddFreeAnimalSlots(writer);
    writer.BeginSection("AvatarData").Int(0).EndSection();
    writer.BeginSection("BaseAvatarOutdoorSceneData").Float(-2.0025f).Float(0.0f).Float(12.153f);
    writer.Float(3.1415927f).Int(0).EndSection();
    writer.BeginSection("Weather Data").Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).EndSection();
    // The certificate flags are written in a second section that is also named "Animal Data", with
    // only the junior veterinarian set.
    writer.BeginSection("Animal Data");
    for (int c = 0; c < CERTIFICATE_COUNT; ++c) {
        writer.Bool(c == CERTIFICATE_JUNIOR_VETERINARIAN ? 1 : 0);
    }
    writer.EndSection();
    writer.BeginSection("Statistics");
    // Released and events (pairs), mini-games (pairs), animal statistics, four single counters.
    const int counters = 2 * Statistics::SPECIES_COUNT + 2 * Statistics::EVENT_TYPE_COUNT +
                         2 * Statistics::MINI_GAME_TYPE_COUNT * Statistics::SPECIES_COUNT + Statistics::SPECIES_COUNT + 4;
    // Every statistics counter of a new game is written as an int zero.
    for (int i = 0; i < counters; ++i) {
        writer.Int(0);
    }
    writer.EndSection();
    return writer;
}

// WriteSave runs ProcessLoadSave in write mode and returns the file bytes; when given, `written`
// receives the number of meaningful bytes.
std::vector<uint8_t> WriteProfile(GameData& data, int* written = nullptr) {
    return WriteSave([&data](SaveGame& save) { data.ProcessLoadSave(save); }, written);
}

// ReadSave runs the same ProcessLoadSave in read mode on the bytes, so reading consumes fields in
// exactly the order they are written.
bool ReadProfile(GameData& data, const std::vector<uint8_t>& file) {
    return ReadSave(file, [&data](SaveGame& save) { data.ProcessLoadSave(save); });
}

TEST_F(GameDataTest, ANewGamesProfileHasItsSectionsInOrder) {
    // Care values start at 2.5 exactly, so the writer knows them.
    AnimalPropertySettings* care = AnimalPropertySettings::Instance();
    // The range of property type 0 is saved here, and afterwards it is put back for every type.
    const float low = care->minInitial[0];
    const float high = care->maxInitial[0];
    for (int type = 0; type < AnimalProperty::TYPE_COUNT; ++type) {
        care->minInitial[type] = care->maxInitial[type] = 2.5f;
    }
    // Reset draws each animal's starting care values from these ranges, and with min equal to max
    // every value is 2.5, as AddCareValue writes.
    data->Reset();
    for (int type = 0; type < AnimalProperty::TYPE_COUNT; ++type) {
        care->minInitial[type] = low;
        care->maxInitial[type] = high;
    }
    int written = 0;
    // Descrambled undoes the scrambling of the written file, so it can be compared with
    // BuildPlain's unscrambled bytes.
    const std::vector<uint8_t> file = Descrambled(WriteProfile(*data, &written));
    const std::vector<uint8_t> expected = NewGameProfile().BuildPlain();
    ASSERT_GT(written, 0);
    // Equal up to the end marker; the fill after it is random.
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + written),
              std::vector<uint8_t>(expected.begin(), expected.begin() + written));
    // Build gives the scrambled form that a read accepts, and a new game's profile must read back
    // successfully.
    EXPECT_TRUE(ReadProfile(*data, NewGameProfile().Build()));
}

TEST_F(GameDataTest, AProfileReadIntoAResetGameRestoresEverySavedValue) {
    data->SetProfileName("Mira");
    data->SetMoney(1234);
    // Money becomes 1234 + 66 = 1300.
    data->AddIncome(66);
    data->SetFirstPlayed(FIRSTPLAYED_MAIN_AREA, true);
    data->UnlockFeature(FEATURE_ISLAND2);
    data->SetFacilityLevel(FACILITY_SHELTER_PENGUINS, 2);
    data->GetAvatarData().character = AVATAR_CHARACTER_MALE;
    // Ending the day clears the new-game flag, so NextDay moves to day 1 and the 66 of income into
    // the total.
    data->OnEndDayAndSave();
    data->NextDay();
    // The orientation is set after NextDay, because NextDay resets the outdoor avatar.
    data->GetBaseAvatarOutdoorSceneData().SetAvatarOrientation(1.5f);
    // Three hours after the 8:00 start of day 1 is 11:00, checked after the read.
    data->GetGameTime().AddHours(3);
    data->IncAnimalStatisticCount(5);
    data->IncTimesMiniGameFinished(BaseMiniGameSceneState::TYPE_FEED, 2);
    data->IncTimesSelfScouted();
    data->IncTimesTasksFinished();
    const WeatherData::DayForecast forecast = data->GetWeatherData().GetGameDayForecast();
    // The forecast that NextDay rolled is kept above so the read can be compared with it exactly.
    const std::vector<uint8_t> file = WriteProfile(*data);

    // Reset first, so every value checked below can only have come from the file.
    data->Reset();
    ASSERT_TRUE(ReadProfile(*data, file));
    EXPECT_STREQ(data->GetProfileName().CStr(), "Mira");
    EXPECT_FALSE(data->IsNewGame());
    EXPECT_EQ(data->GetMoney(), 1300);
    EXPECT_EQ(data->GetTotalIncome(), 66);
    // Today's values come back as zero while totals and plain views are restored.
    EXPECT_EQ(data->GetTodaysIncome(), 0);
    EXPECT_TRUE(data->IsFirstPlayed(FIRSTPLAYED_MAIN_AREA));
    EXPECT_FALSE(data->IsFeatureLocked(FEATURE_ISLAND2));
    EXPECT_TRUE(data->IsFeatureLocked(FEATURE_ISLAND1));
    EXPECT_EQ(data->GetFacilityLevel(FACILITY_SHELTER_PENGUINS), 2);
    EXPECT_EQ(data->GetAvatarData().character, AVATAR_CHARACTER_MALE);
    EXPECT_EQ(data->GetBaseAvatarOutdoorSceneData().GetAvatarOrientation(), 1.5f);
    EXPECT_EQ(data->GetTime().GetDay(), 1);
    EXPECT_EQ(data->GetTime().GetHour(), 11);
    EXPECT_TRUE(data->GetCertificatesData().IsUnlocked(CERTIFICATE_FOULWIND_PEAKS));
    EXPECT_TRUE(data->GetCertificatesData().IsUnlocked(CERTIFICATE_SHELTER_PENGUINS));
    EXPECT_EQ(data->GetTotalAnimalStatisticCount(5), 1);
    EXPECT_EQ(data->GetTodaysAnimalStatisticCount(5), 0);
    EXPECT_EQ(data->GetTimesMiniGameFinished(BaseMiniGameSceneState::TYPE_FEED, 2), 1);
    EXPECT_EQ(data->GetTodaysTimesMiniGameFinished(BaseMiniGameSceneState::TYPE_FEED, 2), 0);
    EXPECT_EQ(data->GetTimesSelfScouted(), 1);
    EXPECT_EQ(data->GetTotalTimesTaskFinished(), 1);
    EXPECT_EQ(data->GetTodaysTimesTaskFinished(), 0);
    const WeatherData::DayForecast& read = data->GetWeatherData().GetGameDayForecast();
    EXPECT_EQ(read.snowFadeInStartTime, forecast.snowFadeInStartTime);
    EXPECT_EQ(read.snowFadeOutEndTime, forecast.snowFadeOutEndTime);
}

// A damaged profile case: a label for failure messages, the file bytes, and a log text that must
// appear, or null when no message is checked.
struct BadProfile {
    const char* what;
    std::vector<uint8_t> file;
    const char* logged;
};

TEST_F(GameDataTest, BadProfilesFailWithALoggedErrorAndLeaveTheRecordAsItWas) {
    // This builds a profile with a chosen residence level, in-use byte, first first-played flag,
    // snow time and first certificate byte. It stops after the certificates and writes no
    // Statistics section.
    const auto profile = [](int residence, uint8_t inUse, uint8_t firstFlag, float snow, uint8_t certificate) {
        SaveGameWriter writer;
        writer.BeginSection("General").Bool(inUse).Bool(1).Text("").Int(0).Int(0).EndSection();
        writer.BeginSection("FirstPlayed").Bool(firstFlag);
        for (int i = 1; i < FIRSTPLAYED_COUNT; ++i) {
            writer.Bool(0);
        }
        writer.EndSection().BeginSection("LockedFeatures");
        for (int i = 0; i < FEATURE_COUNT; ++i) {
            writer.Bool(1);
        }
        writer.EndSection();
        for (int f = 0; f < FACILITY_COUNT; ++f) {
            writer.BeginSection("FacilityData").Int(f == 0 ? residence : 0).Int(0).Int(0).EndSection();
        }
        writer.BeginSection("Game Time").Int(0).Float(28800.0f).Int(0).EndSection();
        AddFreeAnimalSlots(writer);
        writer.BeginSection("AvatarData").Int(0).EndSection();
        writer.BeginSection("BaseAvatarOutdoorSceneData").Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).Int(0);
        writer.EndSection().BeginSection("Weather Data").Float(snow).Float(0.0f).Float(0.0f).Float(0.0f).EndSection();
        writer.BeginSection("Animal Data").Bool(certificate);
        for (int c = 1; c < CERTIFICATE_COUNT; ++c) {
            writer.Bool(0);
        }
        writer.EndSection();
        return writer;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Flag bytes must be 0 or 1, and facility levels must lie between 0 and the facility's
    // maximum. The snow time must be a valid number.
    const BadProfile cases[] = {
        {"facility level 3", profile(3, 1, 0, 0.0f, 1).Build(), "facility level out of range"},
        {"facility level -1", profile(-1, 1, 0, 0.0f, 1).Build(), "facility level out of range"},
        {"in-use byte 2", profile(1, 2, 0, 0.0f, 1).Build(), "flag out of range"},
        {"first-played byte 255", profile(1, 1, 255, 0.0f, 1).Build(), "flag out of range"},
        {"certificate byte 7", profile(1, 1, 0, 0.0f, 7).Build(), "flag out of range"},
        {"snow time not a number", profile(1, 1, 0, nan, 1).Build(), "snow time out of range"},
        {"truncated", profile(1, 1, 0, 0.0f, 1).SetLength(100).Build(), nullptr},
        {"statistics missing", profile(1, 1, 0, 0.0f, 1).Build(), nullptr},
    };
    for (const BadProfile& c : cases) {
        // Each case starts from a reset record, and Reports() is drained so that the log holds
        // only this read's messages.
        data->Reset();
        Reports();
        EXPECT_FALSE(ReadProfile(*data, c.file)) << c.what;
        const std::string log = Reports();
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << "\n" << log;
        }
        // The bad value itself was not taken.
        EXPECT_EQ(data->GetFacilityLevel(FACILITY_RESIDENCE), 1) << c.what;
        EXPECT_TRUE(data->GetCertificatesData().IsUnlocked(CERTIFICATE_JUNIOR_VETERINARIAN)) << c.what;
        EXPECT_EQ(data->GetWeatherData().GetGameDayForecast().snowFadeInStartTime, 0.0f) << c.what;
    }
}

TEST_F(GameDataTest, ProfileMoneyBeyondItsRangeIsHeldToIt) {
    // Money in a file beyond either bound still reads successfully and is clamped to MONEY_MAX or
    // MONEY_MIN.
    ASSERT_TRUE(ReadProfile(*data, NewGameProfile(5000000).Build()));
    EXPECT_EQ(data->GetMoney(), GameData::MONEY_MAX);
    ASSERT_TRUE(ReadProfile(*data, NewGameProfile(-5000000).Build()));
    EXPECT_EQ(data->GetMoney(), GameData::MONEY_MIN);
}

TEST_F(GameDataTest, ProfileIncomeTotalAtTheTopOfItsRangeStaysThere) {
    ASSERT_TRUE(ReadProfile(*data, NewGameProfile(0, INT_MAX).Build()));
    // A total at INT_MAX saturates instead of wrapping, and today's income and money still gain
    // the full 100.
    data->AddIncome(100);
    EXPECT_EQ(data->GetTotalIncome(), INT_MAX);
    EXPECT_EQ(data->GetTodaysIncome(), 100);
    EXPECT_EQ(data->GetMoney(), 100);
}

}  // namespace
