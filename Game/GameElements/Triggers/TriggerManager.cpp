/*
 * Keeps which triggers of a scene are enabled, and how many more are waiting to be enabled.
 * SetTriggerCount sizes the flags and a ring of recently used indices, which needs half as many
 * entries. NextDay draws how many requests to make at once and how many times to spread over the
 * day, and Update turns each time that has passed into a request. ProcessLoadSave reads and writes
 * the same fields in a fixed order and applies loaded values only after they pass checks against
 * the current sizes.
 */
#include "Game/GameElements/Triggers/TriggerManager.h"

#include <algorithm>
#include <memory>

#include "Game/GameData/GameData.h"
#include "Game/GameData/GameTime.h"
#include "Game/SaveGame/SaveGame.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Random.h"

TriggerManager::TriggerManager(Scene::Id managerScene)
    : scene(managerScene),
      sceneInitialized(false),
      numTriggersToEnable(0),
      lastUsedTriggerIndicesNext(0),
      clearOnNewDay(false),
      maxTrigger(10),
      minTriggerAddedNewDay(1),
      maxTriggerAddedNewDay(3),
      minTriggerAddedDuringDay(1),
      maxTriggerAddedDuringDay(2) {
    // The call is qualified, so only the base Reset runs here.
    TriggerManager::Reset();
}

TriggerManager::~TriggerManager() = default;

void TriggerManager::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("TriggerManager", name);
    serializer->Hint("tooltip Save state, i.e. don't reset triggers between days", nullptr);
    serializer->Update("Clear On New Day", &clearOnNewDay);
    serializer->Update("Max Trigger", &maxTrigger);
    serializer->Update("Min Added New Day", &minTriggerAddedNewDay);
    serializer->Update("Max Added New Day", &maxTriggerAddedNewDay);
    serializer->Update("Min Added Day", &minTriggerAddedDuringDay);
    serializer->Update("Max Added Day", &maxTriggerAddedDuringDay);
    serializer->SectionEnd();
}

void TriggerManager::Reset() {
    triggerFlags.clear();
    lastUsedTriggerIndices.clear();
    triggersEnableTimes.clear();
    lastUsedTriggerIndicesNext = 0;
    numTriggersToEnable = 0;
    sceneInitialized = false;
}

void TriggerManager::SetTriggerCount(int count) {
    triggerFlags.resize(static_cast<size_t>(std::max(count, 0)), false);
    // The ring has half as many entries, rounded down: 7 triggers give 3 entries. With 0 or 1
    // trigger the ring is empty.
    lastUsedTriggerIndices.resize(triggerFlags.size() / 2, UNUSED_INDEX);
    lastUsedTriggerIndicesNext = 0;
}

void TriggerManager::EnableTrigger(int i) {
    if (!IsValidIndex(i)) {
        return;
    }
    triggerFlags[static_cast<size_t>(i)] = true;
    if (!lastUsedTriggerIndices.empty()) {
        // The ring overwrites its oldest entry. With 3 entries, the position goes 0, 1, 2, 0.
        lastUsedTriggerIndices[static_cast<size_t>(lastUsedTriggerIndicesNext)] = static_cast<uint32_t>(i);
        lastUsedTriggerIndicesNext = (lastUsedTriggerIndicesNext + 1) % static_cast<int>(lastUsedTriggerIndices.size());
    }
}

void TriggerManager::DisableTrigger(int i, bool) {
    if (IsValidIndex(i)) {
        triggerFlags[static_cast<size_t>(i)] = false;
    }
}

int TriggerManager::CountEnabledTriggers() const {
    return static_cast<int>(std::count(triggerFlags.begin(), triggerFlags.end(), true));
}

namespace {

// lo to hi, both included; lo when they meet.
int DrawCount(int lo, int hi) { return lo >= hi ? lo : Random::Int(lo, hi + 1); }

}  // namespace

