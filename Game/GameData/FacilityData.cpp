/*
 * Keeps one building's level, income and costs. It resets all three to zero and offers only the
 * level to the settings serializer. It writes and reads all three in one save section and checks
 * the level range when reading.
 */
#include "Game/GameData/FacilityData.h"

#include "Game/SaveGame/SaveGame.h"

const char* const FacilityData::FACILITY_NAMES[FACILITY_COUNT] = {
    "Mainbuilding", "ShelterPuffins", "ShelterPenguins", "ShelterDolphins",
};

FacilityData::FacilityData() { Reset(); }

FacilityData::~FacilityData() = default;

void FacilityData::Reset() {
    level = 0;
    income = 0;
    costs = 0;
}

void FacilityData::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("FacilityData", name);
    // Income and costs are not settings keys; they go only through the save.
    serializer->Update("Level", &level);
    serializer->SectionEnd();
}

void FacilityData::ProcessLoadSave(SaveGame& save) {
    save.BeginSection("FacilityData");
    // Read into a copy: the level changes only when it is in range.
    int savedLevel = level;
    save.Update(&savedLevel);
    // Income and costs are read straight into the record with no range check.
    save.Update(&income);
    save.Update(&costs);
    // After an earlier failed read nothing is checked or taken, so the level stays as it was.
    if (save.IsReading() && !save.WasError()) {
        if (savedLevel < 0 || savedLevel > MAX_LEVEL) {
            save.FailRead("facility level");
        } else {
            level = savedLevel;
        }
    }
    save.EndSection();
}
