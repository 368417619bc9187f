/*
 * Runs the profile record. Reset builds a new game's state. Update advances the profile clock
 * before the parts that read it, and NewDay and NextDay move play to the next morning.
 * ProcessLoadSave runs one fixed sequence of sections for both writing and reading. Money is held
 * to MONEY_MIN to MONEY_MAX, and the income totals to the int range, with sums widened to long
 * long before the clamp. Most statistic methods forward to the owned Statistics, while feature
 * unlocks, facility levels of 1 or more and animal counts also unlock matching certificates.
 */
#include "Game/GameData/GameData.h"

#include <climits>
#include <cstring>

#include "Game/BaseSceneStates/BaseSceneState.h"
#include "Game/GameData/Statistics.h"
#include "Game/SaveGame/SaveGame.h"
#include "Game/SaveGame/SaveGameManager.h"
#include "Library/Debug/Debug.h"
#include "Library/Main/MainProgram.h"
#include "Library/Math/MathUtil.h"

const char* const GameData::FEATURE_NAMES[FEATURE_COUNT] = {
    "Marina", "Boat", "Island1", "Island2", "Radar", "MarinaDolphin",
};

// statistics is allocated here and deleted in the destructor; with copying deleted, no second
// GameData can share the pointer. featureLocked{} leaves every feature unlocked until Reset locks
// them.
GameData::GameData()
    : isInitialized(false),
      isInUse(false),
      money(0),
      isNewGame(false),
      isLocal(false),
      featureLocked{},
      firstPlayed{},
      todaysIncome(0),
      totalIncome(0),
      statistics(new Statistics),
      currentScene(Scene::ID_NONE),
      isForcedEndOfDay(false),
      reloadedSceneAfterBuy(false) {}

GameData::~GameData() { delete statistics; }

void GameData::Init() {
    // Reset runs before the flag is set, so IsInitialized reports true only once a new game's
    // state is in place.
    Reset();
    isInitialized = true;
}

void GameData::Exit() {
    // Only the name and the flag are cleared; money, clock and records stay until the next Reset.
    profileName.Clear();
    isInitialized = false;
}

void GameData::Reset() {
    isInUse = true;
    profileName.Clear();
    money = 0;
    isNewGame = true;
    gameTime.Reset();
    // The new game starts at START_OF_DAY on the clock's reset day.
    gameTime.SetRawTime(GameTime::START_OF_DAY);
    iBaseAvatarOutdoorSceneData.Reset();
    todaysIncome = 0;
    totalIncome = 0;
    statistics->Reset();
    animalData.Reset();
    avatarData.Reset();
    triggerData.Reset();
    eventManager.Reset();
    phoneCallManager.Reset();
    shuffleData.Reset();
    iBaseAvatarOutdoorSceneData.Reset();
    weatherData.Reset();
    certificatesData.Reset();
    ResetAllFirstPlayedMessages();
    // A new game starts with every feature locked.
    for (bool& locked : featureLocked) {
        locked = true;
    }
    // Set directly: the initial levels unlock no certificate.
    for (int i = 0; i < FACILITY_COUNT; ++i) {
        // Zeroes income and costs before the initial level is written: 1 for the residence, 0 for
        // each shelter.
        facilities[i].Reset();
        facilities[i].level = GetInitialFacilityLevel(static_cast<Facility>(i));
    }
    isForcedEndOfDay = false;
    reloadedSceneAfterBuy = false;
    BaseSceneState::ResetStaticHudItems();
}

namespace {

// A value plus a change, held to a range; widened, because the sum of two
// ints may leave the int range before the clamp.
int ClampedSum(int value, long long change, int min, int max) {
    // For example, 2,000,000,000 plus 500,000,000 is 2,500,000,000 in long long; ClampedTotal then
    // holds it to INT_MAX instead of wrapping.
    const long long sum = value + change;
    return static_cast<int>(sum < min ? min : (sum > max ? max : sum));
}

int ClampedMoney(int money, long long change) {
    return ClampedSum(money, change, GameData::MONEY_MIN, GameData::MONEY_MAX);
}

// The income totals stop at the int range: a loaded profile may already
// stand at its top.
int ClampedTotal(int total, int change) { return ClampedSum(total, change, INT_MIN, INT_MAX); }

}  // namespace

void GameData::SetMoney(int amount) { money = Math::Clamp(amount, MONEY_MIN, MONEY_MAX); }

// Only the change that survives the clamp counts. For example, money 999,000 with an amount of
// 5,000 ends at 999,999, and both income totals rise by 999. A negative amount lowers them.
void GameData::AddIncome(int amount) {
    const int before = money;
    money = ClampedMoney(money, amount);
    const int applied = money - before;
    todaysIncome = ClampedTotal(todaysIncome, applied);
    totalIncome = ClampedTotal(totalIncome, applied);
}

