#pragma once
// Trigger managers for reading profiles outside a scene: each counts a fixed
// number of triggers, as the beach's and the islands' trigger files give.

#include "Game/GameElements/Triggers/TriggerManager.h"

class ProfileTriggerManager : public TriggerManager {
public:
    static constexpr int TRIGGER_COUNT = 6;

    explicit ProfileTriggerManager(Scene::Id scene) : TriggerManager(scene) {}
    const char* GetClassName() const override { return "ProfileTriggerManager"; }
    void CountSceneTriggers() override { SetTriggerCount(TRIGGER_COUNT); }
};
