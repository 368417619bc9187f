// The sea: one rebuild of the water mesh for a camera over the open sea (the
// surface's defaults, a far plane that gives about 30,000 vertices), against
// a twentieth of the console's 33.3 ms frame; and 1,000,000 floating-body
// queries (position and rotation on the waves, with the acceleration) with
// the table sine, against the same wave sums written with std::sin and
// std::cos.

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
#include "Library/Math/Quaternion.h"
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

// The surface's two wave sums with the library's sine and cosine.
void LibraryWaveSums(const WaterSurface& surface, const Vector2& point, float positionOffset, float accelerationOffset,
                     float& height, Vector3& normal, float& acceleration, Vector3& accelerationNormal) {
    const float cx = point.x / surface.gridSpacing.x;
    const float cz = point.y / surface.gridSpacing.y;
    float h = 0.0f, sx = 0.0f, sz = 0.0f, a = 0.0f, ax = 0.0f, az = 0.0f;
    const float tPosition = surface.clock + positionOffset;
    const float tAcceleration = surface.clock + accelerationOffset;
    for (const WaterSurface::Wave* wave : surface.waves) {
        const bool alongX = wave->dir == WaterSurface::Wave::X;
        const float k = wave->F / (alongX ? surface.gridSpacing.x : surface.gridSpacing.y);
        const float p = wave->T * tPosition + wave->F * (alongX ? cx : cz);
        h += wave->A * std::sin(p);
        (alongX ? sx : sz) += wave->A * k * std::cos(p);
        const float q = wave->T * tAcceleration + wave->F * (alongX ? cx : cz);
        a += -wave->A * k * k * std::sin(q);
        (alongX ? ax : az) += -wave->A * k * k * k * std::cos(q);
    }
    height = h;
    normal = Vector3(-sx, 1.0f, -sz);
    normal.Normalize();
    acceleration = a;
    accelerationNormal = Vector3(-ax, 1.0f, -az);
    accelerationNormal.Normalize();
}

// The same pose with the library's sine and cosine: the lift and the tilted turn.
void LibraryPose(const WaterSurface& surface, const FloatingObjectManager& manager, const Vector2& point,
                 float turn, Vector3& position, Matrix3& rotation) {
    float h = 0.0f;
    float a = 0.0f;
    Vector3 normal;
    Vector3 accelerationNormal;
    LibraryWaveSums(surface, point, manager.positionTimeOffset, manager.accelerationTimeOffset, h, normal, a,
                    accelerationNormal);
    const float lift = a * (a > 0.0f ? manager.accelerationUpPositionInfluenceFactor
                                     : manager.accelerationDownPositionInfluenceFactor);
    position = Vector3(point.x, surface.waterLevel + surface.K + h + lift, point.y);
    normal = normal + accelerationNormal * manager.accelerationRotationInfluenceFactor;
    normal.Normalize();
    Matrix3 turnMatrix;
    turnMatrix.BuildRotationY(turn);
    Vector3 axis = Vector3(0.0f, 1.0f, 0.0f).CrossProduct(normal);
    if (axis.x != 0.0f || axis.z != 0.0f) {
        axis.Normalize();
    }
    const float angle = std::acos(std::fmin(1.0f, std::fmax(-1.0f, normal.y)));
    rotation = turnMatrix * (angle != 0.0f ? Quaternion(axis, angle).BuildMatrix() : Matrix3::IDENTITY);
}

// 1,000,000 poses a run, through the manager (table sine) or the library's functions.
void RunPoses(benchmark::State& state, bool tableSine) {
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
                if (tableSine) {
                    manager.CalculatePositionAndRotation(point, 0.3f, position, rotation, true);
                } else {
                    LibraryPose(surface, manager, point, 0.3f, position, rotation);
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
                float h = 0.0f;
                float a = 0.0f;
                Vector3 n;
                Vector3 m;
                if (tableSine) {
                    surface.CalculateWaveHeightAndNormal(point, h, n, -0.1f);
                    surface.CalculateWaveAccelerationAndAccelerationNormal(point, a, m, 0.0f);
                } else {
                    LibraryWaveSums(surface, point, -0.1f, 0.0f, h, n, a, m);
                }
                benchmark::DoNotOptimize(h);
                benchmark::DoNotOptimize(a);
                benchmark::DoNotOptimize(n);
                benchmark::DoNotOptimize(m);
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

void BM_FloatingPoseTableSine(benchmark::State& state) { RunPoses(state, true); }
BENCHMARK(BM_FloatingPoseTableSine)->Unit(benchmark::kMillisecond);

void BM_FloatingPoseLibrarySine(benchmark::State& state) { RunPoses(state, false); }
BENCHMARK(BM_FloatingPoseLibrarySine)->Unit(benchmark::kMillisecond);

}  // namespace