// Negated as long long, so an amount of INT_MIN does not overflow. For example, money 100 with
// expenses of 500 gives -400.
void GameData::AddExpenses(int amount) { money = ClampedMoney(money, -static_cast<long long>(amount)); }

void GameData::Update(float seconds) {
    // The clock goes first, so the event manager and the other parts that read the time see this
    // frame's value.
    gameTime.Update(seconds);
    animalData.Update(seconds);
    triggerData.Update(seconds);
    eventManager.Update(seconds);
    phoneCallManager.Update(seconds);
    shuffleData.Update(seconds);
    weatherData.Update(seconds);
}

// Either the forced flag or the profile clock reaching END_OF_DAY ends the day; a local clock does
// not count.
bool GameData::IsEndOfDay() const { return isForcedEndOfDay || gameTime.GetRawTime() >= GameTime::END_OF_DAY; }

void GameData::NewDay() {
    iBaseAvatarOutdoorSceneData.Reset();
    // Next day at START_OF_DAY; today's income and daily statistics are cleared, and the event
    // manager removes its active events.
    gameTime.AddDays(1);
    gameTime.SetRawTime(GameTime::START_OF_DAY);
    ResetTodaysStatistics();
    // Cleared here, so IsEndOfDay can answer false again in the new morning.
    isForcedEndOfDay = false;
    eventManager.NewDay();
    BaseSceneState::ResetStaticHudItems();
}

void GameData::NextDay() {
    // On a new game's first day, Reset has already set the clock, so NewDay is skipped;
    // OnEndDayAndSave clears isNewGame.
    if (!isNewGame) {
        NewDay();
    }
    triggerData.NextDay();
    weatherData.NextDay();
}

// Static and shared by the index checks below: a value out of range logs a warning and returns
// false.
bool GameData::CheckFeature(Feature feature) {
    if (feature >= 0 && feature < FEATURE_COUNT) {
        return true;
    }
    Warning("GameData: feature %d out of range", static_cast<int>(feature));
    return false;
}

bool GameData::CheckFacility(Facility facility) {
    if (facility >= 0 && facility < FACILITY_COUNT) {
        return true;
    }
    Warning("GameData: facility %d out of range", static_cast<int>(facility));
    return false;
}

bool GameData::CheckFirstPlayed(FirstPlayedMessage message) {
    if (message >= 0 && message < FIRSTPLAYED_COUNT) {
        return true;
    }
    Warning("GameData: first-played message %d out of range", static_cast<int>(message));
    return false;
}

bool GameData::IsFeatureLocked(Feature feature) const { return CheckFeature(feature) && featureLocked[feature]; }

void GameData::LockFeature(Feature feature) {
    if (CheckFeature(feature)) {
        featureLocked[feature] = true;
    }
}

void GameData::UnlockFeature(Feature feature) {
    if (CheckFeature(feature)) {
        featureLocked[feature] = false;
        certificatesData.UnlockMatching(CERTIFICATE_TYPE_FEATURE, feature, -1);
    }
}

int GameData::GetFacilityLevel(Facility facility) const {
    return CheckFacility(facility) ? facilities[facility].level : -1;
}

void GameData::SetFacilityLevel(Facility facility, int level) {
    if (!CheckFacility(facility)) {
        return;
    }
    // For example, a level of 3 with MAX_LEVEL 2, or -1, is refused and the level stays.
    if (level < 0 || level > GetMaxFacilityLevel(facility)) {
        Warning("GameData: level %d of %s out of range", level, FacilityData::FACILITY_NAMES[facility]);
        return;
    }
    facilities[facility].level = level;
    if (level >= 1) {
        certificatesData.UnlockMatching(CERTIFICATE_TYPE_FACILITY, facility, -1);
    }
}

int GameData::GetMaxFacilityLevel(Facility) const { return FacilityData::MAX_LEVEL; }

int GameData::GetInitialFacilityLevel(Facility facility) const { return facility == FACILITY_RESIDENCE ? 1 : 0; }

const char* GameData::GetFacilityName(Facility facility) const {
    return CheckFacility(facility) ? FacilityData::FACILITY_NAMES[facility] : "";
}

Facility GameData::GetFacilityByName(const char* name) const {
    // A null name skips the loop and gives FACILITY_COUNT; names must match exactly, case
    // included.
    for (int i = 0; name && i < FACILITY_COUNT; ++i) {
        if (std::strcmp(FacilityData::FACILITY_NAMES[i], name) == 0) {
            return static_cast<Facility>(i);
        }
    }
    return FACILITY_COUNT;
}

