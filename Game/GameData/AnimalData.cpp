/*
 * Keeps a fixed table of MAX_ANIMALS animal slots, where a handle is a slot index, plus one
 * cleanliness property per shelter and the shelters' capacities. Add draws a species from the goal
 * weights, either through a shuffle deck or at random, then fills the slot with a texture
 * variation, maybe a disease, and a name no other animal of that species uses. SetScene keeps the
 * shelter capacity and links the slot's cleanliness to the shelter's shared one. Create builds the
 * live Animal from a slot, and that animal points at the slot's property group. Shelters must
 * outlive the slots, and on load they are read before the slots.
 */
#include "Game/GameData/AnimalData.h"

#include <algorithm>
#include <cmath>

#include "Game/Animal/Species/AnimalSpecies.h"
#include "Game/Animal/Species/AnimalSpeciesFlags.h"
#include "Game/GameData/GameData.h"
#include "Game/SaveGame/SaveGame.h"
#include "Library/Base/String.h"
#include "Library/Debug/Debug.h"
#include "Library/Math/Random.h"
#include "Library/Text/TextManager.h"

// Indexed by species and read by GetShelterType; a TYPE_INVALID species has no shelter.
const BaseShelterSceneState::Type AnimalData::SPECIES_SHELTER_TYPES[Animal::SPECIES_COUNT] = {
    BaseShelterSceneState::TYPE_DOLPHINS,  // dolphin
    BaseShelterSceneState::TYPE_INVALID,   // orca
    BaseShelterSceneState::TYPE_PENGUINS,  // penguin
    BaseShelterSceneState::TYPE_INVALID,   // polar bear cub
    BaseShelterSceneState::TYPE_PUFFINS,   // puffin
    BaseShelterSceneState::TYPE_PUFFINS,   // seagull
    BaseShelterSceneState::TYPE_PENGUINS,  // seal
};

// Dolphin, orca, penguin, polar bear cub, puffin, seagull, seal.
const bool AnimalData::SPECIES_ISLAND_TYPES[BaseIslandSceneState::TYPE_COUNT][Animal::SPECIES_COUNT] = {
    {true, false, true, false, true, true, true},      // beach
    {false, false, false, false, false, false, true},  // island 1: seals
    {false, false, true, false, false, false, false},  // island 2: penguins
};

// Capacity per shelter type, level index and species; every entry not set here stays 0, so
// SetScene refuses that species in that shelter. At level index 1 the room is 2: two penguins, two
// seals and three dolphins.
AnimalData::Settings::Settings() : maximumAnimals{} {
    using Shelter = BaseShelterSceneState;
    for (int level = 0; level < SHELTER_LEVELS; ++level) {
        const int room = level + 1;
        maximumAnimals[Shelter::TYPE_DOLPHINS][level][Animal::SPECIES_DOLPHIN] = room + 1;
        maximumAnimals[Shelter::TYPE_PENGUINS][level][Animal::SPECIES_PENGUIN] = room;
        maximumAnimals[Shelter::TYPE_PENGUINS][level][Animal::SPECIES_SEAL] = room;
        maximumAnimals[Shelter::TYPE_PUFFINS][level][Animal::SPECIES_PUFFIN] = room;
        maximumAnimals[Shelter::TYPE_PUFFINS][level][Animal::SPECIES_SEAGULL] = room;
    }
}

AnimalData::Settings::~Settings() = default;

AnimalData::InternalShelter::InternalShelter() : cleanliness(AnimalProperty::TYPE_CLEANLINESS) {}

// Own detaches the cleanliness from any shelter, as LinkCleanliness does for non-shelter scenes,
// before the group's values are reset.
void AnimalData::InternalAnimal::Reset() {
    exists = false;
    species = Animal::SPECIES_INVALID;
    texture = Animal::TEXTURE_INVALID;
    disease = DiseaseManager::DISEASE_INVALID;
    nameTextId = 0;
    scale = 1.0f;
    scene = Scene::ID_NONE;
    propertyGroup.Own(AnimalProperty::TYPE_CLEANLINESS);
    propertyGroup.Reset();
}

AnimalData::AnimalData()
    : settings(new Settings),
      shelters(new InternalShelter[BaseShelterSceneState::TYPE_COUNT]),
      animals(new InternalAnimal[MAX_ANIMALS]) {}

