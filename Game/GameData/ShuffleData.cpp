/*
 * Holds the shufflers for ranger greetings, for species diseases per environment, for species
 * texture variations and for species lists, and hands them out by reference. Each getter checks
 * its index with InRange. On a bad index it warns and returns the first shuffler of the same table
 * instead of reading outside the arrays.
 */
#include "Game/GameData/ShuffleData.h"

#include "Library/Debug/Debug.h"

namespace {

bool InRange(int value, int count, const char* what) {
    if (value >= 0 && value < count) {
        return true;
    }
    Warning("ShuffleData: %s %d out of range", what, value);
    return false;
}

}  // namespace

ShuffleData::ShuffleData() {
    // Only the ranger and texture shufflers get a maximum here; the disease and species shufflers
    // keep what their default construction gives.
    for (NumberShuffler& shuffler : rangerDialogShufflers) {
        shuffler.SetMaxValue(RANGER_GREETINGS, false);
    }
    for (NumberShuffler& shuffler : speciesTextureVariationShufflers) {
        shuffler.SetMaxValue(Animal::TEXTURE_COUNT, false);
    }
}

ShuffleData::~ShuffleData() = default;

NumberShuffler& ShuffleData::GetRangerDialogShuffler(Character character) {
    // Rangers are counted from CHARACTER_LAND_RANGER, so that character maps to slot 0.
    const int index = character - CHARACTER_LAND_RANGER;
    return rangerDialogShufflers[InRange(index, RANGER_COUNT, "ranger") ? index : 0];
}

NumberShuffler& ShuffleData::GetSpeciesDiseaseShuffler(Animal::Species species,
                                                       DiseaseManager::DiseaseEnvironment environment) {
    // With &&, an out-of-range species skips the environment check and its warning, so at most one
    // warning is given.
    const bool valid = InRange(species, Animal::SPECIES_COUNT, "species") &&
                       InRange(environment, DiseaseManager::DISEASE_ENVIRONMENT_COUNT, "environment");
    return valid ? speciesDiseaseShufflers[species][environment] : speciesDiseaseShufflers[0][0];
}

NumberShuffler& ShuffleData::GetSpeciesTextureVariationShuffler(Animal::Species species) {
    return speciesTextureVariationShufflers[InRange(species, Animal::SPECIES_COUNT, "species") ? species : 0];
}

NumberShuffler& ShuffleData::GetSpeciesShuffler(SpeciesShuffler shuffler) {
    return speciesShufflers[InRange(shuffler, SPECIES_SHUFFLER_COUNT, "species shuffler") ? shuffler : 0];
}
