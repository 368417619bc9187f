// The math used every frame (matrix products and inverses, point transforms,
// frustum culling) against plain scalar loops written here as a reference.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Library/Math/AABB.h"
#include "Library/Math/Frustum.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Random.h"
#include "Library/Math/Vector3.h"

namespace {

// This is the number of points transformed and of boxes culled per iteration.
constexpr int COUNT = 10000;

Matrix4 SampleMatrix(float seed) {
    // A rotation times a scale, then a translation of (seed, -2 * seed, 3). Seed 1 gives (1, -2,
    // 3), so seeds 1 and 2 give different matrices.
    Matrix4 m = Matrix4::CreateRotation(0.3f * seed, -0.7f * seed, 1.1f * seed) * Matrix4::CreateScale(1.5f, 2, 0.5f);
    m.SetTranslation(seed, -2 * seed, 3);
    return m;
}

std::vector<Vector3> SamplePoints() {
    // Reseeding on every call makes each call return the same points. SampleBoxes therefore
    // centres its boxes on the same values the transform benchmarks use.
    Random::Seed(1);
    std::vector<Vector3> points(COUNT);
    for (Vector3& p : points) {
        // x lies in -100..100, y in -10..10 and z in -100..300, so some points fall outside the
        // camera's view.
        p = Vector3(Random::Float(-100, 100), Random::Float(-10, 10), Random::Float(-100, 300));
    }
    return points;
}

std::vector<AABB> SampleBoxes() {
    std::vector<AABB> boxes(COUNT);
    const std::vector<Vector3> centres = SamplePoints();
    for (int i = 0; i < COUNT; ++i) {
        // Two opposite corners give a box spanning the centre plus or minus (1, 2, 1), that is, 2
        // by 4 by 2 units.
        boxes[i].AddVertex(centres[i] - Vector3(1, 2, 1));
        boxes[i].AddVertex(centres[i] + Vector3(1, 2, 1));
    }
    return boxes;
}

Matrix4 CameraViewProjection() {
    // The camera sits at (0, 5, -20) looking towards (0, 0, 50). The perspective has a PI/4 field
    // of view, a 4:3 aspect and near and far planes at 2 and 2000.
    const Matrix4 view = Matrix4::CreateLookAt(Vector3(0, 5, -20), Vector3(0, 0, 50), Vector3::Y_AXIS);
    return view * Matrix4::CreatePerspective(Math::PI / 4.0f, 4.0f / 3.0f, 2.0f, 2000.0f, true);
}

// ---- Reference loops -------------------------------------------------------

void ReferenceMultiply(const float* a, const float* b, float* out) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Both matrices are 16 floats stored row by row, so entry (r, c) of the product is
                // row r of a dotted with column c of b.
                sum += a[4 * r + k] * b[4 * k + c];
            }
            out[4 * r + c] = sum;
        }
    }
}

// Gauss-Jordan elimination with partial pivoting.
void ReferenceInverse(const float* m, float* out) {
    // The left four columns hold the matrix and the right four the identity. Row operations that
    // turn the left half into the identity turn the right half into the inverse.
    float work[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            work[r][c] = m[4 * r + c];
            work[r][4 + c] = r == c ? 1.0f : 0.0f;
        }
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        // The pivot is the row at or below col whose value in this column has the largest
        // magnitude.
        for (int r = col + 1; r < 4; ++r) {
            if (std::fabs(work[r][col]) > std::fabs(work[pivot][col])) {
                pivot = r;
            }
        }
        if (pivot != col) {
            for (int c = 0; c < 8; ++c) {
                const float t = work[col][c];
                work[col][c] = work[pivot][c];
                work[pivot][c] = t;
            }
        }
        // The pivot row is scaled so its diagonal entry becomes 1 before it is used to clear the
        // column.
        const float scale = 1.0f / work[col][col];
        for (int c = 0; c < 8; ++c) {
            work[col][c] *= scale;
        }
        // The column is cleared in every other row, above as well as below, so no
        // back-substitution pass is needed afterwards.
        for (int r = 0; r < 4; ++r) {
            if (r != col) {
                const float factor = work[r][col];
                for (int c = 0; c < 8; ++c) {
                    work[r][c] -= factor * work[col][c];
                }
            }
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out[4 * r + c] = work[r][4 + c];
        }
    }
}

// Six planes as (a, b, c, d), the box as min and max; 0 inside, 1 intersects, 2 outside.
int ReferenceFrustumBox(const float planes[6][4], const float* min, const float* max) {
    bool allInside = true;
    for (int p = 0; p < 6; ++p) {
        int behind = 0;
        for (int corner = 0; corner < 8; ++corner) {
            // Bits 0, 1 and 2 of the corner number choose max or min for x, y and z. For example,
            // corner 5 (binary 101) is (max x, min y, max z).
            const float x = (corner & 1) ? max[0] : min[0];
            const float y = (corner & 2) ? max[1] : min[1];
            const float z = (corner & 4) ? max[2] : min[2];
            if (planes[p][0] * x + planes[p][1] * y + planes[p][2] * z + planes[p][3] < 0.0f) {
                ++behind;
            }
        }
        // If all eight corners are behind one plane, the box is outside; the remaining planes are
        // not tested.
        if (behind == 8) {
            return 2;
        }
        if (behind != 0) {
            allInside = false;
        }
    }
    // The box is inside only if no corner lies behind any plane; otherwise it intersects.
    return allInside ? 0 : 1;
}