AnimalData::~AnimalData() {
    // The slots link the shelters' cleanliness: they go first.
    delete[] animals;
    delete[] shelters;
    delete settings;
}

// A handle must be in range and point at a used slot; otherwise the warning names the caller
// through what. The non-const overload shares this check.
const AnimalData::InternalAnimal* AnimalData::Find(int handle, const char* what) const {
    if (handle >= 0 && handle < MAX_ANIMALS && animals[handle].exists) {
        return &animals[handle];
    }
    Warning("AnimalData::%s: no animal with handle %d", what, handle);
    return nullptr;
}

AnimalData::InternalAnimal* AnimalData::Find(int handle, const char* what) {
    return const_cast<InternalAnimal*>(static_cast<const AnimalData*>(this)->Find(handle, what));
}

// Lowest free index, or -1 when every slot is used.
int AnimalData::GetAvailableHandle() const {
    for (int i = 0; i < MAX_ANIMALS; ++i) {
        if (!animals[i].exists) {
            return i;
        }
    }
    return -1;
}

// Returns the new handle, or -1 for a species out of range or a full table.
int AnimalData::Add(Animal::Species species, DiseaseManager::DiseaseEnvironment environment) {
    if (species < 0 || species >= Animal::SPECIES_COUNT) {
        Warning("AnimalData::Add: no species %d", static_cast<int>(species));
        return -1;
    }
    const int handle = GetAvailableHandle();
    if (handle == -1) {
        Warning("AnimalData::Add: all %d animal slots are used; no %s added", MAX_ANIMALS, Animal::GetName(species));
        return -1;
    }
    GameData* data = GameData::Instance();
    ShuffleData& shuffles = data->GetShuffleData();
    InternalAnimal& animal = animals[handle];
    animal.exists = true;
    animal.species = species;
    animal.texture =
        static_cast<Animal::TextureVariation>(shuffles.GetSpeciesTextureVariationShuffler(species).GetValue());
    // DISEASE_ENVIRONMENT_NONE gives a healthy animal; otherwise the disease comes from the
    // species' shuffler for that environment and the goal's availability percentage.
    if (environment != DiseaseManager::DISEASE_ENVIRONMENT_NONE) {
        animal.disease = data->GetDiseaseManager().GetRandomDisease(
            species, environment, shuffles.GetSpeciesDiseaseShuffler(species, environment),
            data->GetGoalManager().GetDiseaseAvailabilityPercentage());
    } else {
        animal.disease = DiseaseManager::DISEASE_INVALID;
    }
    // The name is chosen after the species is stored; GetRandomNameTextId skips this handle, so
    // stale data in the slot does not block a name.
    animal.nameTextId = GetRandomNameTextId(handle, species);
    animal.scale = 1.0f;
    animal.scene = Scene::ID_NONE;
    animal.propertyGroup.Own(AnimalProperty::TYPE_CLEANLINESS);
    animal.propertyGroup.Reset();
    if (species == Animal::SPECIES_ORCA) {
        animal.scale *= ORCA_SCALE;
    }
    return handle;
}

// Negative goal weights count as 0.
void AnimalData::GetWeights(int weights[Animal::SPECIES_COUNT]) {
    const GoalManager& goals = GameData::Instance()->GetGoalManager();
    for (int s = 0; s < Animal::SPECIES_COUNT; ++s) {
        weights[s] = std::max(0, goals.GetSpeciesWeight(static_cast<Animal::Species>(s)));
    }
}

// Walks the allowed species, with bit s of allowed meaning species s, adding up their weights. It
// returns the first species whose running sum exceeds the ticket. With weights 3, 0, 2 for the
// first three species and ticket 3, the sums run 3, 3, 5, so species 2 is returned. A weight-0
// species is never returned, and a ticket at or past the allowed total gives SPECIES_INVALID.
Animal::Species AnimalData::GetSpeciesOfTicket(const int weights[Animal::SPECIES_COUNT], uint8_t allowed, int ticket) {
    long long sum = 0;
    for (int s = 0; s < Animal::SPECIES_COUNT; ++s) {
        if (allowed & (1u << s)) {
            sum += std::max(0, weights[s]);
            if (ticket < sum) {
                return static_cast<Animal::Species>(s);
            }
        }
    }
    return Animal::SPECIES_INVALID;
}

