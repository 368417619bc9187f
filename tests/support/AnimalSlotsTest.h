#pragma once
// Fixture of the animal slots' and the events' tests: a new game with the
// sample disc's English texts (the animals' names) and save key.

#include "Game/Animal/Property/AnimalPropertyGroup.h"
#include "Game/GameData/GameData.h"
#include "Game/SaveGame/SaveGame.h"
#include "GameTest.h"
#include "Library/Text/TextManager.h"
#include "SaveFiles.h"

class AnimalSlotsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        disc.Write("common/text_english.csv", ReadSampleDiscFile("common/text_english.csv"));
        ASSERT_TRUE(TextManager::Instance()->Init(LANGUAGE_ENGLISH));
        ASSERT_TRUE(SaveGame::SetMagicKey(DiscSaveKey(ZORVELLO_SAMPLE_DISC).c_str()));
        data = GameData::Instance();
        data->Init();
        animals = &data->GetAnimalData();
    }
    void TearDown() override {
        SaveGame::ResetMagicKey();
        GameTest::TearDown();
    }

    // Every care value the animal owns, and its state evaluated.
    void SetCare(int handle, float treatment, float food, float mood) {
        AnimalPropertyGroup* group = animals->GetPropertyGroup(handle);
        group->Get(AnimalProperty::TYPE_TREATMENT)->SetValue(treatment);
        group->Get(AnimalProperty::TYPE_FOOD)->SetValue(food);
        group->Get(AnimalProperty::TYPE_MOOD)->SetValue(mood);
        group->UpdateState();
    }
    AnimalProperty* Cleanliness(int handle) {
        return animals->GetPropertyGroup(handle)->Get(AnimalProperty::TYPE_CLEANLINESS);
    }

    GameData* data = nullptr;
    AnimalData* animals = nullptr;
};
