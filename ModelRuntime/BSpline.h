#pragma once
// B-spline evaluation of curves: the window of knots and controls around a
// knot index, continued into the neighbouring curve (the same curve one
// period on, for a looping animation) or repeated at the ends, and the
// Cox-de Boor blend of degrees 0 to 3 over it.
//
// A window is 2 x degree knots and controls; the evaluator gets pointers to
// its middle: knot pointer[0] is the knot at the found index i, control
// pointer[0] its control. It reads knots -degree to degree - 1 and controls
// -degree to 0 relative to them.

#include <cstdint>

namespace rig {

struct curve2;

constexpr int32_t MAX_BSPLINE_DEGREE = 3;
constexpr int32_t BSPLINE_DIMENSION_SLOTS = 10;

typedef void bspline_evaluator(const float* knots, const float* controls, float t, float* result);
typedef void general_bspline_evaluator(const float* knots, const float* controls, int32_t dimension, bool normalise,
                                       float t, float* result);

// Degree x dimension; entries for dimensions other than 1, 2, 3, 4 and 9 are
// null, and the normalised table has degrees 1 to 3 for dimensions 3 and 4 only.
extern bspline_evaluator* const Evaluators[MAX_BSPLINE_DEGREE + 1][BSPLINE_DIMENSION_SLOTS];
extern bspline_evaluator* const NormalizedEvaluators[MAX_BSPLINE_DEGREE + 1][BSPLINE_DIMENSION_SLOTS];
extern general_bspline_evaluator* const GeneralEvaluators[MAX_BSPLINE_DEGREE + 1];

// A degree outside [0, 4) logs an error and writes nothing.
void SampleBSpline(int32_t degree, int32_t dimension, bool normalise, const float* knots, const float* controls,
                   float t, float* result);
// Through the fixed tables without checks: the caller knows the entry exists.
void UncheckedSampleBSpline(int32_t degree, int32_t dimension, const float* knots, const float* controls, float t,
                            float* result);
void UncheckedSampleBSplineN(int32_t degree, int32_t dimension, const float* knots, const float* controls, float t,
                             float* result);

// Fills the window for knot index i (from CurveFindKnot) and points the two
// pointers at its middle. The knot buffer holds at least max(2 x degree, 1)
// floats and the control buffer that many times the dimension. True when the
// window crossed an end of the curve and was assembled. A degree outside
// [0, 4) logs an error, builds nothing and points both pointers at their
// buffers' starts.
bool ConstructBSplineBuffers(int32_t dimension, const curve2* previous, const curve2& curve, const curve2* next,
                             float previousDuration, float curveDuration, float nextDuration, int32_t knotIndex,
                             float* knotBuffer, float* controlBuffer, float*& knotPointer, float*& controlPointer,
                             const float* identityVector);

}  // namespace rig
