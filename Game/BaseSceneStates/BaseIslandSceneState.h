#pragma once
// The three coast scenes where animals are found on site, by type.

#include "Game/GameData/Scene.h"

class BaseIslandSceneState {
public:
    enum Type {
        TYPE_INVALID = -1,
        TYPE_BEACH = 0,
        TYPE_ISLAND_1 = 1,
        TYPE_ISLAND_2 = 2,
        TYPE_COUNT = 3,
    };

    static constexpr Scene::Id SCENE_IDS[TYPE_COUNT] = {Scene::ID_BEACH, Scene::ID_ISLAND_1, Scene::ID_ISLAND_2};

    // ID_NONE for a type out of range.
    static Scene::Id GetScene(Type type) { return type >= 0 && type < TYPE_COUNT ? SCENE_IDS[type] : Scene::ID_NONE; }
};
