#pragma once
// The base of the profile's trigger managers: one per kind and scene, keeping
// for the whole profile which of the scene's triggers are enabled, the
// requests to enable more, a ring of recently enabled triggers that are not
// chosen again at once, and the times of the day at which further requests
// come. The kinds (rescue animals, rubbish) bind the scene's trigger elements
// and choose, enable and show triggers.

#include <cstdint>
#include <list>
#include <vector>

#include "Game/GameData/Scene.h"
#include "Library/Base/Object.h"

class SaveGame;

class TriggerManager : public Object {
public:
    // A free entry of the ring.
    static constexpr uint32_t UNUSED_INDEX = 0xFFFFFFFFu;

    explicit TriggerManager(Scene::Id scene);
    ~TriggerManager() override;

    // Section "TriggerManager": "Clear On New Day", "Max Trigger", "Min Added
    // New Day", "Max Added New Day", "Min Added Day", "Max Added Day".
    void Serialize(Serializer* serializer, const char* name) override;
    // The kind's class name: it names the member of the cast "global".
    virtual const char* GetClassName() const = 0;
    // Forgets the flags, the ring, the requests and the day's times.
    virtual void Reset();
    // Sizes the flags (new ones clear) and the ring (half as many entries) to
    // the compatible triggers of the scene's trigger file.
    virtual void CountSceneTriggers() = 0;
    // Section "TriggerManager": the pending requests, the flags, the ring and
    // its position. Values that do not fit the counted triggers fail the read
    // and leave the manager as it was.
    virtual void ProcessLoadSave(SaveGame& save);
    // Sets flag i and records i in the ring.
    virtual void EnableTrigger(int i);
    // Clears flag i.
    virtual void DisableTrigger(int i, bool removeAnimal);

    // The day's requests: some at once, more at evenly spaced times of the
    // playing day, capped by the free triggers.
    void NextDay();
    // Turns the day's times that have passed into requests.
    void Update(float seconds);
    void RequestEnableTrigger() { ++numTriggersToEnable; }
    void RequestDisableTrigger(int i, bool removeAnimal) { DisableTrigger(i, removeAnimal); }
    int CountEnabledTriggers() const;

    Scene::Id GetScene() const { return scene; }
    int GetNumTriggersToEnable() const { return numTriggersToEnable; }
    const std::vector<bool>& GetTriggerFlags() const { return triggerFlags; }
    const std::vector<uint32_t>& GetLastUsedTriggerIndices() const { return lastUsedTriggerIndices; }
    int GetLastUsedTriggerIndicesNext() const { return lastUsedTriggerIndicesNext; }
    const std::list<float>& GetTriggersEnableTimes() const { return triggersEnableTimes; }

protected:
    // Resizes the flags and the ring to count triggers; the ring position becomes 0.
    void SetTriggerCount(int count);
    bool IsValidIndex(int i) const { return i >= 0 && i < static_cast<int>(triggerFlags.size()); }

    Scene::Id scene;
    bool sceneInitialized;
    std::vector<bool> triggerFlags;
    int numTriggersToEnable;
    std::vector<uint32_t> lastUsedTriggerIndices;
    int lastUsedTriggerIndicesNext;
    // Seconds of the day, ascending.
    std::list<float> triggersEnableTimes;

public:
    bool clearOnNewDay;
    int maxTrigger;
    int minTriggerAddedNewDay;
    int maxTriggerAddedNewDay;
    int minTriggerAddedDuringDay;
    int maxTriggerAddedDuringDay;
};
