/*
 * Picks triangles of a mesh with a ray and reports the nearest hit. BeginPicking sets the mesh and
 * its world matrix and keeps the inverse. Each Pick moves the ray into the mesh's own space, may
 * cull it by the mesh's bounding sphere and box, and reads the index and position arrays on first
 * need. It then tests every triangle, or only those of grid cells (built by PartitionMesh) whose
 * bounds the ray crosses, and appends one record per hit. The Get methods choose the smallest
 * recorded distance and blend that triangle's positions or vertex attributes by its barycentric
 * weights. EndPicking, or the destructor after an unmatched BeginPicking, drops the arrays and
 * hits.
 */
#include "Library/Collision/MeshPicker.h"

#include <algorithm>
#include <climits>

#include "Console/OS.h"
#include "Library/Collision/CollisionUtil.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/VertexColor.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"
#include "Library/Math/Vector2.h"
#include "Library/Util/Color.h"

// Extract writes three floats per vertex straight into Vector3 storage, so any padding would
// misalign every vertex after the first.
static_assert(sizeof(Vector3) == 3 * sizeof(float), "positions are read straight into Vector3 arrays");

namespace {

// The cell of a coordinate on one axis: truncated, then held to the grid. An
// axis without extent (a flat mesh, or a box that was never computed) and a
// coordinate that is not a number fall into cell 0.
int CellOf(float value, float minimum, float cellSize, int count) {
    if (!(cellSize > 0.0f)) {
        return 0;
    }
    // For example, with minimum 0, cellSize 2.5 and count 4, a value of 7.5 gives cell 3, 10 gives
    // 4 and is held to 3, and -1 gives -0.4 and falls to 0.
    const float cell = (value - minimum) / cellSize;
    if (!(cell >= 0.0f)) {
        return 0;
    }
    return cell >= static_cast<float>(count) ? count - 1 : static_cast<int>(cell);
}

}  // namespace

MeshPicker::~MeshPicker() {
    if (beginCalled) {
        EndPicking();
    }
}

// Extraction waits for the first Pick or PartitionMesh. Any grid built earlier stays in place;
// GetTriangleIndices screens the triangle numbers it lists.
void MeshPicker::BeginPicking(Mesh* mesh, const Matrix4& transformation) {
    ReleaseMeshData();
    hits.clear();
    beginCalled = true;
    isMeshDataExtracted = false;
    currentMesh = mesh;
    currentTransformation = transformation;
    inverseTransformation = currentTransformation.Inverse();
}

// The inverse is recomputed only when the matrix changes. Arrays and hits are kept.
void MeshPicker::SetTransformation(const Matrix4& transformation) {
    if (transformation != currentTransformation) {
        currentTransformation = transformation;
        inverseTransformation = currentTransformation.Inverse();
    }
}

// This runs once per BeginPicking. After SetMeshData the flag is already set, so handed-in data is
// not overwritten. A failed or empty stream leaves its array null and its count 0, so picks then
// test nothing.
void MeshPicker::ExtractMeshData() {
    if (isMeshDataExtracted || !currentMesh) {
        return;
    }
    ReleaseMeshData();
    if (AttributeStream* stream = currentMesh->GetIndexStream()) {
        const int count = stream->GetSize();
        if (count > 0) {
            indexData.reset(new uint32_t[static_cast<size_t>(count)]());
            if (stream->Extract(indexData.get(), AttributeDescription(ATTRIBUTEUSAGE_INDEX, ATTRIBUTETYPE_U32, 1, 0),
                                0, count)) {
                numIndices = count;
            } else {
                indexData.reset();
            }
        }
    }
    const VertexUnit* unit = currentMesh->GetVertexUnit();
    if (AttributeStream* stream = unit ? unit->GetVertexStream(ATTRIBUTEUSAGE_POSITION, 0) : nullptr) {
        const int count = stream->GetSize();
        if (count > 0) {
            positionData.reset(new Vector3[static_cast<size_t>(count)]);
            if (stream->Extract(positionData.get(),
                                AttributeDescription(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0), 0, count)) {
                numPositions = count;
            } else {
                positionData.reset();
            }
        }
    }
    isMeshDataExtracted = true;
}

