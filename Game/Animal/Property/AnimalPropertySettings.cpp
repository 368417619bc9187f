/*
 * Holds the care-value tuning, with its defaults set in the constructor, and reads or writes it
 * through a Serializer in nested sections whose per-type keys are built from the type names. After
 * a read, Repair corrects the interval, the step and the scale so that the catch-up loops end and
 * rounding never divides by zero. GetDecreaseIntervalSeconds turns an interval stored as a
 * GameTime into seconds for those loops.
 */
#include "Game/Animal/Property/AnimalPropertySettings.h"

#include "Library/Base/String.h"

namespace {

constexpr float DEFAULT_STEP = 0.5f;
constexpr float DEFAULT_INTERVAL_SECONDS = 3600.0f;

// "'Food' Day Decrease" and the like.
String TypeKey(int type, const char* what) {
    String key;
    // Type 1 with "Day Decrease" gives "'Food' Day Decrease".
    key.Format("'%s' %s", AnimalProperty::TYPES_NAMES[type], what);
    return key;
}

}  // namespace

AnimalPropertySettings::AnimalPropertySettings()
    : minimum(1.0f),
      maximum(5.0f),
      step(DEFAULT_STEP),
      emergencyThresholdCount(2),
      emergencyThreshold(1.0f),
      dieThresholdCount(4),
      dieThreshold(1.0f),
      releaseMinimum(1.0f),
      releaseMaximum(10.0f) {
    for (int i = 0; i < AnimalProperty::TYPE_COUNT; ++i) {
        minInitial[i] = 2.0f;
        maxInitial[i] = 3.0f;
        minDecrease[i] = 0.5f;
        maxDecrease[i] = 1.0f;
        // One hour, stored as a GameTime of 3600 seconds.
        decreaseInterval[i] = GameTime(DEFAULT_INTERVAL_SECONDS);
        dayDecrease[i] = 2.0f;
        releaseFactor[i] = 1.0f;
    }
}

AnimalPropertySettings::~AnimalPropertySettings() = default;

double AnimalPropertySettings::GetDecreaseIntervalSeconds(AnimalProperty::Type type) const {
    const GameTime& interval = decreaseInterval[type];
    // Summed in double so that many days add no float rounding: one day and 1800 seconds gives
    // DAY_TIME + 1800.
    return static_cast<double>(interval.GetDay()) * GameTime::DAY_TIME + interval.GetRawTime();
}

void AnimalPropertySettings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Settings", name);

    serializer->Section("Properties", name);
    serializer->Update("Minimum", &minimum);
    serializer->Update("Maximum", &maximum);
    serializer->Update("Step", &step);
    for (int i = 0; i < AnimalProperty::TYPE_COUNT; ++i) {
        serializer->Update(TypeKey(i, "Min Initial"), &minInitial[i]);
        serializer->Update(TypeKey(i, "Max Initial"), &maxInitial[i]);
        serializer->Update(TypeKey(i, "Min Decrease"), &minDecrease[i]);
        serializer->Update(TypeKey(i, "Max Decrease"), &maxDecrease[i]);
        serializer->Hint("popup", nullptr);
        serializer->Update(TypeKey(i, "Decrease Interval"), &decreaseInterval[i]);
        serializer->Update(TypeKey(i, "Day Decrease"), &dayDecrease[i]);
    }
    serializer->SectionEnd();

    serializer->Section("State", name);
    serializer->Update("Emergency Threshold Count", &emergencyThresholdCount);
    serializer->Update("Emergency Threshold ", &emergencyThreshold);
    serializer->Update("Die Threshold Count", &dieThresholdCount);
    serializer->Update("Die Threshold", &dieThreshold);
    serializer->SectionEnd();

    serializer->Section("Release", name);
    serializer->Update("Release Minimum", &releaseMinimum);
    serializer->Update("Release Maximum", &releaseMaximum);
    for (int i = 0; i < AnimalProperty::TYPE_COUNT; ++i) {
        serializer->Update(TypeKey(i, "Release Factor"), &releaseFactor[i]);
    }
    serializer->SectionEnd();

    // Closes the outer "Settings" section; each Section call above is paired with one SectionEnd.
    serializer->SectionEnd();
    // Only a read is repaired; a write stores the values as they stand.
    if (serializer->IsReading()) {
        Repair();
    }
}

void AnimalPropertySettings::Repair() {
    // The hourly catch-up steps by the interval and Round divides by the
    // step: neither may be zero, negative or not a number.
    for (int i = 0; i < AnimalProperty::TYPE_COUNT; ++i) {
        // The negated test also catches NaN: an interval of 0.5 s, or one that is not a number,
        // becomes 3600 s.
        if (!(GetDecreaseIntervalSeconds(static_cast<AnimalProperty::Type>(i)) >= 1.0)) {
            decreaseInterval[i] = GameTime(DEFAULT_INTERVAL_SECONDS);
        }
    }
    // As above, a NaN step fails the test and is replaced.
    if (!(step > 0.0f)) {
        step = DEFAULT_STEP;
    }
    // A minimum of 6 with a maximum of 5 raises the maximum to 6, leaving a scale of one value.
    if (minimum > maximum) {
        maximum = minimum;
    }
}
