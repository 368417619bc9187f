#pragma once
// A precomputed potentially-visible set over the terrain: the ground plane is
// cut into a square grid of cells, and every terrain element carries one bit
// per cell, set when the ground sectors hide it from anywhere in that cell.
// The set holds only the grid; the bits live in the elements. It is built
// offline by sampling eye points over each cell and picking rays against the
// sectors, saved as "visibility.pvs" and loaded back by element name.
//
// The file, little-endian throughout: magic 0xBAADBEEF, grid size, step x,
// step z, minimum x, minimum z, record count; then per named element its
// name length L (with the zero), the name and its zero, the six floats of
// its world box (minimum x, y, z, maximum x, y, z) and its bits.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Library/Base/Uncopyable.h"

class MeshPicker;
class TerrainElement;
class TerrainSector;

class TerrainPvSet : public Uncopyable {
public:
    struct Occluder {
        TerrainSector* sector;
        MeshPicker* meshPicker;  // owned during the build
    };

    static constexpr uint32_t MAGIC = 0xBAADBEEFu;
    static constexpr size_t HEADER_SIZE = 28;
    // The longest name a record may hold, its zero included.
    static constexpr int MAX_NAME_LENGTH = 256;

    // The requested size is raised to the next power of two.
    explicit TerrainPvSet(int requestedGridSize);
    virtual ~TerrainPvSet() = default;

    int GetGridSize() const { return gridSize; }
    float GetStepX() const { return stepX; }
    float GetStepZ() const { return stepZ; }
    float GetMinX() const { return minX; }
    float GetMinZ() const { return minZ; }
    // Whole bytes of bits per element: a grid below 4 still takes one.
    size_t GetBitsSize() const;

    // The cell of a position, the nearest border cell outside the grid.
    int GetGridX(float x) const;
    int GetGridZ(float z) const;
    // True without bits or with the cell's bit clear.
    bool IsElementVisible(const TerrainElement& element, int gx, int gz) const;
    static TerrainElement* FindElement(const std::vector<TerrainElement*>& elements, const char* name);

    // Gives every element new bits; the sectors among them are the occluders.
    void Build(const std::vector<TerrainElement*>& elements, int samples, float eyeHeight);
    // True when the element is hidden from the eye over (x, z).
    bool CheckOcclusion(float x, float eyeHeight, float z, const TerrainElement& element,
                        const std::vector<Occluder>& occluders) const;

    // The file's bytes: the named elements, in element order.
    std::vector<uint8_t> Encode(const std::vector<TerrainElement*>& elements) const;
    // Refuses a file that is not whole and valid before any element changes.
    bool Decode(const std::vector<TerrainElement*>& elements, const uint8_t* bytes, size_t size);
    bool Save(const std::vector<TerrainElement*>& elements, const char* path) const;
    bool Load(const std::vector<TerrainElement*>& elements, const char* path);

private:
    // Every record lies within the data with a sound name length and zero.
    bool Validate(const uint8_t* bytes, size_t size) const;

    int gridSize;
    float stepX = 0.0f;
    float stepZ = 0.0f;
    float minX = 0.0f;
    float minZ = 0.0f;
};
