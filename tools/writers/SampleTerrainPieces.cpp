/*
 * Describes the eight sample terrain pieces in a fixed order. Each piece gets a name, its own
 * properties and bones given as name, position and bone properties. Fields left unset keep the
 * description's defaults.
 */
#include "tools/writers/SampleTerrainPieces.h"

namespace rigw {

std::vector<TerrainPieceDescription> SampleTerrainPieces() {
    // Eight default descriptions, filled by index below; callers receive them in this order.
    std::vector<TerrainPieceDescription> pieces(8);
    pieces[0].name = "Ground_Flat";
    pieces[0].properties = {IntProperty("GROUNDTYPE1", 1), IntProperty("GROUNDTYPE2", 2)};
    pieces[0].bones = {{"Ground_Flat_L0", {0, 0, 0}, {}}};
    pieces[0].size = 40.0f;
    pieces[0].cells = 8;
    pieces[1].name = "Ground_High";
    pieces[1].properties = {IntProperty("GROUNDTYPE1", 4)};
    pieces[1].bones = {{"Ground_High_L0", {0, 0, 0}, {}}};
    pieces[1].size = 40.0f;
    pieces[1].cells = 8;
    pieces[1].height = 2.0f;
    pieces[2].name = "Tree";
    pieces[2].properties = {IntProperty("TRANSPARENT", 1), IntProperty("BACKFACECULLING", 0), TextProperty("LOD", "0,30,1000"),
                            IntProperty("ANIMTYPE", 2)};
    // Both detail-level bones sit 3 up, while the collision cylinder stays at the origin and
    // carries its radius and height as properties.
    pieces[2].bones = {{"Tree_L0", {0, 3, 0}, {}},
                       {"Tree_L1", {0, 3, 0}, {}},
                       {"COL_Cylinder", {0, 0, 0}, {FloatProperty("RADIUS", 0.6), FloatProperty("HEIGHT", 4.0)}}};
    pieces[2].size = 4.0f;
    pieces[2].cells = 2;
    pieces[3].name = "Stamp_Path";
    pieces[3].properties = {IntProperty("ISSTAMP", 1), IntProperty("TRANSPARENT", 2)};
    pieces[3].bones = {{"Stamp_Path_L0", {0, 0, 0}, {}}};
    pieces[3].size = 6.0f;
    pieces[3].height = 0.02f;
    pieces[4].name = "Water_Plane";
    pieces[4].properties = {IntProperty("SHADER", 3), FloatProperty("WATERLEVEL", 0.5), IntProperty("GROUNDTYPE1", 6),
                            IntProperty("ISWALKABLE", 0)};
    pieces[4].bones = {{"Water_Plane_L0", {0, 0, 0}, {}}};
    pieces[4].size = 40.0f;
    pieces[4].height = 0.5f;
    // Only the water piece sets textureLayers.
    pieces[4].textureLayers = 2;
    // The trigger piece sets only its bone: it has no piece properties, and its size, cells and
    // height keep their defaults.
    pieces[5].name = "Trigger_Sphere";
    pieces[5].bones = {{"COL_Sphere", {0, 0, 0}, {FloatProperty("RADIUS", 0.5)}}};
    pieces[6].name = "Ground_Cliff";
    pieces[6].properties = {IntProperty("GROUNDTYPE1", 4), IntProperty("ISWALKABLE", 0)};
    pieces[6].bones = {{"Ground_Cliff_L0", {0, 0, 0}, {}}};
    pieces[6].size = 20.0f;
    pieces[6].height = 4.0f;
    // A distribution mesh: its file and its one mesh bear the same name.
    pieces[7].name = "Grass_L0";
    pieces[7].bones = {{"Grass_L0", {0, 0, 0}, {}}};
    pieces[7].size = 0.5f;
    pieces[7].cells = 1;
    return pieces;
}

}  // namespace rigw
