// A level's visibility file as the terrain manager's loader reads it, over
// two named elements that hold bits: the whole input is the file, read for a
// grid of 4 and again for a grid of 32; then every element's bits are asked
// for every cell.

#include <cstdint>
#include <vector>

#include "Library/Terrain/TerrainElement.h"
#include "Library/Terrain/TerrainPvSet.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(TerrainPvs) {
    FuzzHost host;
    {
        TerrainElement first;
        TerrainElement second;
        first.SetName("A");
        second.SetName("B");
        const std::vector<TerrainElement*> elements = {&first, &second};
        for (int grid : {4, 32}) {
            TerrainPvSet set(grid);
            for (TerrainElement* element : elements) {
                element->SetPvsData(new uint8_t[set.GetBitsSize()]());
            }
            set.Decode(elements, data, size);
            for (int gx = 0; gx < set.GetGridSize(); ++gx) {
                for (int gz = 0; gz < set.GetGridSize(); ++gz) {
                    for (const TerrainElement* element : elements) {
                        set.IsElementVisible(*element, gx, gz);
                    }
                }
            }
            set.GetGridX(static_cast<float>(size));
        }
    }
}