void MeshPicker::PartitionMesh(int splitX, int splitY, int splitZ) {
    // Each triangle is filed into every cell that holds one of its corners. A cell's bounds grow
    // by the whole triangle, so a ray crossing any part of it passes that cell's test.
    ExtractMeshData();
    meshPartitions.clear();
    meshPartitionCountX = 0;
    meshPartitionCountY = 0;
    meshPartitionCountZ = 0;
    // The product is taken in 64 bits, so a split like 2000 × 2000 × 2000 (8e9 cells) is rejected
    // rather than wrapping.
    const long long cells = static_cast<long long>(splitX) * splitY * splitZ;
    if (splitX < 1 || splitY < 1 || splitZ < 1 || cells > INT_MAX) {
        Warning("MeshPicker::PartitionMesh: no grid of %d x %d x %d cells", splitX, splitY, splitZ);
        return;
    }
    meshPartitionCountX = splitX;
    meshPartitionCountY = splitY;
    meshPartitionCountZ = splitZ;
    meshPartitions.resize(static_cast<size_t>(cells));

    // Data handed in without a mesh is sorted over its own bounds.
    AABB box;
    if (currentMesh) {
        box = currentMesh->GetAABB();
    } else {
        box.AddVertices(positionData.get(), numPositions);
    }
    const int counts[3] = {splitX, splitY, splitZ};
    float cellSize[3];
    for (int axis = 0; axis < 3; ++axis) {
        // A flat axis gives cell size 0, and CellOf then puts every corner in cell 0 of that axis.
        cellSize[axis] = (box.maxVertex.tuple[axis] - box.minVertex.tuple[axis]) / static_cast<float>(counts[axis]);
    }

    const int triangles = numIndices / 3;
    for (int n = 0; n < triangles; ++n) {
        const uint32_t* entry = GetTriangleIndices(n);
        if (!entry) {
            continue;
        }
        const Vector3& p0 = positionData[entry[0]];
        const Vector3& p1 = positionData[entry[1]];
        const Vector3& p2 = positionData[entry[2]];
        for (int k = 0; k < 3; ++k) {
            const Vector3& p = positionData[entry[k]];
            int c[3];
            for (int axis = 0; axis < 3; ++axis) {
                c[axis] = CellOf(p.tuple[axis], box.minVertex.tuple[axis], cellSize[axis], counts[axis]);
            }
            // Cells are laid out x fastest. With splitX 4 and splitY 2, cell (1, 1, 2) is 1 + 4 ×
            // (1 + 2 × 2) = 21.
            MeshPartition& cell = meshPartitions[static_cast<size_t>(c[0] + splitX * (c[1] + splitY * c[2]))];
            // Triangles arrive in order, so the back equals n only when an earlier corner of this
            // triangle chose the same cell. Corners in cells A, B, A file the triangle once in A
            // and once in B.
            if (cell.triangles.empty() || cell.triangles.back() != static_cast<uint32_t>(n)) {
                cell.triangles.push_back(static_cast<uint32_t>(n));
                cell.bounds.AddVertex(p0);
                cell.bounds.AddVertex(p1);
                cell.bounds.AddVertex(p2);
            }
        }
    }
}

// Counts become 0 for null arrays and negative counts. The extraction flag is set so these arrays
// replace the mesh's own, and the grid is cleared because it numbers triangles of the old data.
void MeshPicker::SetMeshData(uint32_t* meshIndexData, int meshIndexCount, Vector3* meshPositionData,
                             int meshPositionCount) {
    indexData.reset(meshIndexData);
    positionData.reset(meshPositionData);
    numIndices = meshIndexData ? std::max(meshIndexCount, 0) : 0;
    numPositions = meshPositionData ? std::max(meshPositionCount, 0) : 0;
    isMeshDataExtracted = true;
    meshPartitionCountX = 0;
    meshPartitionCountY = 0;
    meshPartitionCountZ = 0;
    meshPartitions.clear();
    // They name vertices of the data just replaced.
    hits.clear();
}

void MeshPicker::EndPicking() {
    ReleaseMeshData();
    hits.clear();
    beginCalled = false;
    isMeshDataExtracted = false;
    currentMesh = nullptr;
}

void MeshPicker::ReleaseMeshData() {
    indexData.reset();
    positionData.reset();
    // The count goes with the list it counts: a later pick without data tests nothing.
    numIndices = 0;
    numPositions = 0;
}

bool MeshPicker::Pick(const Vector2& screenPosition, float length) {
    return Pick(CollisionUtil::CreatePickingRay(screenPosition, length), false, true);
}

