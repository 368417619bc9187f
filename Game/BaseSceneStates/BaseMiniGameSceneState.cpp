/*
 * Names each mini-game type, indexed by its Type value.
 */
#include "Game/BaseSceneStates/BaseMiniGameSceneState.h"

const char* const BaseMiniGameSceneState::MINI_GAME_NAMES[TYPE_COUNT] = {
    "CleanShelter", "CollectRubbish", "Stroke", "CleanAnimal", "Feed", "Care",
};
