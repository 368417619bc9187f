#pragma once
// The state of the profile being played: the player's name, money and
// income, the clock, the facilities and their levels, the locked features,
// the first-played flags of the tutorials, and the records of the avatar,
// animals, avatar, triggers, goals, events, phone calls, diseases, random
// draws, avatar position, weather, certificates and statistics. Scenes and
// mini-games read and change it; ProcessLoadSave writes and reads all of it
// through one save buffer; the day changes through NewDay and NextDay.
//
// Feature, facility and first-played indices are checked here: one out of
// range is ignored with a warning and reads as 0, false or -1.

#include "Game/GameData/AnimalData.h"
#include "Game/GameData/AvatarData.h"
#include "Game/GameData/BaseAvatarOutdoorSceneData.h"
#include "Game/GameData/CertificatesData.h"
#include "Game/GameData/DiseaseManager.h"
#include "Game/GameData/EventManager.h"
#include "Game/GameData/FacilityData.h"
#include "Game/GameData/GameTime.h"
#include "Game/GameData/GoalManager.h"
#include "Game/GameData/Scene.h"
#include "Game/GameData/ShuffleData.h"
#include "Game/GameData/TriggerData.h"
#include "Game/GameData/WeatherData.h"
#include "Game/PhoneCallManager.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"

class SaveGame;
class Statistics;

enum Feature {
    FEATURE_MARINA = 0,
    FEATURE_BOAT = 1,
    FEATURE_ISLAND1 = 2,
    FEATURE_ISLAND2 = 3,
    FEATURE_RADAR = 4,
    FEATURE_MARINA_DOLPHIN = 5,
    FEATURE_COUNT = 6,
};

// One flag each, shown the first time the player meets the activity.
enum FirstPlayedMessage {
    FIRSTPLAYED_INVALID = -1,
    FIRSTPLAYED_RADAR_MODE = 0,
    FIRSTPLAYED_CLEAN_ANIMAL,
    FIRSTPLAYED_CLEAN_SHELTER,
    FIRSTPLAYED_COLLECT_RUBBISH,
    FIRSTPLAYED_FEED,
    FIRSTPLAYED_STROKE,
    FIRSTPLAYED_ENDOFDAY,
    FIRSTPLAYED_EMERGENCY,
    FIRSTPLAYED_STETHOSCOPE_DIAGNOSIS,
    FIRSTPLAYED_WEIGHT_SCALE_DIAGNOSIS,
    FIRSTPLAYED_TEMPERATURE_DIAGNOSIS,
    FIRSTPLAYED_RESPIRATION_RATE_DIAGNOSIS,
    FIRSTPLAYED_BLOOD_SAMPLE_DIAGNOSIS,
    FIRSTPLAYED_MICROSCOPE_DIAGNOSIS,
    FIRSTPLAYED_X_RAY_DIAGNOSIS,
    FIRSTPLAYED_QUIZZ,
    FIRSTPLAYED_REMOVE_SPLINTER_TREATMENT,
    FIRSTPLAYED_CLEAN_WOUND_TREATMENT,
    FIRSTPLAYED_DISINFECT_WOUND_TREATMENT,
    FIRSTPLAYED_APPLY_OINTMENT_TREATMENT,
    FIRSTPLAYED_INJECTION_TREATMENT,
    FIRSTPLAYED_MAIN_AREA,
    FIRSTPLAYED_COUNT,
};

class GameData : public Singleton<GameData> {
public:
    // By Feature: "Marina", "Boat", "Island1", "Island2", "Radar", "MarinaDolphin".
    static const char* const FEATURE_NAMES[FEATURE_COUNT];
    static constexpr int MONEY_MIN = -999999;
    static constexpr int MONEY_MAX = 999999;

    GameData();
    ~GameData() override;
    // One profile, which owns its statistics.
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // A new game; called once from Main::OnInit.
    void Init();
    void Exit();
    // Starts a new game.
    void Reset();
    bool IsInitialized() const { return isInitialized; }
    bool IsInUse() const { return isInUse; }
    void SetInUse(bool inUse) { isInUse = inUse; }
    const String& GetProfileName() const { return profileName; }
    void SetProfileName(const String& name) { profileName = name; }
    bool IsNewGame() const { return isNewGame; }

