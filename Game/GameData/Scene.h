#pragma once
// The scene identifiers and their names. Trigger managers build their level
// paths from the names; the mini-game states read their "scene" parameter
// back into an id.

class Scene {
public:
    enum Id {
        ID_NONE = -1,
        ID_BEACH = 0,
        ID_EMERGENCY,
        ID_ISLAND_1,
        ID_ISLAND_2,
        ID_MAIN_AREA,
        ID_OPEN_SEA,
        ID_OFFICE,
        ID_ON_SITE_BEACH,
        ID_ON_SITE_ISLAND_1,
        ID_ON_SITE_ISLAND_2,
        ID_SHELTER_DOLPHINS,
        ID_SHELTER_PENGUINS,
        ID_SHELTER_PUFFINS,
        ID_SURGERY,
        ID_BOAT_BASIC_CONTROLS,
        ID_BOAT_OBSTACLE_COURSE,
        ID_BOAT_FIRST_EMERGENCY,
        ID_COUNT,
    };

    static const char* const NAMES[ID_COUNT];

    // The id whose name equals `name` exactly (case-sensitive); ID_NONE with
    // a warning when none does.
    static Id GetId(const char* name);
    // The id's name; "" for ID_NONE and anything outside the table.
    static const char* GetName(Id id);
};