Animal::Species AnimalData::GetRandomSpecies(NumberShuffler& shuffler) const {
    int weights[Animal::SPECIES_COUNT];
    GetWeights(weights);
    // The deck's range is left as it is; only DrawSpecies sets it.
    return GetSpeciesOfTicket(weights, AnimalSpeciesFlags::ALL.flags, shuffler.GetValue());
}

Animal::Species AnimalData::DrawSpecies(const int weights[Animal::SPECIES_COUNT], const AnimalSpeciesFlags& flags,
                                        ShuffleData::SpeciesShuffler id, NumberShuffler* shuffler) {
    // The total covers all species and is used for the deck; the allowed weight covers only the
    // flagged species and is used for the random fallback.
    long long allowedWeight = 0;
    long long totalWeight = 0;
    for (int s = 0; s < Animal::SPECIES_COUNT; ++s) {
        const int weight = std::max(0, weights[s]);
        totalWeight += weight;
        allowedWeight += flags.IsSet(static_cast<Animal::Species>(s)) ? weight : 0;
    }
    if (allowedWeight <= 0) {
        Warning("AnimalData::Add: the allowed species (flags %u) weigh nothing; no animal drawn",
                static_cast<unsigned>(flags.flags));
        return Animal::SPECIES_INVALID;
    }
    if (shuffler) {
        // The deck holds at most 127 tickets: species beyond them never come
        // up in it, so the weights no longer hold over a deck.
        if (totalWeight > NumberShuffler::MAX_VALUE) {
            Warning("AnimalData::Add: the species weigh %lld, more than the %d tickets of species shuffler %i",
                    totalWeight, NumberShuffler::MAX_VALUE, static_cast<int>(id));
        }
        // Tickets are drawn over all species, so a species that is not allowed is skipped and the
        // deck moves on to its next ticket. Tries are limited to the total weight, and never more
        // than twice the deck size. When every try is skipped, the random draw below decides.
        shuffler->SetMaxValue(static_cast<int>(std::min<long long>(totalWeight, NumberShuffler::MAX_VALUE)), false);
        const long long tries = std::min<long long>(totalWeight, 2 * NumberShuffler::MAX_VALUE);
        for (long long i = 0; i < tries; ++i) {
            const Animal::Species species =
                GetSpeciesOfTicket(weights, AnimalSpeciesFlags::ALL.flags, shuffler->GetValue());
            if (flags.IsSet(species)) {
                return species;
            }
            Warning("A species has been skipped in species shuffler %i\n", static_cast<int>(id));
        }
    }
    // Without a deck, or after the tries, the ticket runs over the allowed weights only, with the
    // flags as the mask.
    const int ticket = Random::Int(0, static_cast<int>(std::min<long long>(allowedWeight, 0x7fffffff)));
    return GetSpeciesOfTicket(weights, flags.flags, ticket);
}

int AnimalData::Add(const AnimalSpeciesFlags& flags, ShuffleData::SpeciesShuffler shuffler,
                    DiseaseManager::DiseaseEnvironment environment) {
    int weights[Animal::SPECIES_COUNT];
    GetWeights(weights);
    // SPECIES_SHUFFLER_NONE means no deck: a plain random draw.
    NumberShuffler* deck = shuffler == ShuffleData::SPECIES_SHUFFLER_NONE
                               ? nullptr
                               : &GameData::Instance()->GetShuffleData().GetSpeciesShuffler(shuffler);
    const Animal::Species species = DrawSpecies(weights, flags, shuffler, deck);
    return species == Animal::SPECIES_INVALID ? -1 : Add(species, environment);
}

// The handle is set to -1 even when it named no animal.
void AnimalData::Remove(int& handle) {
    if (InternalAnimal* animal = Find(handle, "Remove")) {
        animal->Reset();
    }
    handle = -1;
}

int AnimalData::GetCount() const {
    int count = 0;
    for (int i = 0; i < MAX_ANIMALS; ++i) {
        count += animals[i].exists ? 1 : 0;
    }
    return count;
}

bool AnimalData::Exists(int handle) const { return handle >= 0 && handle < MAX_ANIMALS && animals[handle].exists; }

