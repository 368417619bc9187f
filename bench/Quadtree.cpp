// Culling the terrain of a frame: the quadtree's frustum walk over 5,000
// boxes spread over 2 km with about a quarter in view (nodes that meet the
// frustum, then each entry of a node that is not wholly inside tested as the
// terrain manager tests its elements), set in the same run beside the brute
// force the tree replaces: the frustum's sphere test of all 5,000 spheres.
// "ratio" is the walk's time over the brute force's (the aim: at most 0.5).

#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>

#include "Library/Base/Object.h"
#include "Library/Graphics/3d/Quadtree.h"
#include "Library/Math/Frustum.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Random.h"

namespace {

constexpr int BOXES = 5000;

struct Placed {
    Object object;
    AABB aabb;
    Sphere sphere;
};

struct Scene {
    std::deque<Placed> placed;
    Quadtree tree;
    Frustum frustum;

    Scene() {
        Random::Seed(11);
        for (int i = 0; i < BOXES; ++i) {
            Placed& p = placed.emplace_back();
            const float x = Random::Float(-1000, 1000), z = Random::Float(-1000, 1000);
            const float w = Random::Float(2, 10), d = Random::Float(2, 10);
            p.aabb.AddVertex(Vector3(x, 0, z));
            p.aabb.AddVertex(Vector3(x + w, Random::Float(1, 10), z + d));
            Vector3 corners[8];
            p.aabb.GetCorners(corners);
            Sphere::FromVertices(corners, 8, p.sphere);
            tree.AddObject(&p.object, &p.aabb, &p.sphere);
        }
        // The terrain manager's depth rule: 1 + the shifts right by 2 until nothing is left (8 here).
        int depth = 1;
        for (int n = BOXES; n > 0; n >>= 2) {
            ++depth;
        }
        tree.Build(depth, 5);
        // The quadrant x < 0, z < 0 of the area, over all heights.
        frustum = Frustum(Matrix4::CreateTranslation(500, -50, 500) * Matrix4::CreateScale(1.0f / 500, 1.0f / 100, 1.0f / 500));
        frustum.Normalize();
    }
};

struct Visible {
    int count = 0;
    void OnNode(const Quadtree::IIntersectionTester& tester, const Quadtree::Node* node, bool inside) {
        for (const Quadtree::Entry& entry : *node->entries) {
            if (inside || tester.TestIntersection(*entry.aabb, *entry.boundingSphere) != INTERSECT_OUTSIDE) {
                ++count;
            }
        }
    }
};

int Walk(Scene& scene) {
    Visible visible;
    scene.tree.FindIntersectingNodes(Quadtree::FrustumTester(scene.frustum),
                                     Quadtree::NodeDelegate(&visible, &Visible::OnNode));
    return visible.count;
}

int BruteForce(const Scene& scene) {
    int count = 0;
    for (const Placed& p : scene.placed) {
        count += scene.frustum.Intersects(p.sphere) != INTERSECT_OUTSIDE ? 1 : 0;
    }
    return count;
}

void BM_QuadtreeFrustumWalk(benchmark::State& state) {
    Scene scene;
    typedef std::chrono::steady_clock Clock;
    Clock::duration walk{}, brute{};
    int visible = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        visible = Walk(scene);
        const Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(BruteForce(scene));
        walk += middle - start;
        brute += Clock::now() - middle;
    }
    const double walkNs = std::chrono::duration<double, std::nano>(walk).count() / state.iterations();
    const double bruteNs = std::chrono::duration<double, std::nano>(brute).count() / state.iterations();
    state.counters["walk_ns"] = walkNs;
    state.counters["brute_ns"] = bruteNs;
    state.counters["ratio"] = walkNs / bruteNs;
    state.counters["visible"] = visible;
    state.counters["nodes_tested"] = scene.tree.GetNodesTested();
}
BENCHMARK(BM_QuadtreeFrustumWalk);

}  // namespace
