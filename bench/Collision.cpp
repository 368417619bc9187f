// The terrain's collision queries of a frame: shared primitives moved into the
// world per element, then asked for capsule, sphere and ray contacts; and the
// sphere/triangle contact of terrain areas. The ray contact (12 face
// triangles) is set beside the box's own segment test, the cheap rejection
// a caller can put in front of it.

#include <benchmark/benchmark.h>

#include <vector>

#include "Library/Collision/CollisionPrimitiveBox.h"
#include "Library/Collision/CollisionPrimitiveSphere.h"
#include "Library/Collision/CollisionUtil.h"
#include "Library/Math/Capsule.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Random.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"

namespace {

// Each element benchmark runs one query per element per iteration, and reports iterations ×
// ELEMENTS items, so items per second reads as queries per second.
constexpr int ELEMENTS = 1000;

// One placement: a world matrix with rotation and translation, plus a per-axis scale passed beside
// it to SetTransform.
struct Element {
    Matrix4 matrix;
    Vector3 scale;
};

// Reseeds Random with 3 on every call, so every benchmark and PlacedBoxes get the same 1,000
// placements whatever order the benchmarks run in. Translations fall in x and z between -50 and 50
// at y 0, rotations cover up to about one full turn, and each scale axis lies between 0.5 and 2.
std::vector<Element> SampleElements() {
    Random::Seed(3);
    std::vector<Element> elements(ELEMENTS);
    for (Element& e : elements) {
        e.matrix = Matrix4::CreateRotationY(Random::Float(0, 6.28f));
        // SetTranslation writes into the matrix CreateRotationY just built; assigning the rotation
        // after it would throw the translation away.
        e.matrix.SetTranslation(Random::Float(-50, 50), 0, Random::Float(-50, 50));
        e.scale = Vector3(Random::Float(0.5f, 2), Random::Float(0.5f, 2), Random::Float(0.5f, 2));
    }
    return elements;
}

// The primitive's own matrix: 0.4 radians about Y, lifted to (0.5, 1, 0); each benchmark builds
// its primitive with it once and only swaps the element transform afterwards.
Matrix4 BoneMatrix() {
    Matrix4 bone = Matrix4::CreateRotationY(0.4f);
    bone.SetTranslation(0.5f, 1, 0);
    return bone;
}

void BM_BoxCapsuleContacts(benchmark::State& state) {
    const std::vector<Element> elements = SampleElements();
    // Built once outside the loop, so the timing holds SetTransform plus the query per element,
    // not construction.
    CollisionPrimitiveBox box(BoneMatrix(), Vector3(2, 1, 1));
    const Capsule walker(Vector2(0, 0), Vector2(1, 0), 0.5f, 0.8f);
    // One IntersectionInfo is reused by every query; only the boolean results are counted.
    CollisionPrimitive::IntersectionInfo info;
    for (auto _ : state) {
        int hits = 0;
        for (const Element& e : elements) {
            box.SetTransform(e.matrix, e.scale);
            hits += box.GetCapsuleIntersection(walker, info) ? 1 : 0;
        }
        // Keeps the query loop from being discarded, since its results are otherwise unused.
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_BoxCapsuleContacts);

// Same elements and walker as the box run, so the two numbers compare directly.
void BM_SphereCapsuleContacts(benchmark::State& state) {
    const std::vector<Element> elements = SampleElements();
    CollisionPrimitiveSphere sphere(Vector3(0.5f, 1, 0), 1.5f);
    const Capsule walker(Vector2(0, 0), Vector2(1, 0), 0.5f, 0.8f);
    CollisionPrimitive::IntersectionInfo info;
    for (auto _ : state) {
        int hits = 0;
        for (const Element& e : elements) {
            sphere.SetTransform(e.matrix, e.scale);
            hits += sphere.GetCapsuleIntersection(walker, info) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_SphereCapsuleContacts);

void BM_BoxSphereContacts(benchmark::State& state) {
    const std::vector<Element> elements = SampleElements();
    CollisionPrimitiveBox box(BoneMatrix(), Vector3(2, 1, 1));
    const Sphere body(Vector3(1, 1, 0), 1.0f);
    CollisionPrimitive::IntersectionInfo info;
    for (auto _ : state) {
        int hits = 0;
        for (const Element& e : elements) {
            box.SetTransform(e.matrix, e.scale);
            hits += box.GetSphereIntersection(body, info) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_BoxSphereContacts);

// Boxes moved once; the ray runs through the middle of the field.
std::vector<CollisionPrimitiveBox> PlacedBoxes() {
    // One constructed box is copied ELEMENTS times, then each copy gets its own transform; because
    // SampleElements reseeds, box i stands where element i stood in the runs above.
    std::vector<CollisionPrimitiveBox> boxes(ELEMENTS, CollisionPrimitiveBox(BoneMatrix(), Vector3(2, 1, 1)));
    const std::vector<Element> elements = SampleElements();
    for (int i = 0; i < ELEMENTS; ++i) {
        boxes[i].SetTransform(elements[i].matrix, elements[i].scale);
    }
    return boxes;
}

// Starts at x = -60, outside the -50..50 span of the translations, at height 1, heading along +x
// with a slight +z drift, so it crosses the field through its middle.
const Ray FIELD_RAY(Vector3(-60, 1, -3), Vector3(1, 0, 0.05f), 120);

// The transforms are set before the loop, so unlike the capsule and sphere runs this times the
// query alone.
void BM_BoxRayContacts(benchmark::State& state) {
    const std::vector<CollisionPrimitiveBox> boxes = PlacedBoxes();
    CollisionPrimitive::IntersectionInfo info;
    for (auto _ : state) {
        int hits = 0;
        for (const CollisionPrimitiveBox& box : boxes) {
            hits += box.GetRayIntersection(FIELD_RAY, info) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_BoxRayContacts);

// Same boxes and ray as the contact run; the gap between the two timings is what an Intersects
// test in front of the contact query can save on misses.
void BM_BoxRaySegmentTestOnly(benchmark::State& state) {
    const std::vector<CollisionPrimitiveBox> boxes = PlacedBoxes();
    for (auto _ : state) {
        int hits = 0;
        for (const CollisionPrimitiveBox& box : boxes) {
            hits += box.Intersects(FIELD_RAY) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_BoxRaySegmentTestOnly);

void BM_SphereTriangleContacts(benchmark::State& state) {
    // A rolling ground of 2 × 32 × 32 triangles under a sphere that touches a few.
    constexpr int GRID = 32;
    // (GRID + 1)² = 33 × 33 = 1,089 points stored row by row in z, each row holding x from 0 to
    // 32.
    std::vector<Vector3> points;
    for (int z = 0; z <= GRID; ++z) {
        for (int x = 0; x <= GRID; ++x) {
            // Heights step through 0.0 to 0.8 in fifths: x = 1, z = 0 gives 7 % 5 = 2, so 0.4; x =
            // 1, z = 1 gives 10 % 5 = 0, so 0.0.
            const float height = 0.2f * static_cast<float>((x * 7 + z * 3) % 5);
            points.emplace_back(static_cast<float>(x), height, static_cast<float>(z));
        }
    }
    // Centred near the middle of the 32 × 32 ground, 1.1 up with radius 1.2, so only triangles
    // within 1.2 of the centre can touch it and most of the tests miss.
    const Sphere body(Vector3(16.3f, 1.1f, 16.6f), 1.2f);
    for (auto _ : state) {
        int hits = 0;
        // Output parameters shared by all calls; their values are never read.
        float enter = 0.0f;
        Vector3 position;
        Vector3 normal;
        for (int z = 0; z < GRID; ++z) {
            for (int x = 0; x < GRID; ++x) {
                // Row stride is GRID + 1 = 33 points, so x = 0, z = 1 is points[33].
                const Vector3& p00 = points[z * (GRID + 1) + x];
                const Vector3& p10 = points[z * (GRID + 1) + x + 1];
                const Vector3& p01 = points[(z + 1) * (GRID + 1) + x];
                const Vector3& p11 = points[(z + 1) * (GRID + 1) + x + 1];
                // Each cell is split along its p01–p10 diagonal into two triangles that both list
                // their corners in the same winding.
                hits += CollisionUtil::IntersectSphereTriangle(body, p00, p01, p10, enter, position, normal) ? 1 : 0;
                hits += CollisionUtil::IntersectSphereTriangle(body, p10, p01, p11, enter, position, normal) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    // 32 × 32 cells × 2 triangles = 2,048 tests per iteration.
    state.SetItemsProcessed(state.iterations() * GRID * GRID * 2);
}
BENCHMARK(BM_SphereTriangleContacts);

}  // namespace