// Each getter returns a neutral default when Find fails, after its warning.
String AnimalData::GetName(int handle) const {
    const InternalAnimal* animal = Find(handle, "GetName");
    return animal ? TextManager::Instance()->GetText(animal->nameTextId, 0) : String();
}

Animal::Species AnimalData::GetSpecies(int handle) const {
    const InternalAnimal* animal = Find(handle, "GetSpecies");
    return animal ? animal->species : Animal::SPECIES_INVALID;
}

Animal::TextureVariation AnimalData::GetTextureVariation(int handle) const {
    const InternalAnimal* animal = Find(handle, "GetTextureVariation");
    return animal ? animal->texture : Animal::TEXTURE_INVALID;
}

DiseaseManager::Disease AnimalData::GetDisease(int handle) const {
    const InternalAnimal* animal = Find(handle, "GetDisease");
    return animal ? animal->disease : DiseaseManager::DISEASE_INVALID;
}

int AnimalData::GetNameTextId(int handle) const {
    const InternalAnimal* animal = Find(handle, "GetNameTextId");
    return animal ? animal->nameTextId : 0;
}

float AnimalData::GetScale(int handle) const {
    const InternalAnimal* animal = Find(handle, "GetScale");
    return animal ? animal->scale : 1.0f;
}

Scene::Id AnimalData::GetScene(int handle) const {
    const InternalAnimal* animal = Find(handle, "GetScene");
    return animal ? animal->scene : Scene::ID_NONE;
}

void AnimalData::SetTextureVariation(int handle, Animal::TextureVariation texture) {
    if (InternalAnimal* animal = Find(handle, "SetTextureVariation")) {
        animal->texture = texture;
    }
}

void AnimalData::SetScale(int handle, float scale) {
    if (InternalAnimal* animal = Find(handle, "SetScale")) {
        animal->scale = scale;
    }
}

AnimalPropertyGroup* AnimalData::GetPropertyGroup(int handle) const {
    const InternalAnimal* animal = Find(handle, "GetPropertyGroup");
    // A mutable group from a const call: the live Animal changes it through this pointer.
    return animal ? const_cast<AnimalPropertyGroup*>(&animal->propertyGroup) : nullptr;
}

// Animals of the same shelter share one cleanliness value; outside a shelter each slot uses its
// own again.
void AnimalData::LinkCleanliness(InternalAnimal& animal) {
    const BaseShelterSceneState::Type shelter = BaseShelterSceneState::GetType(animal.scene);
    if (shelter == BaseShelterSceneState::TYPE_INVALID) {
        animal.propertyGroup.Own(AnimalProperty::TYPE_CLEANLINESS);
    } else {
        animal.propertyGroup.Set(AnimalProperty::TYPE_CLEANLINESS, &shelters[shelter].cleanliness);
    }
}

bool AnimalData::SetScene(int handle, Scene::Id scene) {
    InternalAnimal* animal = Find(handle, "SetScene");
    if (!animal) {
        return false;
    }
    // ID_NONE passes this range check and takes the animal out of every scene.
    if (scene < Scene::ID_NONE || scene >= Scene::ID_COUNT) {
        Warning("AnimalData::SetScene: no scene %d", static_cast<int>(scene));
        return false;
    }
    const BaseShelterSceneState::Type shelter = BaseShelterSceneState::GetType(scene);
    if (shelter != BaseShelterSceneState::TYPE_INVALID) {
        // Counts existing animals of this species already in the target scene, including this
        // animal itself if it is already there. With a penguin shelter at level 2 the room is 2,
        // so a third penguin is refused. Non-shelter scenes have no limit.
        int count = 0;
        for (int i = 0; i < MAX_ANIMALS; ++i) {
            const InternalAnimal& other = animals[i];
            count += other.exists && other.species == animal->species && other.scene == scene ? 1 : 0;
        }
        const int level = GameData::Instance()->GetFacilityLevel(BaseShelterSceneState::GetFacility(shelter));
        // A shelter whose facility level is 0 or less takes no animal. Higher levels are clamped
        // to SHELTER_LEVELS.
        if (level <= 0) {
            return false;
        }
        const int room = settings->maximumAnimals[shelter][std::min(level, SHELTER_LEVELS) - 1][animal->species];
        if (count >= room) {
            return false;
        }
    }
    animal->scene = scene;
    LinkCleanliness(*animal);
    return true;
}

