/*
 * Counts play events per species, event type and mini-game type in parallel since-reset, total and
 * today arrays. Each Inc method checks its indices once and then bumps every view it keeps through
 * Count, which stops at INT_MAX. Getters return 0 for a bad index, and the all-species getters add
 * up a row through Sum. The constructor and Reset clear everything, ResetDailyStatistics clears
 * only today's views, and ProcessLoadSave carries the other two views.
 */
#include "Game/GameData/Statistics.h"

#include <climits>
#include <cstring>

#include "Game/SaveGame/SaveGame.h"
#include "Library/Debug/Debug.h"

// The arrays and scalars have no initializers, so Reset here gives every counter its first value
// of 0.
Statistics::Statistics() { Reset(); }

Statistics::~Statistics() = default;

void Statistics::Reset() {
    std::memset(animalsReleased, 0, sizeof(animalsReleased));
    std::memset(totalAnimalsReleased, 0, sizeof(totalAnimalsReleased));
    std::memset(timesEventHandled, 0, sizeof(timesEventHandled));
    std::memset(totalTimesEventHandled, 0, sizeof(totalTimesEventHandled));
    std::memset(timesMiniGameFinished, 0, sizeof(timesMiniGameFinished));
    std::memset(totalTimesMiniGameFinished, 0, sizeof(totalTimesMiniGameFinished));
    timesSelfScouted = 0;
    totalTimesSelfScouted = 0;
    std::memset(totalAnimalStatisticCount, 0, sizeof(totalAnimalStatisticCount));
    totalTimesOnSiteTreatment = 0;
    totalTimesTaskFinished = 0;
    ResetDailyStatistics();
}

void Statistics::ResetDailyStatistics() {
    std::memset(todaysAnimalsReleased, 0, sizeof(todaysAnimalsReleased));
    std::memset(todaysTimesEventHandled, 0, sizeof(todaysTimesEventHandled));
    std::memset(todaysTimesMiniGameFinished, 0, sizeof(todaysTimesMiniGameFinished));
    todaysTimesSelfScouted = 0;
    std::memset(todaysAnimalStatisticCount, 0, sizeof(todaysAnimalStatisticCount));
    std::memset(todaysMaxAnimalStatisticCount, 0, sizeof(todaysMaxAnimalStatisticCount));
    todaysTimesOnSiteTreatment = 0;
    todaysTimesTaskFinished = 0;
}

// One sequence of Update calls serves both reading and writing, so this order is the section's
// layout. For each index the since-reset value comes before the total, and the on-site treatment
// total comes before the self-scouted pair rather than in member order. Adding or moving a field
// shifts everything read after it.
void Statistics::ProcessLoadSave(SaveGame& save) {
    save.BeginSection("Statistics");
    for (int s = 0; s < SPECIES_COUNT; ++s) {
        save.Update(&animalsReleased[s]);
        save.Update(&totalAnimalsReleased[s]);
    }
    for (int e = 0; e < EVENT_TYPE_COUNT; ++e) {
        save.Update(&timesEventHandled[e]);
        save.Update(&totalTimesEventHandled[e]);
    }
    for (int m = 0; m < MINI_GAME_TYPE_COUNT; ++m) {
        // Mini-game type is the outer loop and species the inner one, so type 0 writes its seven
        // species pairs before type 1 starts.
        for (int s = 0; s < SPECIES_COUNT; ++s) {
            save.Update(&timesMiniGameFinished[m][s]);
            save.Update(&totalTimesMiniGameFinished[m][s]);
        }
    }
    for (int s = 0; s < SPECIES_COUNT; ++s) {
        save.Update(&totalAnimalStatisticCount[s]);
    }
    save.Update(&totalTimesOnSiteTreatment);
    save.Update(&timesSelfScouted);
    save.Update(&totalTimesSelfScouted);
    save.Update(&totalTimesTaskFinished);
    save.EndSection();
}

