/*
 * Holds a facility sign's per-level settings and reads or writes them. On each update it asks the
 * game data for its facility's level and construction state to decide whether to hide.
 */
#include "Game/Terrain/TerrainSign.h"

#include <cstdio>

#include "Game/GameData/GameData.h"
#include "Library/Base/Factory.h"

namespace {

const FactoryRegister<GameElementBase, TerrainSign> registerTerrainSign("TerrainSign");

}  // namespace

// Every level starts with no activity, no price and no time, so levels missing from the settings
// offer nothing.
TerrainSign::TerrainSign() {
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        upgradeLevels[i] = FACILITYACTIVITY_NONE;
        price[i] = 0;
        upgradeTime[i] = 0.0f;
    }
}

void TerrainSign::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("TerrainSign", name);
    if (serializer->IsReading()) {
        // Looked up from the name the element has before its own keys are read.
        facility = GameData::Instance()->GetFacilityByName(GetName());
    }
    SerializeAsChild(serializer, name);
    isVisible = true;
    // Keys are numbered from 1 while the arrays start at 0: "Upgrade1" fills upgradeLevels[0], up
    // to "Upgrade6" for index 5. The 24-byte key buffer holds the longest key, "UpdateTime6".
    for (int n = 1; n <= LEVEL_COUNT; ++n) {
        char key[24];
        serializer->Hint("combobox [BUY][BUILD][UPGRADE][RENOVATE][DONT_USE][NONE]", nullptr);
        std::snprintf(key, sizeof(key), "Upgrade%d", n);
        int activity = upgradeLevels[n - 1];
        serializer->Update(key, &activity);
        upgradeLevels[n - 1] = static_cast<FacilityActivity>(activity);
        std::snprintf(key, sizeof(key), "Price%d", n);
        int cost = price[n - 1];
        serializer->Update(key, &cost);
        price[n - 1] = cost;
        std::snprintf(key, sizeof(key), "UpdateTime%d", n);
        serializer->Update(key, &upgradeTime[n - 1]);
    }
    serializer->SectionEnd();
}

void TerrainSign::Render() { TerrainElement::Render(); }

void TerrainSign::Update(float seconds) {
    TerrainElement::Update(seconds);
    if (static_cast<int>(facility) < 0 || static_cast<int>(facility) >= FACILITY_COUNT) {
        return;
    }
    const GameData* data = GameData::Instance();
    const int level = data->GetFacilityLevel(facility);
    if (level < 0 || level >= LEVEL_COUNT) {
        return;
    }
    // Example: at level 2, with "Upgrade3" set to NONE, the sign hides.
    if (upgradeLevels[level] == FACILITYACTIVITY_NONE || data->IsFacilityUnderConstruction(facility)) {
        isVisible = false;
    }
}