int GameData::GetTerrainElementLevel(const char* name) const {
    for (int i = 0; name && i < FACILITY_COUNT; ++i) {
        const char* prefix = FacilityData::FACILITY_NAMES[i];
        // Prefix match: for example, "ShelterPenguins_Roof" answers the penguin shelter's level.
        // None of the four names is a prefix of another, so at most one can match.
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) {
            return facilities[i].level;
        }
    }
    return -1;
}

bool GameData::IsTerrainElementVisible(const char* name, int upgrades) const {
    // For example, a shelter at level 0 shows elements tagged 1 and hides those tagged 2 and 3; at
    // level 2 it shows those tagged 3.
    if (upgrades == 0) {
        return true;
    }
    const int level = GetTerrainElementLevel(name);
    return level == -1 || level + 1 == upgrades;
}

bool GameData::TestAndClearReloadedSceneAfterBuy() {
    // One-shot: the first test after SetReloadedSceneAfterBuy answers true, and later tests answer
    // false.
    const bool reloaded = reloadedSceneAfterBuy;
    reloadedSceneAfterBuy = false;
    return reloaded;
}

bool GameData::IsFirstPlayed(FirstPlayedMessage message) const {
    return CheckFirstPlayed(message) && firstPlayed[message];
}

void GameData::SetFirstPlayed(FirstPlayedMessage message, bool played) {
    if (CheckFirstPlayed(message)) {
        firstPlayed[message] = played;
    }
}

void GameData::ResetAllFirstPlayedMessages() {
    for (bool& played : firstPlayed) {
        played = false;
    }
}

void GameData::SetInScene(Scene::Id scene, bool inScene) {
    // With inScene false the scene argument is ignored, and the triggers are told ID_NONE.
    currentScene = inScene ? scene : Scene::ID_NONE;
    triggerData.SetCurrentScene(currentScene);
}

void GameData::ResetTodaysStatistics() {
    todaysIncome = 0;
    statistics->ResetDailyStatistics();
}

// Each of these forwards to Statistics unchanged, with no index check of its own.
void GameData::IncAnimalsReleased(int species) { statistics->IncAnimalsReleased(species); }
void GameData::ResetAnimalsReleased(int species) { statistics->ResetAnimalsReleased(species); }
void GameData::ResetAnimalsReleasedAllSpecies() { statistics->ResetAnimalsReleasedAllSpecies(); }
int GameData::GetAnimalsReleased(int species) const { return statistics->GetAnimalsReleased(species); }
int GameData::GetTotalAnimalsReleased(int species) const { return statistics->GetTotalAnimalsReleased(species); }
int GameData::GetTodaysAnimalsReleased(int species) const { return statistics->GetTodaysAnimalsReleased(species); }
int GameData::GetAnimalsReleasedAllSpecies() const { return statistics->GetAnimalsReleasedAllSpecies(); }
int GameData::GetTotalAnimalsReleasedAllSpecies() const { return statistics->GetTotalAnimalsReleasedAllSpecies(); }
int GameData::GetTodaysAnimalsReleasedAllSpecies() const { return statistics->GetTodaysAnimalsReleasedAllSpecies(); }
void GameData::IncTimesEventHandled(int type) { statistics->IncTimesEventHandled(type); }
void GameData::ResetTimesEventHandled(int type) { statistics->ResetTimesEventHandled(type); }
int GameData::GetTimesEventHandled(int type) const { return statistics->GetTimesEventHandled(type); }
int GameData::GetTotalTimesEventHandled(int type) const { return statistics->GetTotalTimesEventHandled(type); }
int GameData::GetTodaysTimesEventHandled(int type) const { return statistics->GetTodaysTimesEventHandled(type); }
void GameData::IncTimesMiniGameFinished(int type, int species) { statistics->IncTimesMiniGameFinished(type, species); }
void GameData::ResetTimesMiniGameFinished(int type, int species) {
    statistics->ResetTimesMiniGameFinished(type, species);
}
void GameData::ResetTimesMiniGameFinishedAllSpecies(int type) { statistics->ResetTimesMiniGameFinishedAllSpecies(type); }
int GameData::GetTimesMiniGameFinished(int type, int species) const {
    return statistics->GetTimesMiniGameFinished(type, species);
}
int GameData::GetTotalTimesMiniGameFinished(int type, int species) const {
    return statistics->GetTotalTimesMiniGameFinished(type, species);
}
int GameData::GetTodaysTimesMiniGameFinished(int type, int species) const {
    return statistics->GetTodaysTimesMiniGameFinished(type, species);
}
int GameData::GetTimesMiniGameFinishedAllSpecies(int type) const {
    return statistics->GetTimesMiniGameFinishedAllSpecies(type);
}
int GameData::GetTotalTimesMiniGameFinishedAllSpecies(int type) const {
    return statistics->GetTotalTimesMiniGameFinishedAllSpecies(type);
}
int GameData::GetTodaysTimesMiniGameFinishedAllSpecies(int type) const {
    return statistics->GetTodaysTimesMiniGameFinishedAllSpecies(type);
}
void GameData::IncTimesSelfScouted() { statistics->IncTimesSelfScouted(); }
void GameData::ResetTimesSelfScouted() { statistics->ResetTimesSelfScouted(); }
int GameData::GetTimesSelfScouted() const { return statistics->GetTimesSelfScouted(); }
int GameData::GetTotalTimesSelfScouted() const { return statistics->GetTotalTimesSelfScouted(); }
int GameData::GetTodaysTimesSelfScouted() const { return statistics->GetTodaysTimesSelfScouted(); }