    int GetMoney() const { return money; }
    // Held to MONEY_MIN to MONEY_MAX.
    void SetMoney(int amount);
    // The change applied after the clamp counts as today's and total income.
    void AddIncome(int amount);
    // The incomes stay.
    void AddExpenses(int amount);
    int GetTotalIncome() const { return totalIncome; }
    int GetTodaysIncome() const { return todaysIncome; }

    // The scene's own clock while isLocal is set, else the profile clock.
    GameTime& GetTime() { return isLocal ? localTime : gameTime; }
    const GameTime& GetTime() const { return isLocal ? localTime : gameTime; }
    GameTime& GetGameTime() { return gameTime; }
    GameTime& GetLocalTime() { return localTime; }
    bool IsLocal() const { return isLocal; }
    void SetLocal(bool local) { isLocal = local; }
    // Once per scene frame while no dialog plays, in scenes that use the
    // profile. Advances the profile clock even while isLocal is set.
    void Update(float seconds);
    bool IsEndOfDay() const;
    void OnEndDayAndSave() { isNewGame = false; }
    // Pushes the overlay "SaveState" when the save-game manager is ready and
    // answers its status (0 when ready).
    int Save();
    // Starts the next day at 08:00.
    void NewDay();
    // NewDay unless this is a new game's first day; then, in every case, the
    // triggers' and the weather's new day.
    void NextDay();

    bool IsFeatureLocked(Feature feature) const;
    void LockFeature(Feature feature);
    // Also unlocks the certificates of that feature.
    void UnlockFeature(Feature feature);
    // -1 for a facility out of range.
    int GetFacilityLevel(Facility facility) const;
    // A level of 1 or more also unlocks the certificates of that facility.
    // A level outside 0 to the maximum is ignored with a warning.
    void SetFacilityLevel(Facility facility, int level);
    int GetMaxFacilityLevel(Facility facility) const;
    int GetInitialFacilityLevel(Facility facility) const;
    // "" for a facility out of range.
    const char* GetFacilityName(Facility facility) const;
    // The facility of exactly that name, else FACILITY_COUNT.
    Facility GetFacilityByName(const char* name) const;
    bool IsFacilityUnderConstruction(Facility) const { return false; }
    // The level of the first facility whose name the element's name starts with, else -1.
    int GetTerrainElementLevel(const char* name) const;
    // Tag 0, and an element of no facility, always show; otherwise the
    // element shows while its facility's level + 1 equals the tag.
    bool IsTerrainElementVisible(const char* name, int upgrades) const;
    void SetReloadedSceneAfterBuy() { reloadedSceneAfterBuy = true; }
    bool TestAndClearReloadedSceneAfterBuy();
    bool IsFirstPlayed(FirstPlayedMessage message) const;
    void SetFirstPlayed(FirstPlayedMessage message, bool played);
    void ResetAllFirstPlayedMessages();
    // The scene the player is in (ID_NONE when the flag is clear), for the triggers too.
    void SetInScene(Scene::Id scene, bool inScene);
    Scene::Id GetCurrentScene() const { return currentScene; }
    void SetForcedEndOfDay(bool forced) { isForcedEndOfDay = forced; }

    AnimalData& GetAnimalData() { return animalData; }
    AvatarData& GetAvatarData() { return avatarData; }
    GoalManager& GetGoalManager() { return goalManager; }
    EventManager& GetEventManager() { return eventManager; }
    DiseaseManager& GetDiseaseManager() { return diseaseManager; }
    ShuffleData& GetShuffleData() { return shuffleData; }
    PhoneCallManager& GetPhoneCallManager() { return phoneCallManager; }
    TriggerData& GetTriggerData() { return triggerData; }
    BaseAvatarOutdoorSceneData& GetBaseAvatarOutdoorSceneData() { return iBaseAvatarOutdoorSceneData; }
    WeatherData& GetWeatherData() { return weatherData; }
    CertificatesData& GetCertificatesData() { return certificatesData; }
    Statistics& GetStatistics() { return *statistics; }

