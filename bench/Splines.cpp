// Spline evaluation by arc length, as animals, the boat's track and cut-scene
// cameras do every frame: 10,000 positions along a closed track, against
// reference loops written here over flat segment arrays. The first reference
// reads the same two stored parameters per segment; the second inverts the
// arc length with Newton steps per sample instead of storing them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Library/Math/BezierSpline.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector3.h"

namespace {

constexpr int COUNT = 10000;
constexpr int KNOTS = 24;

// A wavy closed loop of about 600 units, like a boat track round an island.
void BuildTrack(BezierSpline& spline) {
    spline.SetClosed(true);
    for (int i = 0; i < KNOTS; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / KNOTS;
        const float radius = 90.0f + 15.0f * std::sin(3.0f * angle);
        spline.AddKnotAtIndex(
            i - 1, Vector3(radius * std::cos(angle), 2.0f * std::sin(5.0f * angle), radius * std::sin(angle)));
    }
    spline.ComputeAll();
}

// Arc lengths over two turns, so half of them wrap.
std::vector<float> SampleLengths(float total) {
    std::vector<float> lengths(COUNT);
    for (int i = 0; i < COUNT; ++i) {
        lengths[i] = 2.0f * total * static_cast<float>(i) / COUNT;
    }
    return lengths;
}

// ---- Reference: flat segments ----------------------------------------------

struct Segment {
    float p[4][3];  // control points
    float start;    // arc length where the segment starts
    float length;
    float oneThird, twoThird;
};

float Speed(const float p[4][3], float t) {
    const float u = 1.0f - t;
    const float w0 = -3.0f * u * u;
    const float w1 = 3.0f * (1.0f - 4.0f * t + 3.0f * t * t);
    const float w2 = 6.0f * t - 9.0f * t * t;
    const float w3 = 3.0f * t * t;
    float sum = 0.0f;
    for (int c = 0; c < 3; ++c) {
        const float d = w0 * p[0][c] + w1 * p[1][c] + w2 * p[2][c] + w3 * p[3][c];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Three-point Gauss–Legendre over [0, t].
float LengthTo(const float p[4][3], float t) {
    return t *
           (5.0f * Speed(p, 0.5f * t * 1.7745970f) + 8.0f * Speed(p, 0.5f * t) +
            5.0f * Speed(p, 0.5f * t * 0.2254030f)) /
           18.0f;
}

float Newton(const float p[4][3], float target, float t) {
    for (int step = 0; step < 5; ++step) {
        const float speed = Speed(p, t);
        if (!(speed > 0.0f)) {
            break;
        }
        t = std::clamp(t - (LengthTo(p, t) - target) / speed, 0.0f, 1.0f);
    }
    return t;
}

std::vector<Segment> FlattenTrack(const BezierSpline& spline) {
    std::vector<Segment> segments(KNOTS);
    float start = 0.0f;
    for (int i = 0; i < KNOTS; ++i) {
        const int j = (i + 1) % KNOTS;
        const Vector3 points[4] = {spline.GetKnotPosition(i), spline.GetKnotPosition(i) + spline.GetKnotTangent(i, 1),
                                   spline.GetKnotPosition(j) + spline.GetKnotTangent(j, 0), spline.GetKnotPosition(j)};
        Segment& s = segments[i];
        for (int k = 0; k < 4; ++k) {
            for (int c = 0; c < 3; ++c) {
                s.p[k][c] = points[k].tuple[c];
            }
        }
        s.start = start;
        s.length = LengthTo(s.p, 1.0f);
        s.oneThird = Newton(s.p, s.length / 3.0f, 1.0f / 3.0f);
        s.twoThird = Newton(s.p, s.length * 2.0f / 3.0f, 2.0f / 3.0f);
        start += s.length;
    }
    return segments;
}

// The segment holding a length wrapped into the loop, and the length left in it.
const Segment& Find(const std::vector<Segment>& segments, float total, float& s) {
    if (s > total) {
        s = std::fmod(s, total);
    }
    auto it = std::upper_bound(segments.begin(), segments.end(), s,
                               [](float value, const Segment& segment) { return value < segment.start; });
    const Segment& segment = it == segments.begin() ? *it : *(it - 1);
    s -= segment.start;
    return segment;
}

void Point(const float p[4][3], float t, float* out) {
    const float u = 1.0f - t;
    const float w[4] = {u * u * u, 3.0f * t * u * u, 3.0f * t * t * u, t * t * t};
    for (int c = 0; c < 3; ++c) {
        out[c] = w[0] * p[0][c] + w[1] * p[1][c] + w[2] * p[2][c] + w[3] * p[3][c];
    }
}

void ReferenceStoredParams(const std::vector<Segment>& segments, float total, float s, float* out) {
    const Segment& segment = Find(segments, total, s);
    const float f = std::clamp(s / segment.length, 0.0f, 1.0f);
    const float u = 1.0f - f;
    const float t = 3.0f * f * u * u * segment.oneThird + 3.0f * f * f * u * segment.twoThird + f * f * f;
    Point(segment.p, t, out);
}

void ReferenceNewton(const std::vector<Segment>& segments, float total, float s, float* out) {
    const Segment& segment = Find(segments, total, s);
    const float f = std::clamp(s / segment.length, 0.0f, 1.0f);
    Point(segment.p, Newton(segment.p, s, f), out);
}

// ---- Benchmarks ------------------------------------------------------------

void BM_SplinePositions(benchmark::State& state) {
    BezierSpline spline;
    BuildTrack(spline);
    const std::vector<float> lengths = SampleLengths(spline.GetLength());
    std::vector<Vector3> out(COUNT);
    for (auto _ : state) {
        for (int i = 0; i < COUNT; ++i) {
            out[i] = spline.GetPosition(lengths[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_SplinePositions);

void BM_SplineMatrices(benchmark::State& state) {
    BezierSpline spline;
    BuildTrack(spline);
    const std::vector<float> lengths = SampleLengths(spline.GetLength());
    std::vector<Matrix4> out(COUNT);
    for (auto _ : state) {
        for (int i = 0; i < COUNT; ++i) {
            out[i] = spline.GetMatrix(lengths[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_SplineMatrices);

// `tolerance`: how far the reference may lie from the spline's answer.
void RunReference(benchmark::State& state, void (*evaluate)(const std::vector<Segment>&, float, float, float*),
                  float tolerance) {
    BezierSpline spline;
    BuildTrack(spline);
    const std::vector<Segment> segments = FlattenTrack(spline);
    const float total = segments.back().start + segments.back().length;
    const std::vector<float> lengths = SampleLengths(total);
    std::vector<float> out(3 * COUNT);
    // The reference must answer what the spline answers before it is timed.
    for (int i = 0; i < COUNT; i += 97) {
        evaluate(segments, total, lengths[i], &out[0]);
        const Vector3 expected = spline.GetPosition(lengths[i]);
        if (!expected.Equals(Vector3(out[0], out[1], out[2]), tolerance)) {
            state.SkipWithError("the reference disagrees with the spline");
            return;
        }
    }
    for (auto _ : state) {
        for (int i = 0; i < COUNT; ++i) {
            evaluate(segments, total, lengths[i], &out[3 * i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}

void BM_ReferenceStoredParams(benchmark::State& state) { RunReference(state, ReferenceStoredParams, 0.01f); }
BENCHMARK(BM_ReferenceStoredParams);

// Exact inversion moves points by up to some percent of a segment (about 25 units).
void BM_ReferenceNewton(benchmark::State& state) { RunReference(state, ReferenceNewton, 2.5f); }
BENCHMARK(BM_ReferenceNewton);

}  // namespace
