/*
 * Forwards every lifecycle call to each owned manager in multimap order: scene keys ascending, and
 * equal scenes in insertion order. Saving and loading therefore visit the managers in one
 * sequence, as long as the same managers are added.
 */
#include "Game/GameData/TriggerData.h"

#include "Game/GameElements/Triggers/TriggerManager.h"
#include "Library/Base/Cast.h"
#include "Library/Base/String.h"

TriggerData::TriggerData() : currentScene(Scene::ID_NONE) {}

// The map owns the managers, so each one is deleted once here.
TriggerData::~TriggerData() {
    for (auto& entry : managers) {
        delete entry.second;
    }
    managers.clear();
}

void TriggerData::Insert(TriggerManager* manager) {
    manager->CountSceneTriggers();
    // A multimap keeps equal keys in the order of insertion.
    managers.emplace(manager->GetScene(), manager);
}

void TriggerData::AddManagersToCast(Cast& cast) {
    for (auto& entry : managers) {
        TriggerManager* manager = entry.second;
        cast.AddMember(manager, String::Create("%s (%s)", manager->GetClassName(), Scene::GetName(entry.first)), false);
    }
}

void TriggerData::Reset() {
    for (auto& entry : managers) {
        entry.second->Reset();
        // Counting again after each manager's Reset repeats what Insert does for a new manager.
        entry.second->CountSceneTriggers();
    }
}

void TriggerData::NextDay() {
    for (auto& entry : managers) {
        entry.second->NextDay();
    }
}

void TriggerData::Update(float seconds) {
    for (auto& entry : managers) {
        entry.second->Update(seconds);
    }
}

void TriggerData::ProcessLoadSave(SaveGame& save) {
    for (auto& entry : managers) {
        entry.second->ProcessLoadSave(save);
    }
}
