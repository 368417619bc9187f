#pragma once
// One building of the station (the residence and the three shelters) with its
// upgrade level. The shelters take animals from level 1 on, and the terrain
// shows the building variant that matches the level.

#include <cstdint>

#include "Library/Base/Object.h"

class SaveGame;

enum Facility {
    FACILITY_RESIDENCE = 0,
    FACILITY_SHELTER_PUFFINS = 1,
    FACILITY_SHELTER_PENGUINS = 2,
    FACILITY_SHELTER_DOLPHINS = 3,
    FACILITY_COUNT = 4,
};

// What a facility offers at a level. Only "nothing" has a meaning of its
// own here; other values are kept as read.
enum FacilityActivity : int32_t {
    FACILITYACTIVITY_NONE = 0,
};

class FacilityData : public Object {
public:
    // By Facility: "Mainbuilding", "ShelterPuffins", "ShelterPenguins", "ShelterDolphins".
    static const char* const FACILITY_NAMES[FACILITY_COUNT];
    // Levels run from 0 (not built) to this.
    static constexpr int MAX_LEVEL = 2;

    FacilityData();
    ~FacilityData() override;

    // Level, income and costs 0.
    void Reset();
    // Section "FacilityData" with the key "Level".
    void Serialize(Serializer* serializer, const char* name) override;
    // Section "FacilityData": level, income, costs. A level outside 0 to
    // MAX_LEVEL fails the read and leaves the record as it was.
    void ProcessLoadSave(SaveGame& save);

    int level;
    int income;
    int costs;
};
