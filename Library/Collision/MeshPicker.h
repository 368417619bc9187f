#pragma once
// Ray picking against the triangles of one render mesh. The world ray is
// moved into the mesh's own space; the index and position streams are read
// once per picking pass into plain arrays, the triangles may be sorted into a
// grid of cells with their own bounds, and every triangle hit is recorded.
// The queries answer for the nearest hit: the one with the smallest distance,
// the first found among equals. Distances and positions stay in mesh space.
//
// Works on triangle lists: triangle n uses index entries 3n to 3n + 2. Mesh
// data comes from model files, so a triangle with an index past the position
// stream (or a grid entry past the index list) is never tested, and the
// attribute queries read only vertices their streams hold.

#include <cstdint>
#include <memory>
#include <vector>

#include "Library/Graphics/AttributeDescription.h"
#include "Library/Math/AABB.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector3.h"

class Color;
class Mesh;
class Ray;
class Vector2;

class MeshPicker {
public:
    // One triangle hit.
    struct Intersection {
        int primitiveNumber = 0;  // its indices are entries 3n, 3n + 1, 3n + 2
        int indices[3] = {0, 0, 0};
        float barycentricCoordinates[3] = {0.0f, 0.0f, 0.0f};  // in the order of indices; sum 1
        float distance = 0.0f;  // along the ray from its origin, in mesh space
    };

    // One grid cell: the triangles with a vertex in it, and their whole bounds
    // (which reach beyond the cell's own box).
    struct MeshPartition {
        AABB bounds;
        std::vector<uint32_t> triangles;
    };

    // Idle: no grid, no data, identity matrices.
    MeshPicker() = default;
    ~MeshPicker();
    MeshPicker(const MeshPicker&) = delete;
    MeshPicker& operator=(const MeshPicker&) = delete;

    // Starts a pass on a mesh under its world matrix. The arrays and hits of
    // an earlier pass are dropped: they belong to the mesh that pass read.
    void BeginPicking(Mesh* mesh, const Matrix4& transformation);
    // Stores the matrix and its inverse unless it equals the current one.
    void SetTransformation(const Matrix4& transformation);
    // Reads the index list and the positions, once per pass.
    void ExtractMeshData();
    // Sorts the current mesh's triangles into splitX x splitY x splitZ cells
    // over its bounding box. The grid serves every later pass until it is
    // replaced, so a picker moved to another mesh is partitioned again.
    // Counts below 1 leave no grid.
    void PartitionMesh(int splitX, int splitY, int splitZ);
    // Takes ownership of the two arrays (freed as arrays) in place of the
    // mesh's data for the rest of the pass, and drops the grid and the hits.
    void SetMeshData(uint32_t* meshIndexData, int meshIndexCount, Vector3* meshPositionData, int meshPositionCount);
    // Frees the arrays and the hits and forgets the mesh; the grid stays.
    void EndPicking();
    bool IsPicking() const { return beginCalled; }
    // The mesh of the current pass, or null.
    Mesh* GetCurrentMesh() const { return currentMesh; }

    // The picking ray through the screen position, `length` long, all hits
    // collected, the mesh's bounding volumes tested first.
    bool Pick(const Vector2& screenPosition, float length);
    // Replaces the hit list with the triangles the ray (in world space) hits
    // from their front, 0 <= distance <= the ray's length. True on a hit.
    bool Pick(const Ray& ray, bool stopAtFirstIntersection, bool useMeshBoundingVolumes);

    // Each false when there is no hit, the attribute queries also when the
    // mesh has no such stream (index 0 of its usage).
    bool GetNearestIntersection(Intersection& result) const;
    // Mesh-space corners in the order of the triangle's indices.
    bool GetNearestTriangle(Vector3& p0, Vector3& p1, Vector3& p2) const;
    bool GetNearestPosition(Vector3& result) const;
    // The vertex normals weighted, not normalised.
    bool GetNearestNormal(Vector3& result) const;
    // (p1 - p0) x (p2 - p0), unit length; a degenerate triangle gives zero
    // with the null-vector warning.
    bool GetNearestFaceNormal(Vector3& result) const;
    bool GetNearestUV(Vector2& result) const;
    bool GetNearestColor(Color& result) const;
    // The first batch whose index range holds the triangle's first entry.
    bool GetBatchIndex(int& result) const;
    // Each hit as "i0, i1, i2 (distance)".
    void PrintHits() const;

    // The hits of the last Pick, in the order they were found.
    const std::vector<Intersection>& GetHits() const { return hits; }

private:
    // Records the triangle when the mesh-space ray hits its front within its length.
    bool TestTriangle(const Ray& ray, int primitiveNumber);
    // The triangle's three index entries when they lie inside the position
    // array, else null.
    const uint32_t* GetTriangleIndices(int primitiveNumber) const;
    void ReleaseMeshData();
    // The nearest hit, or null.
    const Intersection* FindNearestHit() const;
    // The nearest hit's three vertices of the usage's first stream, read as
    // `components` values of `type` each into `target` (3 x the element size).
    bool ReadNearestVertices(AttributeUsage usage, AttributeType type, int components, void* target) const;

    std::vector<MeshPartition> meshPartitions;  // cell (x, y, z) at x + countX * (y + countY * z); empty: no grid
    int meshPartitionCountX = 0;
    int meshPartitionCountY = 0;
    int meshPartitionCountZ = 0;
    std::vector<Intersection> hits;
    bool beginCalled = false;
    bool isMeshDataExtracted = false;
    Mesh* currentMesh = nullptr;  // not owned
    Matrix4 currentTransformation;
    Matrix4 inverseTransformation;
    int numIndices = 0;
    std::unique_ptr<uint32_t[]> indexData;
    std::unique_ptr<Vector3[]> positionData;  // mesh space
    int numPositions = 0;
};
