// Picking the ground under the pointer: rays from above onto a rolling height
// field of 101 x 101 vertices (20,000 triangles), the whole triangle list
// tested beside grids of several sizes; a whole picking pass (the streams read
// into arrays, one pick, the pass ended); and the grid's construction.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "Library/Base/Singleton.h"
#include "Library/Collision/MeshPicker.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/MeshGenerator.h"
#include "Library/Math/Random.h"
#include "Library/Math/Ray.h"
#include "Library/Util/Color.h"

namespace {

constexpr int SIDE = 101;  // vertices per side: 2 x 100 x 100 triangles
constexpr float EXTENT = 200.0f;
constexpr int RAYS = 256;

void StartHost() {
    HostReset();
    HostSetReportEcho(false);
    ReleaseSingletons();
    GraphicsManager::Instance()->Init(nullptr);
}

// Hills up to 20 high from an indexed image whose palette's red is the index.
Mesh* CreateGround() {
    Image image;
    image.Create(SIDE, SIDE, FORMAT_I8, false, PALETTEFORMAT_A8R8G8B8);
    for (int i = 0; i < 256; ++i) {
        unsigned char* entry = image.GetPalette() + 4 * i;
        entry[0] = static_cast<unsigned char>(i);
        entry[1] = 0;
        entry[2] = 0;
        entry[3] = 255;
    }
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const float height = 0.5f + 0.25f * std::sin(x * 0.21f) + 0.25f * std::cos(y * 0.17f);
            image.GetPixels()[y * SIDE + x] = static_cast<unsigned char>(std::clamp(height, 0.0f, 1.0f) * 255.0f);
        }
    }
    Mesh* ground = MeshGenerator::Instance()->CreateHeightfield(EXTENT, EXTENT, 20.0f, &image, Color::WHITE);
    ground->ComputeBoundingVolumes();
    return ground;
}

// Straight down from above the ground, slightly slanted, over its whole area.
std::vector<Ray> GroundRays() {
    Random::Seed(5);
    std::vector<Ray> rays;
    for (int i = 0; i < RAYS; ++i) {
        const Vector3 origin(Random::Float(-EXTENT * 0.5f, EXTENT * 0.5f), 50.0f,
                             Random::Float(-EXTENT * 0.5f, EXTENT * 0.5f));
        rays.push_back(Ray(origin, Vector3(Random::FloatSymmetric() * 0.2f, -1.0f, Random::FloatSymmetric() * 0.2f),
                           100.0f));
    }
    return rays;
}

// Picks within one pass; argument 0 tests every triangle, n a grid of n x 1 x n cells.
void BM_PickGround(benchmark::State& state) {
    StartHost();
    Mesh* ground = CreateGround();
    const std::vector<Ray> rays = GroundRays();
    const int cells = static_cast<int>(state.range(0));
    MeshPicker picker;
    picker.BeginPicking(ground, Matrix4::IDENTITY);
    if (cells > 0) {
        picker.PartitionMesh(cells, 1, cells);
    }
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& ray : rays) {
            hits += picker.Pick(ray, false, true) ? 1 : 0;
        }
        Vector3 position;
        benchmark::DoNotOptimize(picker.GetNearestPosition(position));
    }
    state.SetItemsProcessed(state.iterations() * RAYS);
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * RAYS);
    picker.EndPicking();
    delete ground;
}
BENCHMARK(BM_PickGround)->Arg(0)->Arg(4)->Arg(16)->Arg(32);

// A pass per pick, as a one-off caller does: the streams are read each time.
void BM_PickingPass(benchmark::State& state) {
    StartHost();
    Mesh* ground = CreateGround();
    const std::vector<Ray> rays = GroundRays();
    MeshPicker picker;
    size_t next = 0;
    for (auto _ : state) {
        picker.BeginPicking(ground, Matrix4::IDENTITY);
        benchmark::DoNotOptimize(picker.Pick(rays[next], false, true));
        picker.EndPicking();
        next = (next + 1) % rays.size();
    }
    state.SetItemsProcessed(state.iterations());
    delete ground;
}
BENCHMARK(BM_PickingPass);

// Sorting the 20,000 triangles into n x 1 x n cells.
void BM_PartitionGround(benchmark::State& state) {
    StartHost();
    Mesh* ground = CreateGround();
    const int cells = static_cast<int>(state.range(0));
    MeshPicker picker;
    picker.BeginPicking(ground, Matrix4::IDENTITY);
    for (auto _ : state) {
        picker.PartitionMesh(cells, 1, cells);
    }
    state.SetItemsProcessed(state.iterations() * 20000);
    picker.EndPicking();
    delete ground;
}
BENCHMARK(BM_PartitionGround)->Arg(16);

}  // namespace
