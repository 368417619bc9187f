/*
 * Converts between scene ids and names through a single table indexed by id, so NAMES must keep
 * the order of the enum.
 */
#include "Game/GameData/Scene.h"

#include <cstring>

#include "Library/Debug/Debug.h"

const char* const Scene::NAMES[ID_COUNT] = {
    "Beach",
    "Emergency",
    "EmeraldIsland",
    "FoulwindPeak",
    "MainArea",
    "OpenSea",
    "Office",
    "OnSiteBeach",
    "OnSiteEmeraldIsland",
    "OnSiteFoulwindPeak",
    "ShelterDolphins",
    "ShelterPenguins",
    "ShelterPuffins",
    "Surgery",
    "BoatBasicControls",
    "BoatObstacleCourse",
    "BoatFirstEmergency",
};

Scene::Id Scene::GetId(const char* name) {
    // A null name skips the search and goes straight to the warning; otherwise the first exact
    // match in table order wins.
    if (name) {
        for (int id = 0; id < ID_COUNT; ++id) {
            if (std::strcmp(NAMES[id], name) == 0) {
                return static_cast<Id>(id);
            }
        }
    }
    // The name comes from data: an argument, never the format.
    Warning("No matching id found for %s", name ? name : "(null)");
    return ID_NONE;
}

const char* Scene::GetName(Id id) {
    // The check turns away ID_NONE (-1), ID_COUNT and any other value outside the table.
    if (id < 0 || id >= ID_COUNT) {
        return "";
    }
    return NAMES[id];
}
