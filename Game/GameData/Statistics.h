#pragma once
// The play counters of a profile. Most exist in three views: since the last
// reset by a goal task (the goal manager resets and tests these), in total
// for the profile, and for today (the end-of-day and statistics menus).
// Indices are checked: one out of range is ignored with a warning, and
// reading it gives 0.

#include "Game/BaseSceneStates/BaseMiniGameSceneState.h"

class SaveGame;

class Statistics {
public:
    // Animal::Species: 0 to 6.
    static constexpr int SPECIES_COUNT = 7;
    // EventManager::EventType: emergency, commission, animal.
    static constexpr int EVENT_TYPE_COUNT = 3;
    static constexpr int MINI_GAME_TYPE_COUNT = BaseMiniGameSceneState::TYPE_COUNT;

    Statistics();
    virtual ~Statistics();

    // Every since-reset and total counter 0, then ResetDailyStatistics.
    void Reset();
    // Every today counter 0.
    void ResetDailyStatistics();
    // Section "Statistics": the since-reset and total counters; today's are
    // not saved. Counters are taken as read.
    void ProcessLoadSave(SaveGame& save);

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
    void ResetTimesSelfScouted() { timesSelfScouted = 0; }
    int GetTimesSelfScouted() const { return timesSelfScouted; }
    int GetTotalTimesSelfScouted() const { return totalTimesSelfScouted; }
    int GetTodaysTimesSelfScouted() const { return todaysTimesSelfScouted; }

    // Returns the new total, or -1 for a species out of range.
    int IncAnimalStatisticCount(int species);
    int GetTotalAnimalStatisticCount(int species) const;
    int GetTodaysAnimalStatisticCount(int species) const;
    // Today's maximum alone.
    void IncMaxAnimalStatisticCount(int species);
    int GetTodaysMaxAnimalStatisticCount(int species) const;

    void IncTimesOnSiteTreatment();
    int GetTotalTimesOnSiteTreatment() const { return totalTimesOnSiteTreatment; }
    int GetTodaysTimesOnSiteTreatment() const { return todaysTimesOnSiteTreatment; }

    void IncTimesTasksFinished();
    int GetTotalTimesTaskFinished() const { return totalTimesTaskFinished; }
    int GetTodaysTimesTaskFinished() const { return todaysTimesTaskFinished; }

private:
    static bool CheckSpecies(int species);
    static bool CheckEventType(int type);
    static bool CheckMiniGame(int type, int species);
    static bool CheckMiniGameType(int type);
    // Adds 1 to a counter and keeps it at the int range's top.
    static void Count(int& counter);
    static int Sum(const int (&counters)[SPECIES_COUNT]);

    int animalsReleased[SPECIES_COUNT];
    int totalAnimalsReleased[SPECIES_COUNT];
    int todaysAnimalsReleased[SPECIES_COUNT];
    int timesEventHandled[EVENT_TYPE_COUNT];
    int totalTimesEventHandled[EVENT_TYPE_COUNT];
    int todaysTimesEventHandled[EVENT_TYPE_COUNT];
    int timesMiniGameFinished[MINI_GAME_TYPE_COUNT][SPECIES_COUNT];
    int totalTimesMiniGameFinished[MINI_GAME_TYPE_COUNT][SPECIES_COUNT];
    int todaysTimesMiniGameFinished[MINI_GAME_TYPE_COUNT][SPECIES_COUNT];
    int timesSelfScouted;
    int totalTimesSelfScouted;
    int todaysTimesSelfScouted;
    int totalAnimalStatisticCount[SPECIES_COUNT];
    int todaysAnimalStatisticCount[SPECIES_COUNT];
    int todaysMaxAnimalStatisticCount[SPECIES_COUNT];
    int totalTimesOnSiteTreatment;
    int todaysTimesOnSiteTreatment;
    int totalTimesTaskFinished;
    int todaysTimesTaskFinished;
};