    // Statistics: counting adds 1 to each view of the counter.
    void ResetTodaysStatistics();
    void IncAnimalsReleased(int species);
    void ResetAnimalsReleased(int species);
    void ResetAnimalsReleasedAllSpecies();
    int GetAnimalsReleased(int species) const;
    int GetTotalAnimalsReleased(int species) const;
    int GetTodaysAnimalsReleased(int species) const;
    int GetAnimalsReleasedAllSpecies() const;
    int GetTotalAnimalsReleasedAllSpecies() const;
    int GetTodaysAnimalsReleasedAllSpecies() const;
    void IncTimesEventHandled(int type);
    void ResetTimesEventHandled(int type);
    int GetTimesEventHandled(int type) const;
    int GetTotalTimesEventHandled(int type) const;
    int GetTodaysTimesEventHandled(int type) const;
    void IncTimesMiniGameFinished(int type, int species);
    void ResetTimesMiniGameFinished(int type, int species);
    void ResetTimesMiniGameFinishedAllSpecies(int type);
    int GetTimesMiniGameFinished(int type, int species) const;
    int GetTotalTimesMiniGameFinished(int type, int species) const;
    int GetTodaysTimesMiniGameFinished(int type, int species) const;
    int GetTimesMiniGameFinishedAllSpecies(int type) const;
    int GetTotalTimesMiniGameFinishedAllSpecies(int type) const;
    int GetTodaysTimesMiniGameFinishedAllSpecies(int type) const;
    void IncTimesSelfScouted();
    void ResetTimesSelfScouted();
    int GetTimesSelfScouted() const;
    int GetTotalTimesSelfScouted() const;
    int GetTodaysTimesSelfScouted() const;
    // Also unlocks the animal certificates that the new total reaches.
    void IncAnimalStatisticCount(int species);
    int GetTotalAnimalStatisticCount(int species) const;
    int GetTodaysAnimalStatisticCount(int species) const;
    void IncMaxAnimalStatisticCount(int species);
    int GetTodaysMaxAnimalStatisticCount(int species) const;
    void IncTimesOnSiteTreatment();
    int GetTotalTimesOnSiteTreatment() const;
    int GetTodaysTimesOnSiteTreatment() const;
    void IncTimesTasksFinished();
    int GetTotalTimesTaskFinished() const;
    int GetTodaysTimesTaskFinished() const;

    // One routine for writing and reading the profile.
    void ProcessLoadSave(SaveGame& save);

private:
    static bool CheckFeature(Feature feature);
    static bool CheckFacility(Facility facility);
    static bool CheckFirstPlayed(FirstPlayedMessage message);
    // The profile's flags; a byte other than 0 or 1 fails the read.
    static void ProcessFlags(SaveGame& save, bool* flags, int count);

    bool isInitialized;
    bool isInUse;
    String profileName;
    int money;
    bool isNewGame;
    bool isLocal;
    GameTime gameTime;
    GameTime localTime;
    bool featureLocked[FEATURE_COUNT];
    FacilityData facilities[FACILITY_COUNT];
    bool firstPlayed[FIRSTPLAYED_COUNT];
    int todaysIncome;
    int totalIncome;
    AnimalData animalData;
    AvatarData avatarData;
    TriggerData triggerData;
    GoalManager goalManager;
    EventManager eventManager;          // not saved
    PhoneCallManager phoneCallManager;  // not saved
    DiseaseManager diseaseManager;      // the fixed catalogue: no profile state
    ShuffleData shuffleData;            // not saved
    BaseAvatarOutdoorSceneData iBaseAvatarOutdoorSceneData;
    WeatherData weatherData;
    CertificatesData certificatesData;
    Statistics* statistics;
    Scene::Id currentScene;
    bool isForcedEndOfDay;
    bool reloadedSceneAfterBuy;
};
