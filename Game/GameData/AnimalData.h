#pragma once
// The profile's rescued animals between scenes: 32 slots addressed by
// handle (the slot's index, -1 for none) and the shared cleanliness of the
// three shelters. An animal takes a slot when it is found, becomes a scene
// element whenever a scene shows it (Create), moves between scenes with
// SetScene and leaves with Remove.
//
// Every accessor checks its handle: one outside 0..31 or naming a free slot
// answers the default value with a warning.

#include <cstdint>

#include "Game/Animal/Property/AnimalPropertyGroup.h"
#include "Game/Animal/Species/Animal.h"
#include "Game/BaseSceneStates/BaseIslandSceneState.h"
#include "Game/BaseSceneStates/BaseShelterSceneState.h"
#include "Game/GameData/DiseaseManager.h"
#include "Game/GameData/Scene.h"
#include "Game/GameData/ShuffleData.h"

class AnimalSpeciesFlags;
class NumberShuffler;
class SaveGame;
class String;

class AnimalData {
public:
    static constexpr int MAX_ANIMALS = 32;
    static constexpr int SHELTER_LEVELS = 2;
    // Name texts of species s: FIRST_NAME_TEXT_ID + NAME_TEXT_ID_STEP × s onward.
    static constexpr int FIRST_NAME_TEXT_ID = 40100;
    static constexpr int NAME_TEXT_ID_STEP = 100;
    static constexpr float ORCA_SCALE = 0.3f;

    // How many animals of a species each shelter holds at each level; fixed.
    class Settings {
    public:
        Settings();
        virtual ~Settings();
        int maximumAnimals[BaseShelterSceneState::TYPE_COUNT][SHELTER_LEVELS][Animal::SPECIES_COUNT];
    };

    // The shelter of each species (TYPE_INVALID for orca and polar bear cub).
    static const BaseShelterSceneState::Type SPECIES_SHELTER_TYPES[Animal::SPECIES_COUNT];
    // Which species each coast scene handles.
    static const bool SPECIES_ISLAND_TYPES[BaseIslandSceneState::TYPE_COUNT][Animal::SPECIES_COUNT];

    AnimalData();
    virtual ~AnimalData();
    AnimalData(const AnimalData&) = delete;
    AnimalData& operator=(const AnimalData&) = delete;

    // The lowest free slot, -1 when all are used.
    int GetAvailableHandle() const;
    // Fills the lowest free slot with a new animal of the species: -1 with a
    // warning, writing nothing, when every slot is used or the species is
    // out of range.
    int Add(Animal::Species species, DiseaseManager::DiseaseEnvironment environment);
    // Draws a species among the allowed ones, weighted by the current goal,
    // then adds it; -1 with a warning when the allowed species weigh nothing.
    int Add(const AnimalSpeciesFlags& flags, ShuffleData::SpeciesShuffler shuffler,
            DiseaseManager::DiseaseEnvironment environment);
    // Frees the slot and clears the handle.
    void Remove(int& handle);
    int GetCount() const;
    // False for a handle out of range too (no warning: a plain question).
    bool Exists(int handle) const;
    // The animal's localized name.
    String GetName(int handle) const;
    Animal::Species GetSpecies(int handle) const;
    Animal::TextureVariation GetTextureVariation(int handle) const;
    DiseaseManager::Disease GetDisease(int handle) const;
    int GetNameTextId(int handle) const;
    float GetScale(int handle) const;
    Scene::Id GetScene(int handle) const;
    void SetTextureVariation(int handle, Animal::TextureVariation texture);
    void SetScale(int handle, float scale);
    AnimalPropertyGroup* GetPropertyGroup(int handle) const;
    // Moves the animal; refused (false, nothing changes) when the target is
    // a shelter not built or full for the species.
    bool SetScene(int handle, Scene::Id scene);
    // A new scene element of the slot's species, linked to the slot's care
    // values; the caller owns it. Null for a handle not in use.
    Animal* Create(int handle);
    // Of the shelter animals in the state, the one with the lowest mean care
    // value (the lower handle of equal means); -1 when none.
    int GetShelterAnimalInState(AnimalPropertyGroup::State state) const;

    static BaseShelterSceneState::Type GetShelterType(Animal::Species species);
    static bool IsIslandTypeHandled(BaseIslandSceneState::Type type, Animal::Species species);

    // A name text of the species that exists and that no other animal of
    // the species carries, drawn evenly; 0 with a warning when none is left.
    int GetRandomNameTextId(int handle, Animal::Species species) const;
    // The species that holds the shuffler's next ticket, each species
    // holding as many of the goal's tickets as its weight.
    Animal::Species GetRandomSpecies(NumberShuffler& shuffler) const;
    // The first species allowed by the mask whose running sum of weights
    // exceeds the ticket; SPECIES_INVALID when none does.
    static Animal::Species GetSpeciesOfTicket(const int weights[Animal::SPECIES_COUNT], uint8_t allowed, int ticket);
    // The species draw over these weights (a negative weight counts as 0):
    // without a shuffler a plain weighted draw among the allowed species;
    // with one, its tickets over all species, skipping those not allowed
    // (two decks' worth at most, then the plain draw). SPECIES_INVALID with
    // a warning when the allowed species weigh nothing.
    static Animal::Species DrawSpecies(const int weights[Animal::SPECIES_COUNT], const AnimalSpeciesFlags& flags,
                                       ShuffleData::SpeciesShuffler id, NumberShuffler* shuffler);

    // New game: the shelters' cleanliness and every slot start afresh.
    void Reset();
    // The shelters' cleanliness, then each used slot's care values.
    void Update(float seconds);
    // Section "Animal Data". A slot read in use with a species, variation,
    // disease, scene or scale outside its range fails the read and keeps
    // the slot as it was.
    void ProcessLoadSave(SaveGame& save);

private:
    struct InternalShelter {
        InternalShelter();
        AnimalProperty cleanliness;
    };
    struct InternalAnimal {
        void Reset();
        bool exists = false;
        Animal::Species species = Animal::SPECIES_INVALID;
        Animal::TextureVariation texture = Animal::TEXTURE_INVALID;
        DiseaseManager::Disease disease = DiseaseManager::DISEASE_INVALID;
        int nameTextId = 0;
        float scale = 1.0f;
        Scene::Id scene = Scene::ID_NONE;
        AnimalPropertyGroup propertyGroup;
    };

    // The slot of a used handle, else null with a warning naming the caller.
    const InternalAnimal* Find(int handle, const char* what) const;
    InternalAnimal* Find(int handle, const char* what);
    // The goal's weights, a negative weight counting as 0.
    static void GetWeights(int weights[Animal::SPECIES_COUNT]);
    // The shelter's cleanliness for a shelter scene, the animal's own otherwise.
    void LinkCleanliness(InternalAnimal& animal);
    void ProcessSlot(SaveGame& save, InternalAnimal& animal);

    Settings* settings;
    InternalShelter* shelters;
    InternalAnimal* animals;
};
