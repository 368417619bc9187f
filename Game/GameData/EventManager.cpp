#include "Game/GameData/EventManager.h"

const char* const EventManager::EVENT_NAMES[EVENT_TYPE_COUNT] = {"Emergency", "Commission", "Animal"};
