// The terrain manager's two hot paths, each beside its yardstick in the same
// run:
// - BM_TerrainManagerUpdate: a frame's Update over 5,000 terrain elements
//   spread over 2 km, a quarter of them in view of a camera looking down on
//   one quadrant (culling through the quadtree, levels of detail, element
//   updates, the sorted lists), beside the brute force it replaces: all
//   5,000 bounding spheres tested against the frustum and the visible ones
//   std::sorted by distance. "ratio" is Update's time over the brute force's
//   (the aim: at most 2).
// - BM_TerrainHeightAt: GetHeightAt over one sector of 20,000 triangles with
//   its picker warm, beside a ray-triangle loop over all of its triangles.
//   "speedup" is the loop's time over the probe's (the aim: at least 10).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Library/Base/Singleton.h"
#include "Library/Collision/CollisionUtil.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Math/Frustum.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Random.h"
#include "Library/Math/Ray.h"
#include "Library/Terrain/TerrainElement.h"
#include "Library/Terrain/TerrainManager.h"
#include "Library/Terrain/TerrainSector.h"
#include "ModelRuntime/FileReader.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "tests/support/TempDisc.h"
#include "tools/writers/ModelFileBuilder.h"
#include "tools/writers/TerrainPiece.h"

namespace {

constexpr int ELEMENTS = 5000;
constexpr float AREA = 2000.0f;
// The height probe's ground: 101 x 101 vertices over 200 m, 20,000 triangles.
constexpr int GROUND_CELLS = 100;
constexpr float GROUND_SIZE = 200.0f;
constexpr int PROBES = 256;

typedef std::chrono::steady_clock Clock;

rigw::TerrainPieceDescription Piece(const char* name, float size, int cells) {
    rigw::TerrainPieceDescription piece;
    piece.name = name;
    piece.bones = {{std::string(name) + "_L0", {0, 0, 0}, {}}};
    piece.size = size;
    piece.cells = cells;
    return piece;
}

// A disc with the two pieces, the host and the managers started, the terrain initialised.
struct TerrainHost {
    TerrainHost() {
        HostReset();
        HostSetReportEcho(false);
        ReleaseSingletons();
        for (const rigw::TerrainPieceDescription& piece : {Piece("Boulder", 8.0f, 2), Piece("Field", GROUND_SIZE, GROUND_CELLS)}) {
            std::vector<uint8_t> bytes;
            rigw::MakeModelFile(rigw::TerrainPiece(piece), rigw::ModelFileOptions(), bytes);
            disc.Write("common/models/" + piece.name + ".rig", bytes);
        }
        disc.Use();
        FileSystem* files = FileSystem::Instance();
        files->Init();
        files->SetShortcut("<CP>", "common");
        files->SetShortcut("<PP>", "wii");
        GraphicsManager::Instance()->Init(nullptr);
        Rig::Instance()->Init();
        TerrainManager::Instance()->Init();
    }
    ~TerrainHost() {
        elements.clear();
        TerrainManager::Instance()->Exit();
        Rig::Instance()->Exit();
        ReleaseSingletons();
        rig::ResetLog();
        rig::ResetAllocator();
        rig::ResetFileReaders();
        HostReset();
    }

    template <class T>
    T* Place(const char* archetype, float x, float z) {
        T* element = new T();
        elements.emplace_back(element);
        element->SetArchetype(TerrainManager::Instance()->GetArchetype(archetype));
        element->matrix = Matrix4::CreateTranslation(x, 0.0f, z);
        element->UpdateArchetype();
        return element;
    }

