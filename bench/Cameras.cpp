// A frame of the scene cameras: the follow camera behind a moving target (with
// and without its five-probe height test), the interpolating view and a view
// blend between two controllers. Each iteration is one camera update.

#include <benchmark/benchmark.h>

#include <cmath>

#include "Library/Graphics/Camera.h"
#include "Library/Graphics/CameraControllers.h"
#include "Library/Graphics/FollowController.h"
#include "Library/Math/Matrix4.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// The target walks a circle, so every correction has work to do.
void FollowUpdate(benchmark::State& state) {
    FollowController follow;
    follow.SetHeightTest(state.range(0) != 0, 1.0f);
    Camera camera;
    camera.SetViewController(&follow);
    follow.SkipWobbleNextFrames(1);
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 0.01f;
        const Vector3 at(30.0f * std::cos(angle), 0.0f, 30.0f * std::sin(angle));
        follow.SetTarget(at, Vector3(-std::sin(angle), 0.0f, std::cos(angle)), false);
        camera.Update(FRAME);
        benchmark::DoNotOptimize(camera.viewMatrix);
    }
}
BENCHMARK(FollowUpdate)->Arg(0)->Arg(1)->ArgName("heightTest");

void InterpolationUpdate(benchmark::State& state) {
    InterpolationController blend;
    blend.SetInterpolationStart(Matrix4::CreateLookAt(Vector3(0, 5, -10), Vector3::ZERO, Vector3::Y_AXIS));
    blend.SetInterpolationEnd(Matrix4::CreateLookAt(Vector3(20, 2, 5), Vector3(0, 1, 0), Vector3::Y_AXIS));
    blend.SetInterpolationTime(1000.0f);
    Camera camera;
    for (auto _ : state) {
        blend.Update(FRAME, &camera);
        benchmark::DoNotOptimize(camera.viewMatrix);
    }
}
BENCHMARK(InterpolationUpdate);

void ChangeableViewBlend(benchmark::State& state) {
    LookAtController from;
    from.position = Vector3(0, 5, -10);
    from.up = Vector3::Y_AXIS;
    LookDirController to;
    to.position = Vector3(10, 3, 0);
    ChangeableController changeable(&from, false);
    changeable.ChangeController(&to, 1.0e9f);
    Camera camera;
    for (auto _ : state) {
        changeable.Update(FRAME, &camera);
        benchmark::DoNotOptimize(camera.viewMatrix);
    }
}
BENCHMARK(ChangeableViewBlend);

}  // namespace