// Triangle tests run on the ray moved into mesh space, so recorded distances are measured along
// that moved ray.
bool MeshPicker::Pick(const Ray& ray, bool stopAtFirstIntersection, bool useMeshBoundingVolumes) {
    hits.clear();
    Ray local(ray);
    local.Transform(inverseTransformation);
    if (useMeshBoundingVolumes && currentMesh) {
        // The ray must meet both the sphere and the box. Culled picks return before any mesh data
        // is read.
        if (!currentMesh->GetBoundingSphere().Intersects(local) || !currentMesh->GetAABB().Intersects(local)) {
            return false;
        }
    }
    ExtractMeshData();

    bool hit = false;
    if (!meshPartitions.empty()) {
        // A triangle listed in several cells is tested, and recorded, once per cell.
        for (const MeshPartition& cell : meshPartitions) {
            if (cell.triangles.empty() || !cell.bounds.Intersects(local)) {
                continue;
            }
            for (const uint32_t n : cell.triangles) {
                if (TestTriangle(local, static_cast<int>(n))) {
                    // An early stop leaves exactly one hit recorded.
                    if (stopAtFirstIntersection) {
                        return true;
                    }
                    hit = true;
                }
            }
        }
    } else {
        const int triangles = numIndices / 3;
        for (int n = 0; n < triangles; ++n) {
            if (TestTriangle(local, n)) {
                if (stopAtFirstIntersection) {
                    return true;
                }
                hit = true;
            }
        }
    }
    return hit;
}

// Returns null for a triangle number outside the index array, and for a triangle naming a vertex
// beyond the position array. With no index data the first check already fails, because numIndices
// is 0.
const uint32_t* MeshPicker::GetTriangleIndices(int primitiveNumber) const {
    // A grid built for another mesh may list triangles this one lacks.
    if (primitiveNumber < 0 || primitiveNumber >= numIndices / 3) {
        return nullptr;
    }
    const uint32_t* entry = indexData.get() + 3 * static_cast<size_t>(primitiveNumber);
    const uint32_t vertices = static_cast<uint32_t>(numPositions);
    if (entry[0] >= vertices || entry[1] >= vertices || entry[2] >= vertices) {
        return nullptr;
    }
    return entry;
}

bool MeshPicker::TestTriangle(const Ray& ray, int primitiveNumber) {
    const uint32_t* entry = GetTriangleIndices(primitiveNumber);
    if (!entry) {
        return false;
    }
    float t = 0.0f;
    float w1 = 0.0f;
    float w0 = 0.0f;
    // Only front faces, where (p1 - p0) × (p2 - p0) faces the ray, are hit, and only between the
    // ray's start and its length.
    if (!CollisionUtil::IntersectRayTriangle(ray, positionData[entry[0]], positionData[entry[1]],
                                             positionData[entry[2]], t, w1, w0) ||
        t < 0.0f || t > ray.length) {
        return false;
    }
    Intersection hit;
    hit.primitiveNumber = primitiveNumber;
    for (int k = 0; k < 3; ++k) {
        hit.indices[k] = static_cast<int>(entry[k]);
    }
    // The weights follow the corners in order, so the hit point is p0·w0 + p1·w1 + p2·(1 - w0 -
    // w1), the sum GetNearestPosition forms.
    hit.barycentricCoordinates[0] = w0;
    hit.barycentricCoordinates[1] = w1;
    hit.barycentricCoordinates[2] = 1.0f - w0 - w1;
    hit.distance = t;
    hits.push_back(hit);
    return true;
}

// On equal distances the earlier record wins. The pointer stays valid only until hits next
// changes.
const MeshPicker::Intersection* MeshPicker::FindNearestHit() const {
    const Intersection* nearest = nullptr;
    for (const Intersection& hit : hits) {
        if (!nearest || hit.distance < nearest->distance) {
            nearest = &hit;
        }
    }
    return nearest;
}

bool MeshPicker::GetNearestIntersection(Intersection& result) const {
    const Intersection* hit = FindNearestHit();
    if (!hit) {
        return false;
    }
    result = *hit;
    return true;
}

// The corners come from the picker's arrays in mesh space and are not moved by the current
// transformation.
bool MeshPicker::GetNearestTriangle(Vector3& p0, Vector3& p1, Vector3& p2) const {
    const Intersection* hit = FindNearestHit();
    if (!hit) {
        return false;
    }
    // Hits are recorded only for triangles inside the current arrays.
    p0 = positionData[static_cast<size_t>(hit->indices[0])];
    p1 = positionData[static_cast<size_t>(hit->indices[1])];
    p2 = positionData[static_cast<size_t>(hit->indices[2])];
    return true;
}

