#pragma once
// The game's progress through its goals: the current goal weights the
// species of new animals, limits the share of each species' diseases that
// may occur and sets the share of found animals that need cleaning. Without
// goals every species weighs 1 and both shares are whole.

#include "Game/Animal/Species/Animal.h"

class GoalManager {
public:
    GoalManager();
    virtual ~GoalManager();
    GoalManager(const GoalManager&) = delete;
    GoalManager& operator=(const GoalManager&) = delete;

    // The current goal's weight of the species (1 when it names none).
    int GetSpeciesWeight(Animal::Species species) const;
    // The current goal's share of each species' diseases (a fraction).
    float GetDiseaseAvailabilityPercentage() const;
    // The current goal's share of found animals that need cleaning.
    float GetCleanAnimalPercentage() const;
};
