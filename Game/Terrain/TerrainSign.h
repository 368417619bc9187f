#pragma once
// A facility sign: per facility level, what can be done there, at what price
// and in what time. It belongs to the facility its object name names, and
// hides itself once its facility's current level offers nothing; only
// reading its settings shows it again.

#include <cstdint>

#include "Game/GameData/FacilityData.h"
#include "Library/Terrain/TerrainElement.h"

class TerrainSign : public TerrainElement {
public:
    // Facility levels 0 to 5.
    static constexpr int LEVEL_COUNT = 6;

    TerrainSign();

    // Section "TerrainSign": the facility by name, the element's keys (then
    // shown), then per level "Upgrade%d", "Price%d" and "UpdateTime%d".
    void Serialize(Serializer* serializer, const char* name) override;
    void Render() override;
    // The element's update; then hides when the facility's level offers
    // nothing or is under construction. A sign without a facility, or a level
    // outside the tables, keeps its visibility.
    void Update(float seconds) override;

    FacilityActivity GetActivity(int level) const { return upgradeLevels[level]; }
    int32_t GetPrice(int level) const { return price[level]; }
    float GetUpgradeTime(int level) const { return upgradeTime[level]; }
    Facility GetFacility() const { return facility; }

private:
    FacilityActivity upgradeLevels[LEVEL_COUNT];
    int32_t price[LEVEL_COUNT];
    float upgradeTime[LEVEL_COUNT];
    Facility facility = FACILITY_COUNT;
};
