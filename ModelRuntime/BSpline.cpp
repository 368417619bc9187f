/*
 * Evaluates B-spline curves of degree 0 to 3 at a time t, and builds the window of knots and
 * controls an evaluation reads. SampleBSpline picks a function from tables indexed by degree and
 * dimension, with specialised fixed-size evaluators for some dimensions and a general loop for the
 * rest. The normalised tables bring the result back to unit length. Every evaluator reads knots
 * -d..d-1 and controls -d..0 relative to the pointers it gets. ConstructBSplineBuffers sets those
 * pointers either into the stored curve data or at slot d of caller buffers, and fills slots past
 * the curve's ends from the previous and next curves, from identity values or from repeated end
 * values.
 */
#include "ModelRuntime/BSpline.h"

#include <cmath>
#include <cstring>

#include "ModelRuntime/Curve.h"
#include "ModelRuntime/Log.h"

namespace rig {

namespace {

// The Cox-de Boor weights of controls -degree..0 at t on [t_-1, t_0).
template <int DEGREE>
[[gnu::always_inline]] inline void Weights(const float* k, float t, float* w) {
    // Degree 0 reads no knots: control 0 gets the whole weight.
    if constexpr (DEGREE == 0) {
        w[0] = 1.0f;
    } else if constexpr (DEGREE == 1) {
        // Example: k[-1]=0, k[0]=2, t=0.5 give u=0.25, so control -1 weighs 0.75 and control 0
        // weighs 0.25.
        const float u = (t - k[-1]) / (k[0] - k[-1]);
        w[0] = 1.0f - u;
        w[1] = u;
    } else {
        // w2, w1 and w0 weigh controls -2, -1 and 0. They sum to 1, since (1-a)(1-b)+(1-a)b = 1-a
        // and a(1-c)+ac = a.
        const float a = (t - k[-1]) / (k[0] - k[-1]);
        const float b = (t - k[-2]) / (k[0] - k[-2]);
        const float c = (t - k[-1]) / (k[1] - k[-1]);
        const float w2 = (1.0f - a) * (1.0f - b);
        const float w1 = (1.0f - a) * b + a * (1.0f - c);
        const float w0 = a * c;
        if constexpr (DEGREE == 2) {
            w[0] = w2;
            w[1] = w1;
            w[2] = w0;
        } else {
            // Degree 3 splits each degree-2 weight between its control and the next, reading knots
            // -3..2, so the four weights still sum to 1.
            const float d = (t - k[-3]) / (k[0] - k[-3]);
            const float e = (t - k[-2]) / (k[1] - k[-2]);
            const float f = (t - k[-1]) / (k[2] - k[-1]);
            w[0] = w2 * (1.0f - d);
            w[1] = w2 * d + w1 * (1.0f - e);
            w[2] = w1 * e + w0 * (1.0f - f);
            w[3] = w0 * f;
        }
    }
}

float SquaredLength(const float* v, int32_t dimension) {
    float sum = 0.0f;
    for (int32_t j = 0; j < dimension; ++j) {
        sum += v[j] * v[j];
    }
    return sum;
}

void ScaleBy(float* v, int32_t dimension, float factor) {
    for (int32_t j = 0; j < dimension; ++j) {
        v[j] *= factor;
    }
}

// Exact unit length: the root rounded to float (the float root is the double
// root rounded), the reciprocal in single precision.
void NormaliseExactly(float* v, int32_t dimension) {
    ScaleBy(v, dimension, 1.0f / std::sqrt(SquaredLength(v, dimension)));
}

// Picked at compile time per table entry: the renormalisation Evaluate applies after blending.
enum normalisation { NONE, NEWTON, EXACT };

// The weighted sum of controls -degree..0, component by component.
template <int DEGREE>
void Blend(const float* weights, const float* controls, int32_t dimension, float* result) {
    // The controls pointer marks control 0, so the window starts DEGREE controls back, and
    // weights[c] multiplies control c - DEGREE.
    const float* first = controls - DEGREE * dimension;
    for (int32_t j = 0; j < dimension; ++j) {
        float sum = 0.0f;
        for (int c = 0; c <= DEGREE; ++c) {
            sum += weights[c] * first[c * dimension + j];
        }
        result[j] = sum;
    }
}

template <int DEGREE, int DIMENSION, normalisation NORMALISE>
void Evaluate(const float* knots, const float* controls, float t, float* result) {
    float w[DEGREE + 1];
    Weights<DEGREE>(knots, t, w);
    Blend<DEGREE>(w, controls, DIMENSION, result);  // a constant dimension: unrolled
    // Example of the Newton step: a squared length of 0.98 gives the factor 1.01 and a new squared
    // length of about 0.9997.
    if constexpr (NORMALISE == NEWTON) {
        // One Newton step toward unit length: no root, for vectors near unit length.
        ScaleBy(result, DIMENSION, 0.5f * (3.0f - SquaredLength(result, DIMENSION)));
    } else if constexpr (NORMALISE == EXACT) {
        NormaliseExactly(result, DIMENSION);
    }
}

// The fallback for any dimension; when it normalises, it always takes the exact root.
template <int DEGREE>
void EvaluateGeneral(const float* knots, const float* controls, int32_t dimension, bool normalise, float t,
                     float* result) {
    float w[DEGREE + 1];
    Weights<DEGREE>(knots, t, w);
    Blend<DEGREE>(w, controls, dimension, result);
    if (normalise) {
        NormaliseExactly(result, dimension);
    }
}

}  // namespace

// Indexed [degree][dimension]: only dimensions 1 to 4 and 9 have a specialised function, and a
// null entry sends SampleBSpline to the general evaluator.
bspline_evaluator* const Evaluators[MAX_BSPLINE_DEGREE + 1][BSPLINE_DIMENSION_SLOTS] = {
    {nullptr, &Evaluate<0, 1, NONE>, &Evaluate<0, 2, NONE>, &Evaluate<0, 3, NONE>, &Evaluate<0, 4, NONE>, nullptr,
     nullptr, nullptr, nullptr, &Evaluate<0, 9, NONE>},
    {nullptr, &Evaluate<1, 1, NONE>, &Evaluate<1, 2, NONE>, &Evaluate<1, 3, NONE>, &Evaluate<1, 4, NONE>, nullptr,
     nullptr, nullptr, nullptr, &Evaluate<1, 9, NONE>},
    {nullptr, &Evaluate<2, 1, NONE>, &Evaluate<2, 2, NONE>, &Evaluate<2, 3, NONE>, &Evaluate<2, 4, NONE>, nullptr,
     nullptr, nullptr, nullptr, &Evaluate<2, 9, NONE>},
    {nullptr, &Evaluate<3, 1, NONE>, &Evaluate<3, 2, NONE>, &Evaluate<3, 3, NONE>, &Evaluate<3, 4, NONE>, nullptr,
     nullptr, nullptr, nullptr, &Evaluate<3, 9, NONE>},
};

// A degree-0 result is one stored control: never renormalised here.
bspline_evaluator* const NormalizedEvaluators[MAX_BSPLINE_DEGREE + 1][BSPLINE_DIMENSION_SLOTS] = {
    {nullptr, &Evaluate<0, 1, NONE>, &Evaluate<0, 2, NONE>, &Evaluate<0, 3, NONE>, &Evaluate<0, 4, NONE>, nullptr,
     nullptr, nullptr, nullptr, &Evaluate<0, 9, NONE>},
    {nullptr, nullptr, nullptr, &Evaluate<1, 3, NEWTON>, &Evaluate<1, 4, EXACT>, nullptr, nullptr, nullptr, nullptr,
     nullptr},
    {nullptr, nullptr, nullptr, &Evaluate<2, 3, NEWTON>, &Evaluate<2, 4, EXACT>, nullptr, nullptr, nullptr, nullptr,
     nullptr},
    {nullptr, nullptr, nullptr, &Evaluate<3, 3, NEWTON>, &Evaluate<3, 4, EXACT>, nullptr, nullptr, nullptr, nullptr,
     nullptr},
};

// One general evaluator per degree, indexed by degree alone.
general_bspline_evaluator* const GeneralEvaluators[MAX_BSPLINE_DEGREE + 1] = {
    &EvaluateGeneral<0>, &EvaluateGeneral<1>, &EvaluateGeneral<2>, &EvaluateGeneral<3>};

// An out-of-range degree is logged and leaves result untouched; any other degree always produces a
// result, through a table entry or the general evaluator.
void SampleBSpline(int32_t degree, int32_t dimension, bool normalise, const float* knots, const float* controls,
                   float t, float* result) {
    if (degree < 0 || degree > MAX_BSPLINE_DEGREE) {
        RIG_ERROR(BSplineLogMessage, "Degree %d is out of range [0, %d)", static_cast<int>(degree),
                  MAX_BSPLINE_DEGREE + 1);
        return;
    }
    if (dimension >= 0 && dimension < BSPLINE_DIMENSION_SLOTS) {
        // Normalised, degrees 1 to 3 have fast paths only for dimension 3 (one Newton step) and 4
        // (exact root). Degree 2 with dimension 9, for example, has its own unnormalised entry,
        // but normalised it goes to the general evaluator.
        bspline_evaluator* evaluator =
            normalise ? NormalizedEvaluators[degree][dimension] : Evaluators[degree][dimension];
        if (evaluator) {
            evaluator(knots, controls, t, result);
            return;
        }
    }
    general_bspline_evaluator* general = GeneralEvaluators[degree];
    if (!general) {
        RIG_ERROR(BSplineLogMessage, "General is not allowed to be 0");
        return;
    }
    general(knots, controls, dimension, normalise, t, result);
}

// No checks: the caller must pass a degree and dimension whose Evaluators entry is non-null, e.g.
// dimension 3 but not 5.
void UncheckedSampleBSpline(int32_t degree, int32_t dimension, const float* knots, const float* controls, float t,
                            float* result) {
    Evaluators[degree][dimension](knots, controls, t, result);
}

// Likewise for NormalizedEvaluators, where degrees 1 to 3 have entries only for dimensions 3 and
// 4.
void UncheckedSampleBSplineN(int32_t degree, int32_t dimension, const float* knots, const float* controls, float t,
                             float* result) {
    NormalizedEvaluators[degree][dimension](knots, controls, t, result);
}

namespace {

// Repeats one slot's knot and control in another, clamping the window at an end of the curve.
void CopySlot(float* knots, float* controls, int32_t dimension, int32_t from, int32_t to) {
    knots[to] = knots[from];
    std::memcpy(controls + to * dimension, controls + from * dimension, sizeof(float) * static_cast<size_t>(dimension));
}

// Gives a slot the identity control with a chosen knot, for identity neighbours and for windows
// that take nothing from the curve.
void SetIdentitySlot(float* knots, float* controls, int32_t dimension, int32_t slot, float knot,
                     const float* identityVector) {
    knots[slot] = knot;
    std::memcpy(controls + slot * dimension, identityVector, sizeof(float) * static_cast<size_t>(dimension));
}

// Its knot count less the knot it shares with the curve beside it.
int32_t NeighbourKnotCount(const curve2& neighbour) {
    // Example: a neighbour with 5 knots gives 4; one with 0 or 1 knot keeps its count.
    const int32_t count = CurveGetKnotCount(neighbour);
    return count > 1 ? count - 1 : count;
}

// Slots before `pre`, filled from slot pre - 1 down to slot 0.
void FillBefore(int32_t dimension, const curve2* previous, float previousDuration, int32_t pre, float* knots,
                float* controls, const float* identityVector) {
    const int32_t previousKnots = previous ? NeighbourKnotCount(*previous) : 0;
    // With no previous curve, or a non-identity one without knots, slot pre is copied into every
    // earlier slot, clamping the curve's start.
    if (!previous || (!CurveIsIdentity(*previous) && previousKnots <= 0)) {
        for (int32_t slot = pre - 1; slot >= 0; --slot) {
            CopySlot(knots, controls, dimension, pre, slot);
        }
    } else if (CurveIsIdentity(*previous)) {
        // An identity neighbour has no knots to copy, so knots step back one previousDuration per
        // slot. Example: pre=2, knots[2]=0 and a duration of 1 put slot 0 at -2 and slot 1 at -1.
        for (int32_t slot = 0; slot < pre; ++slot) {
            SetIdentitySlot(knots, controls, dimension, slot,
                            knots[pre] - static_cast<float>(pre - slot) * previousDuration, identityVector);
        }
    } else {
        // Whole runs of consecutive knots at a time, each run one period back.
        int32_t index = previousKnots - 1;
        // The previous curve is taken as repeating: its knots are read from its end backwards,
        // shifted one period back, and once used up are read again from its end, one more period
        // back.
        float shift = -previousDuration;
        for (int32_t slot = pre - 1; slot >= 0;) {
            // Example: pre=3 and previousKnots=2. The first run fills slots 1..2 from knots 0..1
            // at -previousDuration; index then wraps to 1, and slot 0 gets knot 1 at
            // -2*previousDuration.
            const int32_t run = slot < index ? slot + 1 : index + 1;
            const int32_t firstSlot = slot - run + 1;
            CurveExtractKnotValues(*previous, index - run + 1, run, knots + firstSlot,
                                   controls + firstSlot * dimension, identityVector, dimension);
            for (int32_t k = firstSlot; k <= slot; ++k) {
                knots[k] += shift;
            }
            slot -= run;
            index -= run;
            if (index < 0) {
                index = previousKnots - 1;
                shift -= previousDuration;
            }
        }
    }
}

// Slots after `last` up to slot `end` - 1.
void FillAfter(int32_t dimension, const curve2* next, float curveDuration, float nextDuration, int32_t last,
               int32_t end, float* knots, float* controls, const float* identityVector) {
    const int32_t nextKnots = next ? NeighbourKnotCount(*next) : 0;
    // With no next curve, or a non-identity one without knots, slot last is repeated forward,
    // clamping the curve's end.
    if (!next || (!CurveIsIdentity(*next) && nextKnots <= 0)) {
        for (int32_t slot = last + 1; slot < end; ++slot) {
            CopySlot(knots, controls, dimension, last, slot);
        }
    } else if (CurveIsIdentity(*next)) {
        // An identity next curve: the knots step on one nextDuration per slot from knots[last].
        for (int32_t slot = last + 1; slot < end; ++slot) {
            SetIdentitySlot(knots, controls, dimension, slot,
                            knots[last] + static_cast<float>(slot - last) * nextDuration, identityVector);
        }
    } else {
        // Whole runs of consecutive knots at a time, each run one period on.
        int32_t index = 0;
        // The next curve's knots start one curveDuration on. Each time they run out they restart
        // from its first knot, one nextDuration further on.
        float shift = curveDuration;
        for (int32_t slot = last + 1; slot < end;) {
            // A run ends where the slots or the next curve's knots run out, whichever comes first.
            // Example: last=3, end=6, nextKnots=2 fills slots 4 and 5 from knots 0 and 1.
            const int32_t run = end - slot < nextKnots - index ? end - slot : nextKnots - index;
            CurveExtractKnotValues(*next, index, run, knots + slot, controls + slot * dimension, identityVector,
                                   dimension);
            for (int32_t k = slot; k < slot + run; ++k) {
                knots[k] += shift;
            }
            slot += run;
            index += run;
            if (index >= nextKnots) {
                index = 0;
                shift += nextDuration;
            }
        }
    }
}

}  // namespace

// Returns true only when the window crosses an end of the curve and was padded. It returns false
// when the window lies inside the curve, where the pointers may point into stored data rather than
// the buffers, and when the degree is too large. Each buffer must hold 2*degree slots, or one slot
// for degree 0.
bool ConstructBSplineBuffers(int32_t dimension, const curve2* previous, const curve2& curve, const curve2* next,
                             float previousDuration, float curveDuration, float nextDuration, int32_t knotIndex,
                             float* knotBuffer, float* controlBuffer, float*& knotPointer, float*& controlPointer,
                             const float* identityVector) {
    // A curve without data is treated as degree 0.
    const curve_data_header* header = static_cast<const curve_data_header*>(curve.CurveData.Object);
    const int32_t degree = header ? header->Degree : 0;
    knotPointer = knotBuffer;
    controlPointer = controlBuffer;
    if (degree > MAX_BSPLINE_DEGREE) {
        RIG_ERROR(BSplineLogMessage, "Degree %d is out of range [0, %d)", static_cast<int>(degree),
                  MAX_BSPLINE_DEGREE + 1);
        return false;
    }
    // Only this stored format keeps plain float knots and controls that the evaluator can read
    // where they are.
    const curve_data_da_k32f_c32f* inPlace =
        header && header->Format == DaK32fC32fFormat ? static_cast<const curve_data_da_k32f_c32f*>(curve.CurveData.Object)
                                                     : nullptr;
    const int32_t storedKnots = CurveGetKnotCount(curve);
    // With a next curve the last knot is the next curve's first.
    const int32_t knotCount = next && storedKnots > 0 ? storedKnots - 1 : storedKnots;
    // The index comes from CurveFindKnot; held to the curve's knots all the same.
    int32_t i = knotIndex < storedKnots ? knotIndex : storedKnots - 1;
    i = i < 0 ? 0 : i;
    const int32_t d = degree;

    // All of knots i-d..i+d-1 lie within the curve. Example: d=2 and knotCount=6 allow i from 2 to
    // 4.
    if (i - d >= 0 && i + d <= knotCount) {
        if (inPlace && inPlace->KnotCount > 0) {
            // No copy: pointing at knot i makes the evaluator's reads at -d..d-1 land on knots
            // i-d..i+d-1.
            knotPointer = inPlace->Knots + i;
            controlPointer = inPlace->Controls + static_cast<int64_t>(i) * dimension;
        } else if (d == 0) {
            // An empty window: the evaluator reads the control of knot i at slot 0.
            CurveExtractKnotValues(curve, i, 1, knotBuffer, controlBuffer, identityVector, dimension);
        } else {
            // The evaluator reads knots -d..d-1 but controls -d..0 only: the
            // controls past knot i are not decoded.
            CurveExtractKnotValues(curve, i - d, 2 * d, knotBuffer, nullptr, identityVector, dimension);
            CurveExtractKnotValues(curve, i - d, d + 1, nullptr, controlBuffer, identityVector, dimension);
            // Slot d becomes the evaluator's knot 0 and control 0.
            knotPointer = knotBuffer + d;
            controlPointer = controlBuffer + d * dimension;
        }
        return false;
    }

    // The window crosses an end: pre slots lie before the curve's start, and slots from pre onward
    // come from knots first..end-1.
    knotPointer = knotBuffer + d;
    controlPointer = controlBuffer + d * dimension;
    // Example: d=3, i=1, knotCount=5 give pre=2, first=0 and end=4. Knots 0..3 go to slots 2..5,
    // and FillBefore fills slots 0 and 1.
    const int32_t pre = i - d < 0 ? d - i : 0;
    const int32_t first = i - d < 0 ? 0 : i - d;
    const int32_t end = i + d < knotCount ? i + d : knotCount;
    const int32_t extracted = end > first ? end - first : 0;
    if (extracted > 0) {
        CurveExtractKnotValues(curve, first, extracted, knotBuffer + pre, controlBuffer + pre * dimension,
                               identityVector, dimension);
    } else {
        // Nothing of the curve itself lies in the window: start from knots 0
        // and identity controls, and let the next curve fill slot `pre` first.
        for (int32_t slot = 0; slot < 2 * d; ++slot) {
            SetIdentitySlot(knotBuffer, controlBuffer, dimension, slot, 0.0f, identityVector);
        }
    }
    // The last slot filled from the curve; pre - 1 when nothing was extracted.
    const int32_t last = pre + extracted - 1;
    // This must run before FillBefore: FillBefore's clamping branch copies slot pre, which only
    // FillAfter fills when nothing was extracted.
    if (extracted == 0) {
        FillAfter(dimension, next, curveDuration, nextDuration, last, 2 * d, knotBuffer, controlBuffer,
                  identityVector);
    }
    if (i - d < 0) {
        FillBefore(dimension, previous, previousDuration, pre, knotBuffer, controlBuffer, identityVector);
    }
    // The curve ends inside the window, so the slots after last come from the next curve.
    if (extracted > 0 && i + d > knotCount) {
        FillAfter(dimension, next, curveDuration, nextDuration, last, 2 * d, knotBuffer, controlBuffer,
                  identityVector);
    }
    return true;
}

}  // namespace rig