    TempDisc disc;
    std::vector<std::unique_ptr<TerrainElement>> elements;
};

int BruteForce(const std::vector<std::unique_ptr<TerrainElement>>& elements, const Frustum& frustum,
               const Vector3& camera, std::vector<const TerrainElement*>& visible) {
    visible.clear();
    for (const std::unique_ptr<TerrainElement>& element : elements) {
        if (frustum.Intersects(element->GetBoundingSphere()) != INTERSECT_OUTSIDE) {
            visible.push_back(element.get());
        }
    }
    std::sort(visible.begin(), visible.end(), [&](const TerrainElement* a, const TerrainElement* b) {
        return (a->GetBoundingSphere().position - camera).GetSquaredLength() <
               (b->GetBoundingSphere().position - camera).GetSquaredLength();
    });
    return static_cast<int>(visible.size());
}

void BM_TerrainManagerUpdate(benchmark::State& state) {
    TerrainHost host;
    Random::Seed(5);
    for (int i = 0; i < ELEMENTS; ++i) {
        host.Place<TerrainElement>("Boulder", Random::Float(-AREA / 2, AREA / 2), Random::Float(-AREA / 2, AREA / 2));
    }
    TerrainManager* terrain = TerrainManager::Instance();
    terrain->RebuildTree(true);
    // Straight down onto the quadrant x < 0, z < 0, within the boulders' far distance of 1,000.
    GraphicsManager* gm = GraphicsManager::Instance();
    const Vector3 eye(-AREA / 4, 600.0f, -AREA / 4);
    gm->SetMatrix(Matrix4::CreateLookAt(eye, Vector3(-AREA / 4, 0.0f, -AREA / 4), Vector3(0, 0, 1)), MATRIXSTACK_VIEW);
    // A square view whose edges meet the ground at the quadrant's borders.
    const float fieldOfView = 2.0f * std::atan((AREA / 4) / eye.y);
    gm->SetMatrix(Matrix4::CreatePerspective(fieldOfView, 1.0f, 1.0f, 1000.0f, true), MATRIXSTACK_PROJECTION);
    const Frustum frustum = gm->CalcFrustum();
    terrain->Update(1.0f / 30.0f);  // every element in view takes its level
    std::vector<const TerrainElement*> visible;
    visible.reserve(ELEMENTS);
    Clock::duration update{}, brute{};
    int bruteVisible = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        terrain->Update(1.0f / 30.0f);
        const Clock::time_point middle = Clock::now();
        bruteVisible = BruteForce(host.elements, frustum, eye, visible);
        benchmark::DoNotOptimize(visible.data());
        update += middle - start;
        brute += Clock::now() - middle;
    }
    const double updateNs = std::chrono::duration<double, std::nano>(update).count() / state.iterations();
    const double bruteNs = std::chrono::duration<double, std::nano>(brute).count() / state.iterations();
    state.counters["update_ns"] = updateNs;
    state.counters["brute_ns"] = bruteNs;
    state.counters["ratio"] = updateNs / bruteNs;
    state.counters["visible"] = terrain->GetVisibleElementCount();
    state.counters["brute_visible"] = bruteVisible;
    state.counters["nodes_tested"] = terrain->GetQuadtree().GetNodesTested();
}
BENCHMARK(BM_TerrainManagerUpdate);

// The nearest hit of a ray over every triangle of the field, laid out as the piece writer lays it out.
float LoopHeight(const std::vector<Vector3>& triangles, float x, float z) {
    const Ray ray(Vector3(x, 1000.0f, z), Vector3(0.0f, -1.0f, 0.0f), 2000.0f);
    float nearest = 2000.0f;
    for (size_t i = 0; i < triangles.size(); i += 3) {
        float t = 0.0f, u = 0.0f, v = 0.0f;
        if (CollisionUtil::IntersectRayTriangle(ray, triangles[i], triangles[i + 1], triangles[i + 2], t, u, v) &&
            t < nearest) {
            nearest = t;
        }
    }
    return nearest < 2000.0f ? 1000.0f - nearest : TerrainManager::NO_GROUND_HEIGHT;
}

std::vector<Vector3> FieldTriangles() {
    const int side = GROUND_CELLS + 1;
    const float step = GROUND_SIZE / GROUND_CELLS;
    auto vertex = [&](int x, int z) { return Vector3(-GROUND_SIZE / 2 + x * step, 0.0f, -GROUND_SIZE / 2 + z * step); };
    std::vector<Vector3> triangles;
    for (int z = 0; z + 1 < side; ++z) {
        for (int x = 0; x + 1 < side; ++x) {
            // The writer's winding: (a, c, b) and (b, c, d).
            triangles.insert(triangles.end(), {vertex(x, z), vertex(x, z + 1), vertex(x + 1, z)});
            triangles.insert(triangles.end(), {vertex(x + 1, z), vertex(x, z + 1), vertex(x + 1, z + 1)});
        }
    }
    return triangles;
}

void BM_TerrainHeightAt(benchmark::State& state) {
    TerrainHost host;
    host.Place<TerrainSector>("Field", 0.0f, 0.0f);
    TerrainManager* terrain = TerrainManager::Instance();
    terrain->RebuildTree(true);
    const std::vector<Vector3> triangles = FieldTriangles();
    Random::Seed(9);
    std::vector<Vector2> points(PROBES);
    for (Vector2& point : points) {
        point = Vector2(Random::Float(-90.0f, 90.0f), Random::Float(-90.0f, 90.0f));
    }
    terrain->GetHeightAt(0.0f, 0.0f);  // the picker bound and its grid made
    Clock::duration probe{}, loop{};
    float a = 0.0f, b = 0.0f;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const Vector2& point : points) {
            a += terrain->GetHeightAt(point.x, point.y);
        }
        const Clock::time_point middle = Clock::now();
        for (const Vector2& point : points) {
            b += LoopHeight(triangles, point.x, point.y);
        }
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        probe += middle - start;
        loop += Clock::now() - middle;
    }
    const double probeNs = std::chrono::duration<double, std::nano>(probe).count() / state.iterations() / PROBES;
    const double loopNs = std::chrono::duration<double, std::nano>(loop).count() / state.iterations() / PROBES;
    state.counters["probe_ns"] = probeNs;
    state.counters["loop_ns"] = loopNs;
    state.counters["speedup"] = loopNs / probeNs;
    state.counters["triangles"] = static_cast<double>(triangles.size() / 3);
    // Both found the same flat ground.
    state.counters["same_heights"] = a == b ? 1 : 0;
}
BENCHMARK(BM_TerrainHeightAt);

}  // namespace
