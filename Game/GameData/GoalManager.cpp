#include "Game/GameData/GoalManager.h"

namespace {

// What a goal that names no weights or shares gives.
constexpr int DEFAULT_SPECIES_WEIGHT = 1;
constexpr float DEFAULT_PERCENTAGE = 1.0f;

}  // namespace

GoalManager::GoalManager() = default;

GoalManager::~GoalManager() = default;

int GoalManager::GetSpeciesWeight(Animal::Species) const { return DEFAULT_SPECIES_WEIGHT; }

float GoalManager::GetDiseaseAvailabilityPercentage() const { return DEFAULT_PERCENTAGE; }

float GoalManager::GetCleanAnimalPercentage() const { return DEFAULT_PERCENTAGE; }
