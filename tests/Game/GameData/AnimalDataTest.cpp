/*
 * Tests the animal table of up to MAX_ANIMALS slots addressed by handle. The tests add animals by
 * species or by a weighted ticket draw, give each a name unique within its species, and allow
 * shelter scenes only by facility level and species. Shelter animals share one cleanliness
 * property, and an animal gets its own back when it leaves. Scene elements are created from a slot
 * and share its property group. The tests also check the warnings and defaults for unused handles,
 * and a save round trip whose reader rejects any slot with an out-of-range field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AnimalSlotsTest.h"
#include "Game/Animal/Species/Animal.h"
#include "Game/Animal/Species/AnimalSpeciesFlags.h"
#include "Game/GameData/AnimalData.h"
#include "Library/Math/Random.h"
#include "tools/writers/SaveGameWriter.h"

namespace {

using AnimalDataTest = AnimalSlotsTest;

constexpr auto ON_SITE = DiseaseManager::DISEASE_ENVIRONMENT_ON_SITE;
constexpr auto NO_DISEASE = DiseaseManager::DISEASE_ENVIRONMENT_NONE;

// A dolphin shelter of level 1 takes two dolphins and level 2 takes a third. No shelter takes
// animals before it is built.
TEST_F(AnimalDataTest, ShelterRoomFollowsTheLevelAndTheSpecies) {
    int dolphins[3];
    for (int& handle : dolphins) {
        handle = animals->Add(Animal::SPECIES_DOLPHIN, NO_DISEASE);
    }
    // Not built yet.
    EXPECT_FALSE(animals->SetScene(dolphins[0], Scene::ID_SHELTER_DOLPHINS));
    data->SetFacilityLevel(FACILITY_SHELTER_DOLPHINS, 1);
    EXPECT_TRUE(animals->SetScene(dolphins[0], Scene::ID_SHELTER_DOLPHINS));
    EXPECT_TRUE(animals->SetScene(dolphins[1], Scene::ID_SHELTER_DOLPHINS));
    // Kept to check that a refused move leaves the animal's own cleanliness in place.
    AnimalProperty* own = Cleanliness(dolphins[2]);
    EXPECT_FALSE(animals->SetScene(dolphins[2], Scene::ID_SHELTER_DOLPHINS));
    EXPECT_EQ(animals->GetScene(dolphins[2]), Scene::ID_NONE);
    EXPECT_EQ(Cleanliness(dolphins[2]), own);
    data->SetFacilityLevel(FACILITY_SHELTER_DOLPHINS, 2);
    EXPECT_TRUE(animals->SetScene(dolphins[2], Scene::ID_SHELTER_DOLPHINS));

    const int penguin = animals->Add(Animal::SPECIES_PENGUIN, NO_DISEASE);
    EXPECT_FALSE(animals->SetScene(penguin, Scene::ID_SHELTER_PENGUINS));
    data->SetFacilityLevel(FACILITY_SHELTER_PENGUINS, 1);
    EXPECT_TRUE(animals->SetScene(penguin, Scene::ID_SHELTER_PENGUINS));
    // Species without room anywhere, or without room in that shelter.
    for (Animal::Species species : {Animal::SPECIES_ORCA, Animal::SPECIES_POLAR_BEAR_BABY, Animal::SPECIES_SEAL}) {
        const int handle = animals->Add(species, NO_DISEASE);
        EXPECT_FALSE(animals->SetScene(handle, Scene::ID_SHELTER_DOLPHINS)) << species;
        EXPECT_EQ(animals->SetScene(handle, Scene::ID_SHELTER_PENGUINS), species == Animal::SPECIES_SEAL) << species;
    }
    EXPECT_EQ(AnimalData::GetShelterType(Animal::SPECIES_SEAGULL), BaseShelterSceneState::TYPE_PUFFINS);
    EXPECT_EQ(AnimalData::GetShelterType(Animal::SPECIES_ORCA), BaseShelterSceneState::TYPE_INVALID);
    // The island and shelter types are static lookups by species and need no slot.
    EXPECT_TRUE(AnimalData::IsIslandTypeHandled(BaseIslandSceneState::TYPE_ISLAND_1, Animal::SPECIES_SEAL));
    EXPECT_FALSE(AnimalData::IsIslandTypeHandled(BaseIslandSceneState::TYPE_ISLAND_1, Animal::SPECIES_PENGUIN));
    EXPECT_FALSE(AnimalData::IsIslandTypeHandled(BaseIslandSceneState::TYPE_BEACH, Animal::SPECIES_ORCA));
}

TEST_F(AnimalDataTest, ShelterAnimalsShareTheShelterCleanlinessAndTakeTheirOwnWhenTheyLeave) {
    data->SetFacilityLevel(FACILITY_SHELTER_PUFFINS, 1);
    const int puffin = animals->Add(Animal::SPECIES_PUFFIN, NO_DISEASE);
    const int seagull = animals->Add(Animal::SPECIES_SEAGULL, NO_DISEASE);
    ASSERT_TRUE(animals->SetScene(puffin, Scene::ID_SHELTER_PUFFINS));
    ASSERT_TRUE(animals->SetScene(seagull, Scene::ID_SHELTER_PUFFINS));
    AnimalProperty* shared = Cleanliness(puffin);
    EXPECT_EQ(Cleanliness(seagull), shared);
    // While in the shelter, the puffin's group holds the shared cleanliness without owning it.
    EXPECT_FALSE(animals->GetPropertyGroup(puffin)->Owns(AnimalProperty::TYPE_CLEANLINESS));

    ASSERT_TRUE(animals->SetScene(puffin, Scene::ID_MAIN_AREA));
    EXPECT_NE(Cleanliness(puffin), shared);
    EXPECT_TRUE(animals->GetPropertyGroup(puffin)->Owns(AnimalProperty::TYPE_CLEANLINESS));
    ASSERT_TRUE(animals->SetScene(puffin, Scene::ID_SHELTER_PUFFINS));
    EXPECT_EQ(Cleanliness(puffin), shared);

    // The shelter's cleanliness is charged once per day, however many share it.
    data->Update(0.0f);
    const float before = shared->GetValue();
    data->GetGameTime().AddDays(1);
    data->Update(0.0f);
    // The two sharers are charged one drop of 2 in total, and the value never falls below 1.
    EXPECT_EQ(shared->GetValue(), std::max(1.0f, before - 2.0f));
}

TEST_F(AnimalDataTest, AnimalsOfOneSpeciesNeverShareANameAndTheLastGetsNone) {
    std::set<int> names;
    int dolphins[3];
    for (int& handle : dolphins) {
        handle = animals->Add(Animal::SPECIES_DOLPHIN, NO_DISEASE);
        names.insert(animals->GetNameTextId(handle));
    }
    // Three dolphins take the three dolphin name ids, with no warning.
    EXPECT_EQ(names, (std::set<int>{40100, 40101, 40102}));
    EXPECT_EQ(Reports().find("WARNING"), std::string::npos);
    const int fourth = animals->Add(Animal::SPECIES_DOLPHIN, NO_DISEASE);
    // A fourth dolphin gets name id 0 and a warning.
    EXPECT_EQ(animals->GetNameTextId(fourth), 0);
    EXPECT_NE(Reports().find("No more available name for species Dolphin"), std::string::npos);
    // Another species draws from its own names.
    const int seal = animals->Add(Animal::SPECIES_SEAL, NO_DISEASE);
    EXPECT_GE(animals->GetNameTextId(seal), 40700);
    EXPECT_LE(animals->GetNameTextId(seal), 40702);
    // A released dolphin's name is free again.
    const int freed = animals->GetNameTextId(dolphins[1]);
    int handle = dolphins[1];
    // Remove clears the caller's handle to -1 and frees the dolphin's name.
    animals->Remove(handle);
    EXPECT_EQ(handle, -1);
    // The next dolphin gets the freed name.
    EXPECT_EQ(animals->GetNameTextId(animals->Add(Animal::SPECIES_DOLPHIN, NO_DISEASE)), freed);
    EXPECT_EQ(animals->GetName(dolphins[0]), TextManager::Instance()->GetText(animals->GetNameTextId(dolphins[0]), 0));
}

TEST_F(AnimalDataTest, ANewAnimalIsSetUpAndItsElementFollowsTheSlot) {
    // A fixed seed makes the orca's drawn disease repeatable.
    Random::Seed(3);
    const int orca = animals->Add(Animal::SPECIES_ORCA, DiseaseManager::DISEASE_ENVIRONMENT_EMERGENCY);
    const int seal = animals->Add(Animal::SPECIES_SEAL, NO_DISEASE);
    // The orca added for an emergency has scale 0.3. The seal keeps 1 and, with no disease
    // environment, gets no disease.
    EXPECT_EQ(animals->GetScale(orca), 0.3f);
    EXPECT_EQ(animals->GetScale(seal), 1.0f);
    EXPECT_EQ(animals->GetScene(orca), Scene::ID_NONE);
    EXPECT_EQ(animals->GetDisease(seal), DiseaseManager::DISEASE_INVALID);
    const DiseaseManager::Disease disease = animals->GetDisease(orca);
    EXPECT_GE(disease, DiseaseManager::DISEASE_ORCA_INJURIESBOAT);
    EXPECT_LE(disease, DiseaseManager::DISEASE_ORCA_NOTHING);
    EXPECT_EQ(animals->GetCount(), 2);

    animals->SetTextureVariation(orca, Animal::TEXTURE_B);
    // The beach is the current scene while the orca's scene is none, so creating its element
    // warns.
    data->SetInScene(Scene::ID_BEACH, true);
    Reports();
    // The element is held by the test's unique_ptr, and destroying it is checked below.
    std::unique_ptr<Animal> element(animals->Create(orca));
    ASSERT_NE(element, nullptr);
    EXPECT_NE(Reports().find("Creating animal outside its current scene"), std::string::npos);
    EXPECT_EQ(element->GetSpecies(), Animal::SPECIES_ORCA);
    EXPECT_EQ(element->GetTextureVariation(), Animal::TEXTURE_B);
    EXPECT_EQ(element->GetDisease(), disease);
    EXPECT_EQ(element->GetHandle(), orca);
    EXPECT_STREQ(element->Object::GetName(), animals->GetName(orca).CStr());
    EXPECT_EQ(element->GetPropertyGroup(), animals->GetPropertyGroup(orca));
    // The element uses the slot's property group without owning it.
    EXPECT_FALSE(element->OwnsPropertyGroup());
    EXPECT_TRUE(element->isScaled);
    // The scale of 0.3 is applied to the element's matrix.
    EXPECT_FLOAT_EQ(element->GetMatrix().GetRight().GetLength(), 0.3f);

    ASSERT_TRUE(animals->SetScene(seal, Scene::ID_BEACH));
    std::unique_ptr<Animal> sealElement(animals->Create(seal));
    EXPECT_FALSE(sealElement->isScaled);
    EXPECT_EQ(Reports().find("WARNING"), std::string::npos);
    element.reset();
    // The slot's group outlives its element.
    EXPECT_NE(animals->GetPropertyGroup(orca)->Get(AnimalProperty::TYPE_FOOD), nullptr);
}

TEST_F(AnimalDataTest, TheShelterAnimalInAStateIsTheOneWithTheLowestMeanThenTheLowestHandle) {
    // Level 2 gives room for both shelter dolphins. outside stays out of the shelter, so it never
    // counts.
    data->SetFacilityLevel(FACILITY_SHELTER_DOLPHINS, 2);
    const int outside = animals->Add(Animal::SPECIES_DOLPHIN, NO_DISEASE);
    const int first = animals->Add(Animal::SPECIES_DOLPHIN, NO_DISEASE);
    const int second = animals->Add(Animal::SPECIES_DOLPHIN, NO_DISEASE);
    ASSERT_TRUE(animals->SetScene(first, Scene::ID_SHELTER_DOLPHINS));
    ASSERT_TRUE(animals->SetScene(second, Scene::ID_SHELTER_DOLPHINS));
    EXPECT_EQ(animals->GetShelterAnimalInState(AnimalPropertyGroup::STATE_DYING), -1);
    // With its cleanliness at 1 and the same care as the others, first is the dying one.
    Cleanliness(first)->SetValue(1.0f);
    for (int handle : {outside, first, second}) {
        SetCare(handle, 1.0f, 1.0f, 1.0f);
    }
    EXPECT_EQ(animals->GetShelterAnimalInState(AnimalPropertyGroup::STATE_DYING), first);
    SetCare(first, 1.0f, 1.0f, 3.0f);
    SetCare(second, 1.0f, 1.0f, 2.0f);
    // Once the care values change, second is the one in bad shape and none is dying. The test thus
    // expects the state to follow the care values.
    EXPECT_EQ(animals->GetShelterAnimalInState(AnimalPropertyGroup::STATE_BAD_SHAPE), second);
    EXPECT_EQ(animals->GetShelterAnimalInState(AnimalPropertyGroup::STATE_DYING), -1);
}

TEST_F(AnimalDataTest, AFullTableTakesNoMoreAnimalsAndWritesNothing) {
    for (int i = 0; i < AnimalData::MAX_ANIMALS; ++i) {
        // Handles come out in order from 0, and the species cycle through the list.
        ASSERT_EQ(animals->Add(static_cast<Animal::Species>(i % Animal::SPECIES_COUNT), NO_DISEASE), i);
    }
    EXPECT_EQ(animals->GetAvailableHandle(), -1);
    const Animal::Species last = animals->GetSpecies(31);
    Reports();
    // A full table refuses, warns and writes nothing, for a species given directly or one drawn
    // from flags.
    EXPECT_EQ(animals->Add(Animal::SPECIES_SEAL, ON_SITE), -1);
    EXPECT_NE(Reports().find("all 32 animal slots are used; no Seal added"), std::string::npos);
    EXPECT_EQ(animals->Add(AnimalSpeciesFlags::ALL, ShuffleData::SPECIES_SHUFFLER_EMERGENCY, ON_SITE), -1);
    EXPECT_EQ(animals->GetCount(), AnimalData::MAX_ANIMALS);
    EXPECT_EQ(animals->GetSpecies(31), last);
    int handle = 5;
    animals->Remove(handle);
    // Removing handle 5 makes it the next free handle.
    EXPECT_EQ(animals->GetAvailableHandle(), 5);
}

TEST_F(AnimalDataTest, AccessorsOfAHandleNotInUseAnswerDefaultsWithAWarning) {
    const int used = animals->Add(Animal::SPECIES_PUFFIN, NO_DISEASE);
    // Below range, at the table size, far past it, and an unused handle inside it.
    for (int handle : {-1, 32, 1000, used + 1}) {
        Reports();
        EXPECT_FALSE(animals->Exists(handle));
        EXPECT_EQ(animals->GetSpecies(handle), Animal::SPECIES_INVALID);
        EXPECT_EQ(animals->GetTextureVariation(handle), Animal::TEXTURE_INVALID);
        EXPECT_EQ(animals->GetDisease(handle), DiseaseManager::DISEASE_INVALID);
        EXPECT_EQ(animals->GetScale(handle), 1.0f);
        EXPECT_EQ(animals->GetScene(handle), Scene::ID_NONE);
        EXPECT_EQ(animals->GetPropertyGroup(handle), nullptr);
        EXPECT_EQ(animals->GetName(handle), String());
        EXPECT_FALSE(animals->SetScene(handle, Scene::ID_BEACH));
        // A setter on a bad handle must do nothing beyond its warning.
        animals->SetScale(handle, 2.0f);
        EXPECT_EQ(animals->Create(handle), nullptr);
        EXPECT_NE(Reports().find("no animal with handle " + std::to_string(handle)), std::string::npos) << handle;
    }
    EXPECT_TRUE(animals->Exists(used));
    // An in-use handle still refuses an out-of-range scene, and an out-of-range species is never
    // added.
    EXPECT_FALSE(animals->SetScene(used, static_cast<Scene::Id>(Scene::ID_COUNT)));
    EXPECT_EQ(animals->Add(Animal::SPECIES_COUNT, ON_SITE), -1);
    EXPECT_EQ(animals->GetCount(), 1);
}

TEST_F(AnimalDataTest, ASpeciesIsTheFirstAllowedWhoseRunningWeightExceedsTheTicket) {
    // Running sums: the dolphin's weight 2 takes tickets 0-1 and the orca's 3 takes tickets 2-4.
    // The negative weight counts as 0, so ticket 5 finds no species.
    const int weights[Animal::SPECIES_COUNT] = {2, 3, 0, 0, 0, 0, -4};
    const Animal::Species expected[] = {Animal::SPECIES_DOLPHIN, Animal::SPECIES_DOLPHIN, Animal::SPECIES_ORCA,
                                        Animal::SPECIES_ORCA,    Animal::SPECIES_ORCA,    Animal::SPECIES_INVALID};
    for (int ticket = 0; ticket < 6; ++ticket) {
        EXPECT_EQ(AnimalData::GetSpeciesOfTicket(weights, AnimalSpeciesFlags::ALL.flags, ticket), expected[ticket])
            << ticket;
    }
    // Tickets of species not allowed do not count.
    EXPECT_EQ(AnimalData::GetSpeciesOfTicket(weights, 2, 0), Animal::SPECIES_ORCA);
    EXPECT_EQ(AnimalData::GetSpeciesOfTicket(weights, 2, 2), Animal::SPECIES_ORCA);
    EXPECT_EQ(AnimalData::GetSpeciesOfTicket(weights, 2, 3), Animal::SPECIES_INVALID);

    // One deck of five tickets deals each species its weight.
    NumberShuffler deck;
    // A deck of exactly five tickets drawn five times deals every ticket once.
    deck.SetMaxValue(5, true);
    std::multiset<Animal::Species> dealt;
    for (int i = 0; i < 5; ++i) {
        dealt.insert(AnimalData::DrawSpecies(weights, AnimalSpeciesFlags::ALL, ShuffleData::SPECIES_SHUFFLER_RANGER,
                                             &deck));
    }
    EXPECT_EQ(dealt.count(Animal::SPECIES_DOLPHIN), 2u);
    EXPECT_EQ(dealt.count(Animal::SPECIES_ORCA), 3u);
}

TEST_F(AnimalDataTest, SpeciesDrawsEndWhateverTheWeights) {
    // The allowed species weigh nothing (a negative weight counts as 0).
    const int none[Animal::SPECIES_COUNT] = {0, 5, 0, 0, 0, 0, -3};
    // Only the seal is allowed, and its weight of -3 counts as nothing.
    const AnimalSpeciesFlags seals(1u << Animal::SPECIES_SEAL);
    NumberShuffler deck;
    EXPECT_EQ(AnimalData::DrawSpecies(none, seals, ShuffleData::SPECIES_SHUFFLER_NONE, nullptr),
              Animal::SPECIES_INVALID);
    EXPECT_EQ(AnimalData::DrawSpecies(none, seals, ShuffleData::SPECIES_SHUFFLER_LAND_RANGER, &deck),
              Animal::SPECIES_INVALID);
    // Drawing with and without a deck both give SPECIES_INVALID, and the case is reported.
    EXPECT_NE(Reports().find("weigh nothing"), std::string::npos);

    // More weight than the deck's 127 tickets: the seal's one ticket lies
    // beyond them, so the bounded skips fall back to the plain draw.
    const int heavy[Animal::SPECIES_COUNT] = {200, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(AnimalData::DrawSpecies(heavy, seals, ShuffleData::SPECIES_SHUFFLER_EMERGENCY, &deck),
              Animal::SPECIES_SEAL);
    const std::string log = Reports();
    EXPECT_NE(log.find("the species weigh 201, more than the 127 tickets of species shuffler 2"), std::string::npos);
    EXPECT_NE(log.find("A species has been skipped in species shuffler 2"), std::string::npos);
    // The deck is bounded at 127 tickets, though the species weigh 201 in total.
    EXPECT_EQ(deck.GetMaxValue(), 127);
}

TEST_F(AnimalDataTest, AddingFromFlagsDrawsOnlyAllowedSpeciesAndOneDeckDealsEachOnce) {
    // With no species allowed, nothing is added.
    EXPECT_EQ(animals->Add(AnimalSpeciesFlags::NONE, ShuffleData::SPECIES_SHUFFLER_NONE, ON_SITE), -1);
    const AnimalSpeciesFlags birds((1u << Animal::SPECIES_PUFFIN) | (1u << Animal::SPECIES_SEAGULL));
    // Six draws from the two bird flags give only puffins or seagulls.
    for (int i = 0; i < 6; ++i) {
        const Animal::Species species =
            animals->GetSpecies(animals->Add(birds, ShuffleData::SPECIES_SHUFFLER_NONE, ON_SITE));
        EXPECT_TRUE(species == Animal::SPECIES_PUFFIN || species == Animal::SPECIES_SEAGULL) << species;
    }
    // Every species weighs 1 without goals: one deck of seven deals each once.
    std::set<Animal::Species> dealt;
    for (int i = 0; i < Animal::SPECIES_COUNT; ++i) {
        dealt.insert(animals->GetSpecies(
            animals->Add(AnimalSpeciesFlags::ALL, ShuffleData::SPECIES_SHUFFLER_EMERGENCY, NO_DISEASE)));
    }
    EXPECT_EQ(dealt.size(), static_cast<size_t>(Animal::SPECIES_COUNT));
    NumberShuffler deck;
    // A deck of seven tickets drawn seven times must give seven different species.
    deck.SetMaxValue(Animal::SPECIES_COUNT, true);
    std::set<Animal::Species> tickets;
    for (int i = 0; i < Animal::SPECIES_COUNT; ++i) {
        tickets.insert(animals->GetRandomSpecies(deck));
    }
    EXPECT_EQ(tickets.size(), static_cast<size_t>(Animal::SPECIES_COUNT));
    const AnimalSpeciesFlags seals(1u << Animal::SPECIES_SEAL);
    Reports();
    // A single allowed seal is drawn with the land ranger's shuffler too.
    EXPECT_EQ(animals->GetSpecies(animals->Add(seals, ShuffleData::SPECIES_SHUFFLER_LAND_RANGER, NO_DISEASE)),
              Animal::SPECIES_SEAL);
}

TEST_F(AnimalDataTest, AProfileKeepsItsAnimalsAndShelterAnimalsShareTheirCleanlinessAgain) {
    data->SetFacilityLevel(FACILITY_SHELTER_PENGUINS, 1);
    const int penguin = animals->Add(Animal::SPECIES_PENGUIN, ON_SITE);
    const int seal = animals->Add(Animal::SPECIES_SEAL, ON_SITE);
    const int orca = animals->Add(Animal::SPECIES_ORCA, DiseaseManager::DISEASE_ENVIRONMENT_EMERGENCY);
    ASSERT_TRUE(animals->SetScene(penguin, Scene::ID_SHELTER_PENGUINS));
    ASSERT_TRUE(animals->SetScene(seal, Scene::ID_SHELTER_PENGUINS));
    ASSERT_TRUE(animals->SetScene(orca, Scene::ID_SURGERY));
    // Care values that are easy to tell apart after the reload.
    SetCare(orca, 1.5f, 4.0f, 2.5f);
    Cleanliness(penguin)->SetValue(3.5f);
    animals->GetPropertyGroup(orca)->releaseValue = 7.0f;
    // One Update before saving, so the saved state is the updated one.
    data->Update(0.0f);
    const DiseaseManager::Disease disease = animals->GetDisease(orca);
    const int name = animals->GetNameTextId(seal);
    int written = 0;
    const std::vector<uint8_t> file =
        WriteSave([this](SaveGame& save) { data->ProcessLoadSave(save); }, &written);
    ASSERT_GT(written, 0);
    EXPECT_LE(written, SaveGame::BUFFER_LENGTH);

    // Reset empties the table, so the load alone must bring the animals back.
    data->Reset();
    ASSERT_EQ(animals->GetCount(), 0);
    ASSERT_TRUE(ReadSave(file, [this](SaveGame& save) { data->ProcessLoadSave(save); }));
    EXPECT_EQ(animals->GetCount(), 3);
    EXPECT_EQ(animals->GetSpecies(orca), Animal::SPECIES_ORCA);
    EXPECT_EQ(animals->GetDisease(orca), disease);
    EXPECT_EQ(animals->GetScale(orca), 0.3f);
    EXPECT_EQ(animals->GetScene(orca), Scene::ID_SURGERY);
    EXPECT_EQ(animals->GetNameTextId(seal), name);
    EXPECT_EQ(animals->GetPropertyGroup(orca)->Get(AnimalProperty::TYPE_TREATMENT)->GetValue(), 1.5f);
    EXPECT_EQ(animals->GetPropertyGroup(orca)->Get(AnimalProperty::TYPE_FOOD)->GetValue(), 4.0f);
    EXPECT_EQ(animals->GetPropertyGroup(orca)->releaseValue, 7.0f);
    EXPECT_TRUE(animals->GetPropertyGroup(orca)->Owns(AnimalProperty::TYPE_CLEANLINESS));
    // After loading, the shelter animals share one cleanliness again, with the saved value.
    EXPECT_EQ(Cleanliness(penguin), Cleanliness(seal));
    EXPECT_EQ(Cleanliness(penguin)->GetValue(), 3.5f);
    EXPECT_FALSE(animals->GetPropertyGroup(seal)->Owns(AnimalProperty::TYPE_CLEANLINESS));
}

// One "Animal Data" section: the shelters, then slot 0 as given and 31 free slots.
std::vector<uint8_t> OneSlot(uint8_t exists, int species, int texture, int disease, int scene, float scale) {
    SaveGameWriter writer;
    // One property record: a float, a bool, an int, a float, an int and a float, in this order.
    const auto care = [&writer]() { writer.Float(2.0f).Bool(0).Int(0).Float(0.0f).Int(0).Float(0.0f); };
    writer.BeginSection("Animal Data");
    // Three records come before the slots.
    for (int shelter = 0; shelter < 3; ++shelter) {
        care();
    }
    for (int slot = 0; slot < AnimalData::MAX_ANIMALS; ++slot) {
        if (slot == 0) {
            // Slot 0's fields in order: exists, species, texture, disease, name id, scale, scene.
            writer.Bool(exists).Int(species).Int(texture).Int(disease).Int(40100).Float(scale).Int(scene);
        } else {
            // A free slot with -1 for its species, texture, disease and scene.
            writer.Bool(0).Int(-1).Int(-1).Int(-1).Int(0).Float(1.0f).Int(-1);
        }
        // Each slot carries three records and then one more float.
        care();
        care();
        care();
        writer.Float(0.0f);
    }
    writer.EndSection();
    return writer.Build();
}

TEST_F(AnimalDataTest, BadSlotsFailTheReadAndLeaveTheSlotAsItWas) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        bool read;
    };
    const Case cases[] = {
        {"a dolphin on the beach", OneSlot(1, 0, 1, 3, Scene::ID_BEACH, 1.0f), true},
        {"a free slot's leftovers", OneSlot(0, 99, 7, 500, 40, -1.0f), true},
        {"species 7", OneSlot(1, 7, 0, -1, -1, 1.0f), false},
        {"species -1", OneSlot(1, -1, 0, -1, -1, 1.0f), false},
        {"texture 3", OneSlot(1, 0, 3, -1, -1, 1.0f), false},
        {"texture -1", OneSlot(1, 0, -1, -1, -1, 1.0f), false},
        {"an orca's disease for a dolphin", OneSlot(1, 0, 0, DiseaseManager::DISEASE_ORCA_EXHAUSTION, -1, 1.0f), false},
        {"disease 92", OneSlot(1, 6, 0, 92, -1, 1.0f), false},
        {"disease -2", OneSlot(1, 6, 0, -2, -1, 1.0f), false},
        {"scene 17", OneSlot(1, 0, 0, -1, 17, 1.0f), false},
        {"scene -2", OneSlot(1, 0, 0, -1, -2, 1.0f), false},
        {"scale 0", OneSlot(1, 0, 0, -1, -1, 0.0f), false},
        {"scale -1", OneSlot(1, 0, 0, -1, -1, -1.0f), false},
        {"scale NaN", OneSlot(1, 0, 0, -1, -1, nan), false},
        {"scale infinite", OneSlot(1, 0, 0, -1, -1, infinity), false},
        {"exists byte 2", OneSlot(2, 0, 0, -1, -1, 1.0f), false},
    };
    // Each case starts from an empty table and a drained log.
    for (const Case& c : cases) {
        data->Reset();
        Reports();
        const bool read = ReadSave(c.file, [this](SaveGame& save) { animals->ProcessLoadSave(save); });
        EXPECT_EQ(read, c.read) << c.what;
        // Slot 0 must exist only when the read succeeds and the slot's exists byte is 1. A failed
        // read leaves it free.
        EXPECT_EQ(animals->Exists(0), c.read && std::string(c.what) != "a free slot's leftovers") << c.what;
        if (!c.read) {
            EXPECT_NE(Reports().find("WARNING"), std::string::npos) << c.what;
        }
    }
    // Cut short inside the slots.
    SaveGameWriter truncated;
    // The section holds only one float, far short of the slots.
    truncated.BeginSection("Animal Data").Float(2.0f).EndSection();
    data->Reset();
    EXPECT_FALSE(ReadSave(truncated.SetLength(60).Build(), [this](SaveGame& save) { animals->ProcessLoadSave(save); }));
    // A read cut short adds no animal.
    EXPECT_EQ(animals->GetCount(), 0);
}

}  // namespace