// Static, so the const getters can call it. Negative values and values from SPECIES_COUNT up both
// fail: species 7 warns and returns false.
bool Statistics::CheckSpecies(int species) {
    if (species >= 0 && species < SPECIES_COUNT) {
        return true;
    }
    Warning("Statistics: species %d out of range", species);
    return false;
}

bool Statistics::CheckEventType(int type) {
    if (type >= 0 && type < EVENT_TYPE_COUNT) {
        return true;
    }
    Warning("Statistics: event type %d out of range", type);
    return false;
}

bool Statistics::CheckMiniGameType(int type) {
    if (type >= 0 && type < MINI_GAME_TYPE_COUNT) {
        return true;
    }
    Warning("Statistics: mini-game type %d out of range", type);
    return false;
}

// The && stops at a bad type, so a call with both indices wrong warns only once, about the type.
bool Statistics::CheckMiniGame(int type, int species) { return CheckMiniGameType(type) && CheckSpecies(species); }

// A counter at INT_MAX stays there instead of wrapping to INT_MIN, and each of the three views
// saturates on its own.
void Statistics::Count(int& counter) {
    if (counter < INT_MAX) {
        ++counter;
    }
}

// Seven ints can exceed the int range together. Two species at INT_MAX and the rest at 0 sum to
// 4294967294 in the long long, which is returned as INT_MAX.
int Statistics::Sum(const int (&counters)[SPECIES_COUNT]) {
    long long sum = 0;
    for (int counter : counters) {
        sum += counter;
    }
    // Counters read from a profile may be anything: the sum stays in the int range.
    return static_cast<int>(sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : sum));
}

// One index check covers all three views.
void Statistics::IncAnimalsReleased(int species) {
    if (CheckSpecies(species)) {
        Count(animalsReleased[species]);
        Count(totalAnimalsReleased[species]);
        Count(todaysAnimalsReleased[species]);
    }
}

// Only the since-reset view goes back to 0. Total and today keep counting, so the since-reset
// value can restart while the totals keep the history.
void Statistics::ResetAnimalsReleased(int species) {
    if (CheckSpecies(species)) {
        animalsReleased[species] = 0;
    }
}

void Statistics::ResetAnimalsReleasedAllSpecies() { std::memset(animalsReleased, 0, sizeof(animalsReleased)); }

// A bad index warns and reads as 0, the same value as a species with no releases.
int Statistics::GetAnimalsReleased(int species) const { return CheckSpecies(species) ? animalsReleased[species] : 0; }

int Statistics::GetTotalAnimalsReleased(int species) const {
    return CheckSpecies(species) ? totalAnimalsReleased[species] : 0;
}

int Statistics::GetTodaysAnimalsReleased(int species) const {
    return CheckSpecies(species) ? todaysAnimalsReleased[species] : 0;
}

int Statistics::GetAnimalsReleasedAllSpecies() const { return Sum(animalsReleased); }
int Statistics::GetTotalAnimalsReleasedAllSpecies() const { return Sum(totalAnimalsReleased); }
int Statistics::GetTodaysAnimalsReleasedAllSpecies() const { return Sum(todaysAnimalsReleased); }

void Statistics::IncTimesEventHandled(int type) {
    if (CheckEventType(type)) {
        Count(timesEventHandled[type]);
        Count(totalTimesEventHandled[type]);
        Count(todaysTimesEventHandled[type]);
    }
}

void Statistics::ResetTimesEventHandled(int type) {
    if (CheckEventType(type)) {
        timesEventHandled[type] = 0;
    }
}

int Statistics::GetTimesEventHandled(int type) const { return CheckEventType(type) ? timesEventHandled[type] : 0; }

int Statistics::GetTotalTimesEventHandled(int type) const {
    return CheckEventType(type) ? totalTimesEventHandled[type] : 0;
}

int Statistics::GetTodaysTimesEventHandled(int type) const {
    return CheckEventType(type) ? todaysTimesEventHandled[type] : 0;
}