// ---- Matrix product --------------------------------------------------------

void BM_Matrix4Multiply(benchmark::State& state) {
    Matrix4 a = SampleMatrix(1);
    const Matrix4 b = SampleMatrix(2);
    for (auto _ : state) {
        // Passing `a` through DoNotOptimize each iteration stops the compiler from computing the
        // constant product once, outside the loop.
        benchmark::DoNotOptimize(a);
        Matrix4 product = a * b;
        benchmark::DoNotOptimize(product);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Matrix4Multiply);

void BM_ReferenceMultiply(benchmark::State& state) {
    Matrix4 a = SampleMatrix(1);
    const Matrix4 b = SampleMatrix(2);
    float product[16];
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        ReferenceMultiply(a.entry, b.entry, product);
        benchmark::DoNotOptimize(product);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReferenceMultiply);

// ---- Inverse ---------------------------------------------------------------

void BM_Matrix4Inverse(benchmark::State& state) {
    Matrix4 m = SampleMatrix(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        Matrix4 inverse = m.Inverse();
        benchmark::DoNotOptimize(inverse);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Matrix4Inverse);

void BM_ReferenceInverse(benchmark::State& state) {
    Matrix4 m = SampleMatrix(1);
    float inverse[16];
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        ReferenceInverse(m.entry, inverse);
        benchmark::DoNotOptimize(inverse);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReferenceInverse);

// ---- Transforming 10,000 points --------------------------------------------

void BM_TransformPoints(benchmark::State& state) {
    const Matrix4 m = SampleMatrix(1);
    const std::vector<Vector3> points = SamplePoints();
    std::vector<Vector3> out(COUNT);
    for (auto _ : state) {
        for (int i = 0; i < COUNT; ++i) {
            out[i] = m * points[i];
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_TransformPoints);

void BM_ReferenceTransformPoints(benchmark::State& state) {
    const Matrix4 matrix = SampleMatrix(1);
    const float* m = matrix.entry;
    const std::vector<Vector3> source = SamplePoints();
    // The points are flattened into xyz triples so the reference loop reads plain floats.
    std::vector<float> points(3 * COUNT);
    for (int i = 0; i < COUNT; ++i) {
        points[3 * i] = source[i].x;
        points[3 * i + 1] = source[i].y;
        points[3 * i + 2] = source[i].z;
    }
    std::vector<float> out(3 * COUNT);
    for (auto _ : state) {
        for (int i = 0; i < COUNT; ++i) {
            const float* p = &points[3 * i];
            for (int c = 0; c < 3; ++c) {
                // The point is treated as a row vector with an implied w of 1. Translation comes
                // from entries 12 to 14, and there is no divide by w.
                out[3 * i + c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_ReferenceTransformPoints);

// ---- Frustum tests of 10,000 boxes -----------------------------------------

void BM_FrustumBoxes(benchmark::State& state) {
    const Frustum frustum(CameraViewProjection());
    const std::vector<AABB> boxes = SampleBoxes();
    for (auto _ : state) {
        int visible = 0;
        for (const AABB& box : boxes) {
            // Boxes that are inside or intersecting both count as visible; only INTERSECT_OUTSIDE
            // is excluded.
            visible += frustum.Intersects(box) != INTERSECT_OUTSIDE;
        }
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_FrustumBoxes);

void BM_ReferenceFrustumBoxes(benchmark::State& state) {
    const Frustum frustum(CameraViewProjection());
    float planes[6][4];
    // Each plane is copied as normal and distance into (a, b, c, d), so ReferenceFrustumBox tests
    // a*x + b*y + c*z + d against 0.
    for (int p = 0; p < 6; ++p) {
        planes[p][0] = frustum.planes[p].normal.x;
        planes[p][1] = frustum.planes[p].normal.y;
        planes[p][2] = frustum.planes[p].normal.z;
        planes[p][3] = frustum.planes[p].distance;
    }
    const std::vector<AABB> source = SampleBoxes();
    std::vector<float> bounds(6 * COUNT);
    for (int i = 0; i < COUNT; ++i) {
        for (int a = 0; a < 3; ++a) {
            // Each box takes six floats at offset 6 * i: min x, y, z, then max x, y, z.
            bounds[6 * i + a] = source[i].minVertex.tuple[a];
            bounds[6 * i + 3 + a] = source[i].maxVertex.tuple[a];
        }
    }
    for (auto _ : state) {
        int visible = 0;
        for (int i = 0; i < COUNT; ++i) {
            // `!= 2` counts inside and intersecting boxes, matching the library version's count.
            visible += ReferenceFrustumBox(planes, &bounds[6 * i], &bounds[6 * i + 3]) != 2;
        }
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_ReferenceFrustumBoxes);

}  // namespace
