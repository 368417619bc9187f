#pragma once
// The three shelter scenes by type, with the scene and the facility of each.
// The animal records use them to tell a shelter animal (it shares its
// shelter's cleanliness and counts against the shelter's room) and to look
// up the shelter's level.

#include "Game/GameData/FacilityData.h"
#include "Game/GameData/Scene.h"

class BaseShelterSceneState {
public:
    enum Type {
        TYPE_INVALID = -1,
        TYPE_DOLPHINS = 0,
        TYPE_PENGUINS = 1,
        TYPE_PUFFINS = 2,
        TYPE_COUNT = 3,
    };

    static const Scene::Id SCENE_IDS[TYPE_COUNT];
    static const Facility FACILITIES[TYPE_COUNT];

    // ID_NONE for a type out of range.
    static Scene::Id GetScene(Type type);
    // FACILITY_COUNT, with a warning, for a type out of range.
    static Facility GetFacility(Type type);
    // The shelter shown by the scene, TYPE_INVALID for any other scene.
    static Type GetType(Scene::Id scene);
};