bool MeshPicker::GetNearestPosition(Vector3& result) const {
    Vector3 p[3];
    if (!GetNearestTriangle(p[0], p[1], p[2])) {
        return false;
    }
    const float* w = FindNearestHit()->barycentricCoordinates;
    result = p[0] * w[0] + p[1] * w[1] + p[2] * w[2];
    return true;
}

bool MeshPicker::GetNearestFaceNormal(Vector3& result) const {
    Vector3 p0;
    Vector3 p1;
    Vector3 p2;
    if (!GetNearestTriangle(p0, p1, p2)) {
        return false;
    }
    // Because only front faces are hit, this unit normal points back towards the side the ray came
    // from.
    result = (p1 - p0).CrossProduct(p2 - p0);
    result.Normalize();
    return true;
}

// This reads one element per corner into target, spaced by the description's stride, so target
// must hold three of them. It needs the mesh's vertex unit even when positions were handed in.
bool MeshPicker::ReadNearestVertices(AttributeUsage usage, AttributeType type, int components, void* target) const {
    const Intersection* hit = FindNearestHit();
    const VertexUnit* unit = currentMesh ? currentMesh->GetVertexUnit() : nullptr;
    AttributeStream* stream = unit ? unit->GetVertexStream(usage, 0) : nullptr;
    if (!hit || !stream) {
        return false;
    }
    const AttributeDescription description(usage, type, components, 0);
    unsigned char* out = static_cast<unsigned char*>(target);
    for (int k = 0; k < 3; ++k) {
        // Handed-in positions may name vertices the mesh's other streams lack.
        if (hit->indices[k] >= stream->GetSize() ||
            !stream->Extract(out + k * description.stride, description, hit->indices[k], 1)) {
            return false;
        }
    }
    return true;
}

bool MeshPicker::GetNearestNormal(Vector3& result) const {
    Vector3 normals[3];
    if (!ReadNearestVertices(ATTRIBUTEUSAGE_NORMAL, ATTRIBUTETYPE_FLOAT, 3, normals)) {
        return false;
    }
    const float* w = FindNearestHit()->barycentricCoordinates;
    // The blended normal is not normalised again.
    result = normals[0] * w[0] + normals[1] * w[1] + normals[2] * w[2];
    return true;
}

bool MeshPicker::GetNearestUV(Vector2& result) const {
    float uv[6] = {};
    if (!ReadNearestVertices(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, uv)) {
        return false;
    }
    const float* w = FindNearestHit()->barycentricCoordinates;
    // The array holds u0, v0, u1, v1, u2, v2 in order.
    result = Vector2(uv[0] * w[0] + uv[2] * w[1] + uv[4] * w[2], uv[1] * w[0] + uv[3] * w[1] + uv[5] * w[2]);
    return true;
}

bool MeshPicker::GetNearestColor(Color& result) const {
    unsigned char bytes[12] = {};
    // Each corner's colour is four bytes. Each is unpacked and weighted channel by channel below.
    if (!ReadNearestVertices(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, bytes)) {
        return false;
    }
    const float* w = FindNearestHit()->barycentricCoordinates;
    float channels[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k) {
        const Color color = UnpackVertexColor(LoadVertexColor(bytes + 4 * k));
        channels[0] += color.red * w[k];
        channels[1] += color.green * w[k];
        channels[2] += color.blue * w[k];
        channels[3] += color.alpha * w[k];
    }
    result = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

bool MeshPicker::GetBatchIndex(int& result) const {
    const Intersection* hit = FindNearestHit();
    if (!hit || !currentMesh) {
        return false;
    }
    // The triangle's first index entry is 3 × its number, taken in 64 bits. A bag covers entries
    // startIndex up to startIndex + 3 × primitiveCount. For example, primitive 10 gives entry 30,
    // which lies in a bag with startIndex 24 and primitiveCount 4 (entries 24 to 35). The first
    // covering bag wins.
    const long long entry = 3LL * hit->primitiveNumber;
    for (int i = 0; i < currentMesh->GetBatchCount(); ++i) {
        const Mesh::BatchBag* bag = currentMesh->GetBatchBag(i);
        if (entry >= bag->startIndex && entry < bag->startIndex + 3LL * bag->primitiveCount) {
            result = i;
            return true;
        }
    }
    return false;
}

// Hits are printed in the order they were recorded, one line each: corner indices, then distance.
void MeshPicker::PrintHits() const {
    for (const Intersection& hit : hits) {
        OSReport("%d, %d, %d (%f)\n", hit.indices[0], hit.indices[1], hit.indices[2], hit.distance);
    }
}
