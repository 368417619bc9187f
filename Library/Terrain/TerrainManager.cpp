#include "Library/Terrain/TerrainManager.h"

float TerrainManager::GetHeightAt(float, float) const { return NO_GROUND_HEIGHT; }
