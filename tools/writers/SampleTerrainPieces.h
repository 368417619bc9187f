#pragma once
// The terrain pieces of the sample disc's levels, written into
// "common/models/<name>.rig": two flat ground pieces, at 0 and 2 m
// (Ground_Flat, Ground_High), a tree with two levels of detail and a trunk
// cylinder (Tree), a path stamp (Stamp_Path), a water plane (Water_Plane),
// the trigger sphere (Trigger_Sphere, one "COL_Sphere" of RADIUS 0.5: scaled
// by an element, it agrees with the sound triggers' fade radius of a quarter
// of the x scaling), a 20 m rock shelf at 4 m that is not walkable
// (Ground_Cliff) and a small grass tuft that sectors scatter as a
// distribution mesh (Grass_L0, whose mesh bears the file's name).

#include <vector>

#include "tools/writers/TerrainPiece.h"

namespace rigw {

std::vector<TerrainPieceDescription> SampleTerrainPieces();

}  // namespace rigw
