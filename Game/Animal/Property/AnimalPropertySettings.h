#pragma once
// The tuning of the animals' care values: their scale, how they start, how
// fast they fall with the hours and the days, the thresholds of the
// animal's state and the release values. The member "Animal Properties
// Settings" of the cast "global".

#include "Game/Animal/Property/AnimalProperty.h"
#include "Game/GameData/GameTime.h"
#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"

class AnimalPropertySettings : public Singleton<AnimalPropertySettings>, public Object {
public:
    AnimalPropertySettings();
    ~AnimalPropertySettings() override;

    // Section "Settings" with "Properties", "State" and "Release". After
    // reading, the values the catch-up loops and the rounding depend on are
    // repaired: a decrease interval below one second becomes one hour, a
    // step not above 0 becomes 0.5, a minimum above the maximum raises the
    // maximum to it.
    void Serialize(Serializer* serializer, const char* name) override;

    // A decrease interval as seconds (days included).
    double GetDecreaseIntervalSeconds(AnimalProperty::Type type) const;

    float minimum;
    float maximum;
    float step;
    float minInitial[AnimalProperty::TYPE_COUNT];
    float maxInitial[AnimalProperty::TYPE_COUNT];
    float minDecrease[AnimalProperty::TYPE_COUNT];
    float maxDecrease[AnimalProperty::TYPE_COUNT];
    GameTime decreaseInterval[AnimalProperty::TYPE_COUNT];
    float dayDecrease[AnimalProperty::TYPE_COUNT];
    int emergencyThresholdCount;
    float emergencyThreshold;
    int dieThresholdCount;
    float dieThreshold;
    float releaseMinimum;
    float releaseMaximum;
    float releaseFactor[AnimalProperty::TYPE_COUNT];

private:
    void Repair();
};
