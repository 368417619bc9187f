#pragma once
// The kinds of mini-game. The game data counts finished mini-games by them,
// and "goals.xml" names them.

class BaseMiniGameSceneState {
public:
    enum Type {
        TYPE_INVALID = -1,
        TYPE_CLEAN_SHELTER = 0,
        TYPE_COLLECT_RUBBISH = 1,
        TYPE_STROKE = 2,
        TYPE_CLEAN_ANIMAL = 3,
        TYPE_FEED = 4,
        TYPE_CARE = 5,
        TYPE_COUNT = 6,
    };

    // By Type: "CleanShelter", "CollectRubbish", "Stroke", "CleanAnimal", "Feed", "Care".
    static const char* const MINI_GAME_NAMES[TYPE_COUNT];
};