void TriggerManager::NextDay() {
    if (clearOnNewDay) {
        // Each flag is cleared through the virtual DisableTrigger with true, so a kind's override
        // runs for every trigger that was enabled.
        for (int i = 0; i < static_cast<int>(triggerFlags.size()); ++i) {
            if (triggerFlags[static_cast<size_t>(i)]) {
                DisableTrigger(i, true);
            }
        }
        numTriggersToEnable = 0;
        triggersEnableTimes.clear();
    }
    const int free = static_cast<int>(triggerFlags.size()) - CountEnabledTriggers();
    // For example, 10 triggers with 4 enabled and maxTrigger 10 leave 6 free, so the cap is 6 and
    // a range of 1 to 3 is unchanged. When no trigger is free, both ends become 0 and no requests
    // are made.
    const int cap = std::min(maxTrigger, free);
    const int now = DrawCount(std::min(minTriggerAddedNewDay, cap), std::min(maxTriggerAddedNewDay, cap));
    for (int k = 0; k < now; ++k) {
        RequestEnableTrigger();
    }
    const int later = DrawCount(std::min(minTriggerAddedDuringDay, cap), std::min(maxTriggerAddedDuringDay, cap));
    // Times left from the previous day are dropped even when clearOnNewDay is off.
    triggersEnableTimes.clear();
    for (int k = 0; k < later; ++k) {
        // The times are spread evenly inside the day and are never at its ends. With 3 times, t is
        // 1/4, 2/4 and 3/4, so the list is in ascending order.
        const float t = static_cast<float>(1 + k) / static_cast<float>(1 + later);
        triggersEnableTimes.push_back(Math::InterpolateLinear(t, GameTime::START_OF_DAY, GameTime::END_OF_DAY));
    }
}

void TriggerManager::Update(float) {
    if (triggersEnableTimes.empty() || !GameData::HasInstance()) {
        return;
    }
    const float now = GameData::Instance()->GetTime().GetRawTime();
    // This relies on the ascending order. Every time already passed becomes a request in the same
    // call, and the seconds argument is not used.
    while (!triggersEnableTimes.empty() && now > triggersEnableTimes.front()) {
        RequestEnableTrigger();
        triggersEnableTimes.pop_front();
    }
}

void TriggerManager::ProcessLoadSave(SaveGame& save) {
    save.BeginSection("TriggerManager");
    // Read into copies: the manager changes only when every value fits the
    // triggers counted from the scene's file.
    const size_t flagCount = triggerFlags.size();
    const size_t ringSize = lastUsedTriggerIndices.size();
    int pending = numTriggersToEnable;
    // The number of flags read is the current size, not a stored count, so the triggers must be
    // counted before a load.
    std::unique_ptr<bool[]> flags(new bool[flagCount + 1]);
    for (size_t i = 0; i < flagCount; ++i) {
        flags[i] = triggerFlags[i];
    }
    std::vector<int> ring(ringSize);
    for (size_t i = 0; i < ringSize; ++i) {
        ring[i] = static_cast<int>(lastUsedTriggerIndices[i]);
    }
    int next = lastUsedTriggerIndicesNext;
    // The order pending, flags, ring, position is the save format, and writing and reading must
    // agree on it.
    save.Update(&pending);
    for (size_t i = 0; i < flagCount; ++i) {
        save.UpdateFlag(&flags[i]);
    }
    for (int& entry : ring) {
        save.Update(&entry);
    }
    save.Update(&next);
    if (save.IsReading() && !save.WasError()) {
        const bool ringFits = std::all_of(ring.begin(), ring.end(), [flagCount](int entry) {
            // Cast back to unsigned, a stored UNUSED_INDEX passes. Any other entry must name an
            // existing trigger.
            const uint32_t index = static_cast<uint32_t>(entry);
            return index == UNUSED_INDEX || index < flagCount;
        });
        if (pending < 0) {
            save.FailRead("pending trigger requests");
        } else if (!ringFits) {
            save.FailRead("trigger ring entry");
        } else if (next < 0 || (ringSize > 0 ? next >= static_cast<int>(ringSize) : next != 0)) {
            save.FailRead("trigger ring position");
        } else {
            numTriggersToEnable = pending;
            for (size_t i = 0; i < flagCount; ++i) {
                triggerFlags[i] = flags[i];
            }
            for (size_t i = 0; i < ringSize; ++i) {
                lastUsedTriggerIndices[i] = static_cast<uint32_t>(ring[i]);
            }
            lastUsedTriggerIndicesNext = next;
        }
    }
    save.EndSection();
}