void GameData::IncAnimalStatisticCount(int species) {
    // A negative total unlocks nothing; otherwise the new total is passed on for the certificate
    // match.
    const int total = statistics->IncAnimalStatisticCount(species);
    if (total >= 0) {
        certificatesData.UnlockMatching(CERTIFICATE_TYPE_ANIMAL, species, total);
    }
}

int GameData::GetTotalAnimalStatisticCount(int species) const {
    return statistics->GetTotalAnimalStatisticCount(species);
}
int GameData::GetTodaysAnimalStatisticCount(int species) const {
    return statistics->GetTodaysAnimalStatisticCount(species);
}
void GameData::IncMaxAnimalStatisticCount(int species) { statistics->IncMaxAnimalStatisticCount(species); }
int GameData::GetTodaysMaxAnimalStatisticCount(int species) const {
    return statistics->GetTodaysMaxAnimalStatisticCount(species);
}
void GameData::IncTimesOnSiteTreatment() { statistics->IncTimesOnSiteTreatment(); }
int GameData::GetTotalTimesOnSiteTreatment() const { return statistics->GetTotalTimesOnSiteTreatment(); }
int GameData::GetTodaysTimesOnSiteTreatment() const { return statistics->GetTodaysTimesOnSiteTreatment(); }
void GameData::IncTimesTasksFinished() { statistics->IncTimesTasksFinished(); }
int GameData::GetTotalTimesTaskFinished() const { return statistics->GetTotalTimesTaskFinished(); }
int GameData::GetTodaysTimesTaskFinished() const { return statistics->GetTodaysTimesTaskFinished(); }

void GameData::ProcessFlags(SaveGame& save, bool* flags, int count) {
    // Flags go in index order, so count must equal the array's size both when writing and when
    // reading.
    for (int i = 0; i < count; ++i) {
        save.UpdateFlag(&flags[i]);
    }
}

// Writing and reading run the same sequence, so a section added, dropped or moved breaks every
// later read. The event, phone-call, goal and disease managers, the local clock and today's income
// are not part of it.
void GameData::ProcessLoadSave(SaveGame& save) {
    save.BeginSection("General");
    save.UpdateFlag(&isInUse);
    save.UpdateFlag(&isNewGame);
    save.Update(&profileName);
    save.Update(&money);
    save.Update(&totalIncome);
    // A loaded money value goes back through the clamp; totalIncome is taken as read.
    if (save.IsReading()) {
        SetMoney(money);
    }
    save.EndSection();

    save.BeginSection("FirstPlayed");
    ProcessFlags(save, firstPlayed, FIRSTPLAYED_COUNT);
    save.EndSection();

    save.BeginSection("LockedFeatures");
    ProcessFlags(save, featureLocked, FEATURE_COUNT);
    save.EndSection();

    // Four "FacilityData" sections in Facility order: residence, then the puffin, penguin and
    // dolphin shelters.
    for (FacilityData& facility : facilities) {
        facility.ProcessLoadSave(save);
    }

    save.BeginSection("Game Time");
    gameTime.ProcessLoadSave(save);
    save.EndSection();

    animalData.ProcessLoadSave(save);
    avatarData.ProcessLoadSave(save);
    triggerData.ProcessLoadSave(save);
    shuffleData.ProcessLoadSave(save);
    iBaseAvatarOutdoorSceneData.ProcessLoadSave(save);
    weatherData.ProcessLoadSave(save);
    certificatesData.ProcessLoadSave(save);
    // Statistics come last, after certificates, so their section follows every other record.
    statistics->ProcessLoadSave(save);
}

int GameData::Save() {
    const SaveGameManager::Status status = SaveGameManager::Instance()->GetStatus();
    // Only STATUS_OK pushes the "SaveState" overlay with a default parameter list; any other
    // status is returned with no overlay. This method does not call ProcessLoadSave itself.
    if (status == SaveGameManager::STATUS_OK) {
        GameState::ParamList params;
        MainProgram::Instance()->PushOverlay("SaveState", params);
    }
    return status;
}
