/*
 * Maps each of the three shelter types to its scene and facility through two tables indexed by
 * type, and maps a scene back to its type by a linear search of the scene table.
 */
#include "Game/BaseSceneStates/BaseShelterSceneState.h"

#include "Library/Debug/Debug.h"

const Scene::Id BaseShelterSceneState::SCENE_IDS[TYPE_COUNT] = {
    Scene::ID_SHELTER_DOLPHINS,
    Scene::ID_SHELTER_PENGUINS,
    Scene::ID_SHELTER_PUFFINS,
};

const Facility BaseShelterSceneState::FACILITIES[TYPE_COUNT] = {
    FACILITY_SHELTER_DOLPHINS,
    FACILITY_SHELTER_PENGUINS,
    FACILITY_SHELTER_PUFFINS,
};

Scene::Id BaseShelterSceneState::GetScene(Type type) {
    return type >= 0 && type < TYPE_COUNT ? SCENE_IDS[type] : Scene::ID_NONE;
}

Facility BaseShelterSceneState::GetFacility(Type type) {
    if (type < 0 || type >= TYPE_COUNT) {
        Warning("BaseShelterSceneState: no shelter of type %d", static_cast<int>(type));
        return FACILITY_COUNT;
    }
    return FACILITIES[type];
}

// Types are checked in order, so a scene listed twice would give the lower type.
BaseShelterSceneState::Type BaseShelterSceneState::GetType(Scene::Id scene) {
    for (int type = 0; type < TYPE_COUNT; ++type) {
        if (SCENE_IDS[type] == scene) {
            return static_cast<Type>(type);
        }
    }
    return TYPE_INVALID;
}