void Statistics::IncTimesMiniGameFinished(int type, int species) {
    if (CheckMiniGame(type, species)) {
        Count(timesMiniGameFinished[type][species]);
        Count(totalTimesMiniGameFinished[type][species]);
        Count(todaysTimesMiniGameFinished[type][species]);
    }
}

void Statistics::ResetTimesMiniGameFinished(int type, int species) {
    if (CheckMiniGame(type, species)) {
        timesMiniGameFinished[type][species] = 0;
    }
}

// timesMiniGameFinished[type] is one row of SPECIES_COUNT ints, so memset clears that type for
// every species and leaves the other types alone.
void Statistics::ResetTimesMiniGameFinishedAllSpecies(int type) {
    if (CheckMiniGameType(type)) {
        std::memset(timesMiniGameFinished[type], 0, sizeof(timesMiniGameFinished[type]));
    }
}

int Statistics::GetTimesMiniGameFinished(int type, int species) const {
    return CheckMiniGame(type, species) ? timesMiniGameFinished[type][species] : 0;
}

int Statistics::GetTotalTimesMiniGameFinished(int type, int species) const {
    return CheckMiniGame(type, species) ? totalTimesMiniGameFinished[type][species] : 0;
}

int Statistics::GetTodaysTimesMiniGameFinished(int type, int species) const {
    return CheckMiniGame(type, species) ? todaysTimesMiniGameFinished[type][species] : 0;
}

// An out-of-range type gives 0; otherwise Sum adds the row's species counts and clamps the result.
int Statistics::GetTimesMiniGameFinishedAllSpecies(int type) const {
    return CheckMiniGameType(type) ? Sum(timesMiniGameFinished[type]) : 0;
}

int Statistics::GetTotalTimesMiniGameFinishedAllSpecies(int type) const {
    return CheckMiniGameType(type) ? Sum(totalTimesMiniGameFinished[type]) : 0;
}

int Statistics::GetTodaysTimesMiniGameFinishedAllSpecies(int type) const {
    return CheckMiniGameType(type) ? Sum(todaysTimesMiniGameFinished[type]) : 0;
}

void Statistics::IncTimesSelfScouted() {
    Count(timesSelfScouted);
    Count(totalTimesSelfScouted);
    Count(todaysTimesSelfScouted);
}

// From zero, the fifth valid call returns 5. This counter has no since-reset view, and once the
// total reaches INT_MAX the returned value stays INT_MAX.
int Statistics::IncAnimalStatisticCount(int species) {
    if (!CheckSpecies(species)) {
        return -1;
    }
    Count(totalAnimalStatisticCount[species]);
    Count(todaysAnimalStatisticCount[species]);
    return totalAnimalStatisticCount[species];
}

int Statistics::GetTotalAnimalStatisticCount(int species) const {
    return CheckSpecies(species) ? totalAnimalStatisticCount[species] : 0;
}

int Statistics::GetTodaysAnimalStatisticCount(int species) const {
    return CheckSpecies(species) ? todaysAnimalStatisticCount[species] : 0;
}

// Only a today counter exists for this value, so both Reset and ResetDailyStatistics clear it and
// the profile never stores it.
void Statistics::IncMaxAnimalStatisticCount(int species) {
    if (CheckSpecies(species)) {
        Count(todaysMaxAnimalStatisticCount[species]);
    }
}

int Statistics::GetTodaysMaxAnimalStatisticCount(int species) const {
    return CheckSpecies(species) ? todaysMaxAnimalStatisticCount[species] : 0;
}

// This count and the tasks count below have only total and today views; the total is saved and
// today's is not.
void Statistics::IncTimesOnSiteTreatment() {
    Count(totalTimesOnSiteTreatment);
    Count(todaysTimesOnSiteTreatment);
}

void Statistics::IncTimesTasksFinished() {
    Count(totalTimesTaskFinished);
    Count(todaysTimesTaskFinished);
}