// The Animal is newly allocated and returned; the slot keeps no pointer to it. Its property group
// is the slot's own, so the slot must outlive it.
Animal* AnimalData::Create(int handle) {
    InternalAnimal* slot = Find(handle, "Create");
    if (!slot) {
        return nullptr;
    }
    Animal* animal = nullptr;
    switch (slot->species) {
        case Animal::SPECIES_DOLPHIN:
            animal = new Dolphin;
            break;
        case Animal::SPECIES_ORCA:
            animal = new Orca;
            break;
        case Animal::SPECIES_PENGUIN:
            animal = new Penguin;
            break;
        case Animal::SPECIES_POLAR_BEAR_BABY:
            animal = new PolarBearBaby;
            break;
        case Animal::SPECIES_PUFFIN:
            animal = new Puffin;
            break;
        case Animal::SPECIES_SEAGULL:
            animal = new Seagull;
            break;
        case Animal::SPECIES_SEAL:
            animal = new Seal;
            break;
        default:
            return nullptr;  // a used slot always holds a species
    }
    animal->SetTextureVariation(slot->texture);
    animal->SetDisease(slot->disease);
    animal->SetName(GetName(handle));
    // The scale is applied only when it differs from 1, for example for orcas.
    if (slot->scale != 1.0f) {
        animal->SetScale(slot->scale);
        animal->ApplyScale();
    }
    // Creating outside the current scene only warns; the animal is still built.
    if (slot->scene != GameData::Instance()->GetCurrentScene()) {
        Warning("Creating animal outside its current scene");
    }
    animal->SetPropertyGroup(&slot->propertyGroup);
    animal->SetHandle(handle);
    return animal;
}

// Among used slots in a shelter whose group is in the given state, returns the one with the lowest
// mean; a tie goes to the lowest handle. Returns -1 when none matches.
int AnimalData::GetShelterAnimalInState(AnimalPropertyGroup::State state) const {
    int found = -1;
    float lowest = 0.0f;
    for (int i = 0; i < MAX_ANIMALS; ++i) {
        const InternalAnimal& animal = animals[i];
        if (!animal.exists || animal.propertyGroup.state != state ||
            BaseShelterSceneState::GetType(animal.scene) == BaseShelterSceneState::TYPE_INVALID) {
            continue;
        }
        const float mean = animal.propertyGroup.GetMean();
        if (found == -1 || mean < lowest) {
            found = i;
            lowest = mean;
        }
    }
    return found;
}

BaseShelterSceneState::Type AnimalData::GetShelterType(Animal::Species species) {
    return species >= 0 && species < Animal::SPECIES_COUNT ? SPECIES_SHELTER_TYPES[species]
                                                           : BaseShelterSceneState::TYPE_INVALID;
}

bool AnimalData::IsIslandTypeHandled(BaseIslandSceneState::Type type, Animal::Species species) {
    return type >= 0 && type < BaseIslandSceneState::TYPE_COUNT && species >= 0 && species < Animal::SPECIES_COUNT &&
           SPECIES_ISLAND_TYPES[type][species];
}

// Each species has a block of NAME_TEXT_ID_STEP ids starting at FIRST_NAME_TEXT_ID plus the step
// times the species. Only ids that have text and are not used by another existing animal of the
// same species are candidates; one is picked at random. Returns 0 when none is left.
int AnimalData::GetRandomNameTextId(int handle, Animal::Species species) const {
    if (species < 0 || species >= Animal::SPECIES_COUNT) {
        Warning("AnimalData::GetRandomNameTextId: no species %d", static_cast<int>(species));
        return 0;
    }
    const TextManager* texts = TextManager::Instance();
    const int first = FIRST_NAME_TEXT_ID + NAME_TEXT_ID_STEP * species;
    int candidates[NAME_TEXT_ID_STEP];
    int count = 0;
    for (int id = first; id < first + NAME_TEXT_ID_STEP; ++id) {
        if (!texts->HasText(id, 0)) {
            continue;
        }
        bool taken = false;
        for (int i = 0; i < MAX_ANIMALS && !taken; ++i) {
            taken = i != handle && animals[i].exists && animals[i].species == species && animals[i].nameTextId == id;
        }
        if (!taken) {
            candidates[count++] = id;
        }
    }
    if (count == 0) {
        Warning("No more available name for species %s", Animal::GetName(species));
        return 0;
    }
    return candidates[Random::Int(count)];
}

