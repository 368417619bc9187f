// The sea: one rebuild of the water mesh for a camera over the open sea (the
// surface's defaults, a far plane that gives about 30,000 vertices), against
// a twentieth of the console's 33.3 ms frame; and 1,000,000 floating-body
// queries (position and rotation on the waves, with the acceleration) with
// the table sine, against the same wave sums taken with std::sin and std::cos
// (the surface's own pass, only the sine swapped) and the manager's own pose.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "Game/Water/FloatingObjectManager.h"
#include "Game/Water/WaterSurface.h"
#include "Library/Base/Singleton.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Math/ExtendedMath.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Matrix3.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"

namespace {

constexpr int QUERIES = 1000000;
// A twentieth of a 30 Hz frame, in seconds.
constexpr double BUDGET = 1.0 / 30.0 / 20.0;

void StartHost() {
    HostReset();
    HostSetReportEcho(false);
    ReleaseSingletons();
    ExtendedMath::Init();
    GraphicsManager::Instance()->Init(nullptr);
}

// A camera over the sea, 10 units behind the origin, looking ahead and down.
void PlaceCamera(float farZ, float height = 10.0f, float lookZ = 30.0f) {
    GraphicsManager* graphics = GraphicsManager::Instance();
    graphics->SetMatrix(Matrix4::CreateLookAt(Vector3(0.0f, height, -10.0f), Vector3(0.0f, 0.0f, lookZ),
                                              Vector3(0.0f, 1.0f, 0.0f)),
                        MATRIXSTACK_VIEW);
    Matrix4 projection;
    projection.BuildPerspective(Math::PI / 3.0f, 4.0f / 3.0f, 0.5f, farZ, true);
    graphics->SetMatrix(projection, MATRIXSTACK_PROJECTION);
}

void BM_WaterMeshRebuild(benchmark::State& state) {
    StartHost();
    PlaceCamera(static_cast<float>(state.range(0)), static_cast<float>(state.range(1)), static_cast<float>(state.range(2)));
    {
        WaterSurface surface;
        if (state.range(3) > 0) {
            // The table a settings section without LOD keys leaves.
            surface.halfTileResolutionDistances.assign(surface.halfTileResolutionDistances.size(),
                                                       static_cast<int>(state.range(3)));
        }
        surface.Update(0.0f);  // the arrays grow once, outside the timing
        for (auto _ : state) {
            surface.Update(1.0f / 30.0f);
            benchmark::DoNotOptimize(surface.mesh);
        }
        state.counters["vertices"] = surface.mesh ? surface.mesh->GetVertexUnit()->GetSize() : 0;
        state.counters["budget_ms"] = BUDGET * 1000.0;
    }
    ReleaseSingletons();
    ExtendedMath::Exit();
}
// About 30,000 vertices (far plane, eye height, where it looks along z).
BENCHMARK(BM_WaterMeshRebuild)->Args({3000, 10, 30, 0})->Args({400, 3, 30, 100})->Unit(benchmark::kMillisecond);

std::vector<Vector2> QueryPoints() {
    std::vector<Vector2> points;
    points.reserve(QUERIES);
    for (int i = 0; i < QUERIES; ++i) {
        points.push_back(Vector2(static_cast<float>(i % 1000) * 0.173f - 80.0f,
                                 static_cast<float>(i / 1000) * 0.191f - 90.0f));
    }
    return points;
}

// The library's sine and cosine in the surface's own wave sums: the
// reference differs from the table sine in these two calls only.
struct LibrarySine {
    static float Sin(float x) { return std::sin(x); }
    static float Cos(float x) { return std::cos(x); }
};

// One multiplication in place of each sine and cosine: the pose's rate when
// the sine costs next to nothing, the ceiling that no sine can pass.
struct NearlyFreeSine {
    static float Sin(float x) { return 0.01f * x; }
    static float Cos(float x) { return 0.02f * x; }
};

constexpr int BOTH_SUMS = WaterSurface::WAVE_HEIGHT | WaterSurface::WAVE_ACCELERATION;

// The surface's wave pass with the given sine, then the manager's own pose.
template <class Sine>
void SplitPose(const WaterSurface& surface, const FloatingObjectManager& manager, const Vector2& point,
                   Vector3& position, Matrix3& rotation) {
    WaveSums sums;
    surface.SumWaves<Sine, BOTH_SUMS>(point, manager.positionTimeOffset, manager.accelerationTimeOffset, sums);
    manager.CalculatePositionAndRotation(point, 0.3f, sums, position, rotation, true);
}

// TABLE is the manager's own query; TABLE_SPLIT takes the table sine through
// the reference's call shape (the pass here, the pose out of line), so that it
// and LIBRARY differ in the sine alone.
enum class PoseSine { TABLE, TABLE_SPLIT, LIBRARY, NEARLY_FREE };

void RunPoses(benchmark::State& state, PoseSine sine) {
    StartHost();
    {
        WaterSurface surface;
        FloatingObjectManager manager;
        manager.waterSurface = &surface;
        const std::vector<Vector2> points = QueryPoints();
        for (auto _ : state) {
            for (const Vector2& point : points) {
                Vector3 position;
                Matrix3 rotation;
                switch (sine) {
                    case PoseSine::TABLE:
                        manager.CalculatePositionAndRotation(point, 0.3f, position, rotation, true);
                        break;
                    case PoseSine::TABLE_SPLIT:
                        SplitPose<WaterSurface::TableSine>(surface, manager, point, position, rotation);
                        break;
                    case PoseSine::LIBRARY:
                        SplitPose<LibrarySine>(surface, manager, point, position, rotation);
                        break;
                    case PoseSine::NEARLY_FREE:
                        SplitPose<NearlyFreeSine>(surface, manager, point, position, rotation);
                        break;
                }
                benchmark::DoNotOptimize(position);
                benchmark::DoNotOptimize(rotation);
            }
        }
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * QUERIES);
    }
    ReleaseSingletons();
    ExtendedMath::Exit();
}

