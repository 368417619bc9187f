#pragma once
// The four care values of one animal, indexed by type, with the animal's
// state and its release value. A value may be shared: the animals of one
// shelter point to the shelter's cleanliness without owning it, and a group
// never updates or deletes a value it does not own.

#include "Game/Animal/Property/AnimalProperty.h"

class AnimalPropertyGroup {
public:
    enum State {
        STATE_GOOD_SHAPE = 0,
        STATE_BAD_SHAPE = 1,
        STATE_DYING = 2,
        STATE_COUNT = 3,
    };

    // Four new values of its own, each with a random start.
    AnimalPropertyGroup();
    ~AnimalPropertyGroup();
    AnimalPropertyGroup(const AnimalPropertyGroup&) = delete;
    AnimalPropertyGroup& operator=(const AnimalPropertyGroup&) = delete;

    // Resets the owned values, evaluates the state and clears the release value.
    void Reset();
    // Catches the owned values up, evaluates the state and holds the release
    // value to its range.
    void Update(float seconds);

    AnimalProperty* Get(AnimalProperty::Type type) const { return properties[type]; }
    bool Owns(AnimalProperty::Type type) const { return ownsProperty[type]; }
    // Links a value the group does not own, deleting an owned one first.
    void Set(AnimalProperty::Type type, AnimalProperty* property);
    // A new value of its own for a linked type; an owned one stays.
    void Own(AnimalProperty::Type type);

    float GetMean() const;
    float GetRoundedMean() const { return AnimalProperty::Round(GetMean()); }
    // Fills the value of `type` and answers the release value this would
    // give, without storing it.
    float FillAndGetDelayedReleaseValue(AnimalProperty::Type type);
    void UpdateState();

    State state;
    bool stateChanged;  // the last evaluation changed the state
    float releaseValue;

private:
    AnimalProperty* properties[AnimalProperty::TYPE_COUNT];
    bool ownsProperty[AnimalProperty::TYPE_COUNT];
};
