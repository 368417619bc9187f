#pragma once
// What a piece of ground is made of: set per terrain archetype and sector,
// read by the footsteps and the game settings' names.

enum GroundType {
    GROUND_UNDEFINED = 0,
    GROUND_GRASS = 1,
    GROUND_EARTH = 2,
    GROUND_MUD = 3,
    GROUND_STONE = 4,
    GROUND_WOOD = 5,
    GROUND_WATER = 6,
    GROUND_GRAVEL = 7,
    GROUND_WATER2 = 8,
    GROUND_COUNT = 9,
};