// The wave sums alone (height and normal, acceleration and its normal), for
// the share of the pose that the sine's kind decides.
void RunWaveSums(benchmark::State& state, bool tableSine) {
    StartHost();
    {
        WaterSurface surface;
        const std::vector<Vector2> points = QueryPoints();
        for (auto _ : state) {
            for (const Vector2& point : points) {
                WaveSums sums;
                if (tableSine) {
                    surface.SumWaves<WaterSurface::TableSine, BOTH_SUMS>(point, -0.1f, 0.0f, sums);
                } else {
                    surface.SumWaves<LibrarySine, BOTH_SUMS>(point, -0.1f, 0.0f, sums);
                }
                benchmark::DoNotOptimize(sums);
            }
        }
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * QUERIES);
    }
    ReleaseSingletons();
    ExtendedMath::Exit();
}

void BM_WaveSumsTableSine(benchmark::State& state) { RunWaveSums(state, true); }
BENCHMARK(BM_WaveSumsTableSine)->Unit(benchmark::kMillisecond);

void BM_WaveSumsLibrarySine(benchmark::State& state) { RunWaveSums(state, false); }
BENCHMARK(BM_WaveSumsLibrarySine)->Unit(benchmark::kMillisecond);

void BM_FloatingPoseTableSine(benchmark::State& state) { RunPoses(state, PoseSine::TABLE); }
BENCHMARK(BM_FloatingPoseTableSine)->Unit(benchmark::kMillisecond);

void BM_FloatingPoseTableSineSplit(benchmark::State& state) { RunPoses(state, PoseSine::TABLE_SPLIT); }
BENCHMARK(BM_FloatingPoseTableSineSplit)->Unit(benchmark::kMillisecond);

void BM_FloatingPoseLibrarySine(benchmark::State& state) { RunPoses(state, PoseSine::LIBRARY); }
BENCHMARK(BM_FloatingPoseLibrarySine)->Unit(benchmark::kMillisecond);

void BM_FloatingPoseNearlyFreeSine(benchmark::State& state) { RunPoses(state, PoseSine::NEARLY_FREE); }
BENCHMARK(BM_FloatingPoseNearlyFreeSine)->Unit(benchmark::kMillisecond);

}  // namespace