void AnimalData::Reset() {
    for (int i = 0; i < BaseShelterSceneState::TYPE_COUNT; ++i) {
        shelters[i].cleanliness.Reset();
    }
    for (int i = 0; i < MAX_ANIMALS; ++i) {
        animals[i].Reset();
    }
}

void AnimalData::Update(float seconds) {
    for (int i = 0; i < BaseShelterSceneState::TYPE_COUNT; ++i) {
        shelters[i].cleanliness.Update(seconds);
    }
    for (int i = 0; i < MAX_ANIMALS; ++i) {
        if (animals[i].exists) {
            animals[i].propertyGroup.Update(seconds);
        }
    }
}

namespace {

// On load, a used slot must name a species and texture in range, no disease or one of its species'
// diseases, a scene from ID_NONE up, and a finite positive scale.
bool IsValidSlot(int species, int texture, int disease, int scene, float scale) {
    if (species < 0 || species >= Animal::SPECIES_COUNT || texture < 0 || texture >= Animal::TEXTURE_COUNT) {
        return false;
    }
    const DiseaseManager::SpeciesInfo& info = DiseaseManager::SPECIES_INFO[species];
    const bool diseaseValid =
        disease == DiseaseManager::DISEASE_INVALID || (disease >= info.firstDisease && disease <= info.lastDisease);
    return diseaseValid && scene >= Scene::ID_NONE && scene < Scene::ID_COUNT && std::isfinite(scale) && scale > 0.0f;
}

}  // namespace

void AnimalData::ProcessSlot(SaveGame& save, InternalAnimal& animal) {
    // Read into copies: a slot out of range fails the read and stays as it was.
    bool exists = animal.exists;
    int species = animal.species;
    int texture = animal.texture;
    int disease = animal.disease;
    int nameTextId = animal.nameTextId;
    float scale = animal.scale;
    int scene = animal.scene;
    save.UpdateFlag(&exists);
    save.Update(&species);
    save.Update(&texture);
    save.Update(&disease);
    save.Update(&nameTextId);
    save.Update(&scale);
    save.Update(&scene);
    // Property values are read straight into the group, unlike the slot fields above; the field
    // order here is the save format.
    for (int type = AnimalProperty::TYPE_TREATMENT; type <= AnimalProperty::TYPE_MOOD; ++type) {
        animal.propertyGroup.Get(static_cast<AnimalProperty::Type>(type))->ProcessLoadSave(save);
    }
    save.Update(&animal.propertyGroup.releaseValue);
    // When writing, or after a failed read, nothing is applied.
    if (!save.IsReading() || save.WasError()) {
        return;
    }
    // A free slot skips validation, but its values are still copied in.
    if (exists && !IsValidSlot(species, texture, disease, scene, scale)) {
        save.FailRead("animal slot");
        return;
    }
    animal.exists = exists;
    animal.species = static_cast<Animal::Species>(species);
    animal.texture = static_cast<Animal::TextureVariation>(texture);
    animal.disease = static_cast<DiseaseManager::Disease>(disease);
    animal.nameTextId = nameTextId;
    animal.scale = scale;
    // A free slot's scene links nothing.
    animal.scene = exists ? static_cast<Scene::Id>(scene) : Scene::ID_NONE;
    // The cleanliness is relinked from the restored scene; the shelters were already read by
    // ProcessLoadSave.
    LinkCleanliness(animal);
}

void AnimalData::ProcessLoadSave(SaveGame& save) {
    save.BeginSection("Animal Data");
    // Shelters come before slots, both in the format and for the links set by ProcessSlot.
    for (int i = 0; i < BaseShelterSceneState::TYPE_COUNT; ++i) {
        shelters[i].cleanliness.ProcessLoadSave(save);
    }
    for (int i = 0; i < MAX_ANIMALS; ++i) {
        ProcessSlot(save, animals[i]);
    }
    save.EndSection();
}
