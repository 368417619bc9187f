#pragma once
// The profile's draws without repetition: the rangers' greetings, the
// diseases by species and environment, the texture variations by species
// and the species draws. The shufflers keep their decks across new games
// and are not saved.

#include "Game/Animal/Species/Animal.h"
#include "Game/Character/DialogSystem.h"
#include "Game/GameData/DiseaseManager.h"
#include "Game/Util/NumberShuffler.h"

class SaveGame;

class ShuffleData {
public:
    enum SpeciesShuffler {
        SPECIES_SHUFFLER_LAND_RANGER = 0,
        SPECIES_SHUFFLER_RANGER = 1,
        SPECIES_SHUFFLER_EMERGENCY = 2,
        SPECIES_SHUFFLER_COUNT = 3,
        // No shuffler: a plain weighted draw.
        SPECIES_SHUFFLER_NONE = 4,
    };
    static constexpr int RANGER_COUNT = 2;
    static constexpr int RANGER_GREETINGS = 4;

    ShuffleData();
    virtual ~ShuffleData();

    // The land ranger's deck, then the water ranger's; another character
    // gets the first with a warning.
    NumberShuffler& GetRangerDialogShuffler(Character character);
    // Arguments out of range get the first deck with a warning.
    NumberShuffler& GetSpeciesDiseaseShuffler(Animal::Species species, DiseaseManager::DiseaseEnvironment environment);
    NumberShuffler& GetSpeciesTextureVariationShuffler(Animal::Species species);
    NumberShuffler& GetSpeciesShuffler(SpeciesShuffler shuffler);

    // The decks carry over: these change and save nothing.
    void Reset() {}
    void Update(float) {}
    void ProcessLoadSave(SaveGame&) {}

private:
    NumberShuffler rangerDialogShufflers[RANGER_COUNT];
    NumberShuffler speciesDiseaseShufflers[Animal::SPECIES_COUNT][DiseaseManager::DISEASE_ENVIRONMENT_COUNT];
    NumberShuffler speciesTextureVariationShufflers[Animal::SPECIES_COUNT];
    NumberShuffler speciesShufflers[SPECIES_SHUFFLER_COUNT];
};
