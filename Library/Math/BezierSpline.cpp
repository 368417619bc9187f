/*
 * A cubic Bézier spline held as a doubly linked chain of knots, optionally closed into a ring by
 * linking the last knot to the first. Each knot holds its position and two tangents stored as
 * offsets from it. For the segment it starts, each knot also caches an arc length and the curve
 * parameters at one and two thirds of that length. ComputeAll fills these caches, and the tangents
 * when isAuto is set, and must run after knots change, because the arc-length queries read only
 * the cache.
 */
#include "Library/Math/BezierSpline.h"

#include <cmath>
#include <cstdio>

#include "Library/Debug/Debug.h"
#include "Library/Math/ExtendedMath.h"
#include "Library/Math/MathUtil.h"

namespace {

// 0.5·(1 ± √0.6): the outer Gauss–Legendre points on [0, 1].
constexpr float GAUSS_OUTER_HIGH = 1.7745970f;
constexpr float GAUSS_OUTER_LOW = 0.2254030f;
constexpr int NEWTON_STEPS = 5;

}  // namespace

BezierSpline::~BezierSpline() { Clear(); }

// Deep copy: knots are copied one by one and relinked as an open chain, and SetClosed then joins
// the ends when the source is closed. The loop is bounded by numKnots so that a closed source is
// not followed round its ring.
BezierSpline& BezierSpline::operator=(const BezierSpline& other) {
    if (this == &other) {
        return *this;
    }
    Clear();
    const Knot* source = other.first;
    Knot* previousCopy = nullptr;
    for (int i = 0; i < other.numKnots && source; ++i, source = source->next) {
        Knot* copy = new Knot(*source);
        copy->previous = previousCopy;
        copy->next = nullptr;
        if (previousCopy) {
            previousCopy->next = copy;
        } else {
            first = copy;
        }
        previousCopy = copy;
    }
    last = previousCopy;
    numKnots = other.numKnots;
    isClosed = other.isClosed;
    isAuto = other.isAuto;
    autoSmooth = other.autoSmooth;
    length = other.length;
    if (isClosed) {
        SetClosed(true);
    }
    return *this;
}

void BezierSpline::Clear() {
    // Counted, not followed to null: a closed chain has no end.
    Knot* knot = first;
    for (int i = 0; i < numKnots && knot; ++i) {
        Knot* next = knot->next;
        delete knot;
        knot = next;
    }
    first = nullptr;
    last = nullptr;
    numKnots = 0;
    length = 0.0f;
}

// ---- Chain -----------------------------------------------------------------

BezierSpline::Knot* BezierSpline::GetKnotAtIndex(int index) const {
    // Walks from the first knot, so the cost grows with the index; any index out of range gives
    // null.
    if (index < 0 || index >= numKnots) {
        return nullptr;
    }
    Knot* knot = first;
    for (int i = 0; i < index && knot; ++i) {
        knot = knot->next;
    }
    return knot;
}

// Links the knot at the end but does not count it; callers raise numKnots themselves. In a closed
// spline the new knot is joined to first, and as the only knot it links to itself both ways.
void BezierSpline::SetLastKnot(Knot* knot) {
    if (last) {
        last->next = knot;
        knot->previous = last;
        if (isClosed) {
            knot->next = first;
            first->previous = knot;
        }
    } else if (isClosed) {
        knot->previous = knot;
        knot->next = knot;
    }
    if (!first) {
        first = knot;
    }
    last = knot;
}

// Only called for a knot other than last, whose links SetLastKnot handles.
void BezierSpline::SetAfterKnot(Knot* knot, Knot* after) {
    knot->previous = after;
    knot->next = after->next;
    if (after->next) {
        after->next->previous = knot;
    }
    after->next = knot;
}

// Inserts after the knot at index. Any index out of range, negative included, appends at the end,
// so a knot cannot be put in front of first. Cached lengths and tangents are not recomputed here.
void BezierSpline::AddKnotAtIndex(int index, Vector3 position) {
    Knot* knot = new Knot;
    knot->position = position;
    Knot* after = GetKnotAtIndex(index);
    if (!after || after == last) {
        SetLastKnot(knot);
    } else {
        SetAfterKnot(knot, after);
    }
    ++numKnots;
}

void BezierSpline::RemoveKnotAtIndex(int index) {
    Knot* knot = GetKnotAtIndex(index);
    if (!knot) {
        return;
    }
    // Removing first or last moves that end, and SetClosed relinks it: in a ring the new ends are
    // joined, while in an open chain the new end's link to the removed knot is cleared.
    if (numKnots == 1) {
        first = nullptr;
        last = nullptr;
    } else if (knot == first) {
        first = knot->next;
        SetClosed(isClosed);
    } else if (knot == last) {
        last = knot->previous;
        SetClosed(isClosed);
    } else {
        knot->previous->next = knot->next;
        knot->next->previous = knot->previous;
    }
    delete knot;
    --numKnots;
}

void BezierSpline::SetClosed(bool closed) {
    if (first && last) {
        last->next = closed ? first : nullptr;
        first->previous = closed ? last : nullptr;
    }
    isClosed = closed;
}

// ---- Knot values -----------------------------------------------------------

Vector3 BezierSpline::GetKnotPosition(int index) const {
    const Knot* knot = GetKnotAtIndex(index);
    return knot ? knot->position : Vector3::ZERO;
}

void BezierSpline::SetKnotPosition(int index, Vector3 position) {
    if (Knot* knot = GetKnotAtIndex(index)) {
        knot->position = position;
    }
}

Vector3 BezierSpline::GetKnotTangent(int index, int tangentIndex) const {
    const Knot* knot = GetKnotAtIndex(index);
    if (!knot || tangentIndex < 0 || tangentIndex > 1) {
        return Vector3::ZERO;
    }
    return knot->tangents[tangentIndex];
}

void BezierSpline::SetKnotTangent(int index, int tangentIndex, Vector3 tangent) {
    Knot* knot = GetKnotAtIndex(index);
    if (knot && tangentIndex >= 0 && tangentIndex <= 1) {
        knot->tangents[tangentIndex] = tangent;
    }
}

// ---- Segments --------------------------------------------------------------

void BezierSpline::GetControlPoints(Vector3* points, const Knot* from, const Knot* to) const {
    points[0] = from->position;
    // Tangents are offsets, so the post-tangent of from and the pre-tangent of to give the two
    // inner control points.
    points[1] = from->position + from->tangents[1];
    points[2] = to->position + to->tangents[0];
    points[3] = to->position;
}

Vector3 BezierSpline::ComputePoint(const Vector3* points, float t) {
    const float u = 1.0f - t;
    return points[0] * (u * u * u) + points[1] * (3.0f * t * u * u) + points[2] * (3.0f * t * t * u) +
           points[3] * (t * t * t);
}

Vector3 BezierSpline::ComputeDerivative(const Vector3* points, float t) {
    const float u = 1.0f - t;
    return points[0] * (-3.0f * u * u) + points[1] * (3.0f * (1.0f - 4.0f * t + 3.0f * t * t)) +
           points[2] * (6.0f * t - 9.0f * t * t) + points[3] * (3.0f * t * t);
}

float BezierSpline::ComputeLength(const Vector3* points, float t) {
    // Three-point Gauss–Legendre rule over [0, t], with weights 5, 8, 5 over 18. For the straight
    // segment (0,0,0), (1,0,0), (2,0,0), (3,0,0) the speed is 3 throughout, so the length up to t
    // is 3t.
    const float h = 0.5f * t;
    return t *
           (5.0f * ComputeDerivative(points, h * GAUSS_OUTER_HIGH).GetLength() +
            8.0f * ComputeDerivative(points, h).GetLength() +
            5.0f * ComputeDerivative(points, h * GAUSS_OUTER_LOW).GetLength()) /
           18.0f;
}

float BezierSpline::ComputeParam(const Vector3* points, float segmentLength, float fraction) {
    // Newton's method on length(t) − target with the speed as slope, starting from t = fraction.
    // On the straight segment above with fraction 1/3, the start t = 1/3 already gives length 1,
    // which equals the target, so t stays.
    const float target = segmentLength * fraction;
    float t = fraction;
    for (int step = 0; step < NEWTON_STEPS; ++step) {
        const float speed = ComputeDerivative(points, t).GetLength();
        // Where the curve does not move the step has no direction (a segment
        // of coincident control points would turn t into NaN); t stays.
        if (!(speed > 0.0f)) {
            break;
        }
        t = Math::Clamp(t - (ComputeLength(points, t) - target) / speed, 0.0f, 1.0f);
    }
    return t;
}

void BezierSpline::ComputeLength(Knot* knot) const {
    // The last knot of an open chain starts no segment, and a lone knot in a ring links to itself;
    // both get length 0, and their cached thirds are not updated.
    if (!knot->next || knot->previous == knot) {
        knot->length = 0.0f;
        return;
    }
    Vector3 points[4];
    GetControlPoints(points, knot, knot->next);
    knot->length = ComputeLength(points, 1.0f);
    knot->paramOneThird = ComputeParam(points, knot->length, 1.0f / 3.0f);
    knot->paramTwoThird = ComputeParam(points, knot->length, 2.0f / 3.0f);
}

void BezierSpline::ComputeTangent(Knot* knot) const {
    // An end knot points at its one neighbour, scaled by autoSmooth. An inner knot takes the sum
    // of its incoming and outgoing chords as the direction, with a pre-tangent |a|·s long pointing
    // back and a post-tangent |b|·s long pointing forward. Knots at 0, 1 and 3 on x with s = 0.5
    // give the middle knot (−0.5, 0, 0) and (1, 0, 0).
    const float s = autoSmooth;
    Vector3& pre = knot->tangents[0];
    Vector3& post = knot->tangents[1];
    if ((!knot->previous && !knot->next) || knot->previous == knot) {
        pre = Vector3::ZERO;
        post = Vector3::ZERO;
    } else if (!knot->previous) {
        pre = Vector3::ZERO;
        post = (knot->next->position - knot->position) * s;
    } else if (!knot->next) {
        pre = (knot->previous->position - knot->position) * s;
        post = Vector3::ZERO;
    } else {
        const Vector3 a = knot->position - knot->previous->position;
        const Vector3 b = knot->next->position - knot->position;
        Vector3 direction = a + b;
        direction.Normalize();
        pre = direction * (-a.GetLength() * s);
        post = direction * (b.GetLength() * s);
    }
}

void BezierSpline::ComputeAll() {
    // Tangents come first because the lengths are measured on control points built from them.
    if (isAuto) {
        Knot* knot = first;
        for (int i = 0; i < numKnots && knot; ++i, knot = knot->next) {
            ComputeTangent(knot);
        }
    }
    float total = 0.0f;
    Knot* knot = first;
    // Every knot is summed: an open chain's last knot adds 0, while a ring's last knot adds the
    // closing segment.
    for (int i = 0; i < numKnots && knot; ++i, knot = knot->next) {
        ComputeLength(knot);
        total += knot->length;
    }
    length = total;
}

// ---- Evaluation by arc length ----------------------------------------------

BezierSpline::Knot* BezierSpline::GetKnotAtLength(float& remainder, float distance) const {
    if (numKnots < 2) {
        remainder = 0.0f;
        return first;
    }
    // A closed spline takes whole turns off at once: repeated subtraction would
    // stop moving once the lengths fall below the distance's precision. The
    // walk below then covers at most one turn, which also ends it on a loop
    // whose segments all have length 0.
    if (isClosed && length > 0.0f && distance > length) {
        distance = std::fmod(distance, length);
    }
    Knot* knot = first;
    remainder = distance;
    // On an open chain the walk stops at the second-last knot, so a distance past the end falls in
    // the final segment and is clamped there. Example: open lengths 2 and 3 with distance 4 stop
    // on the second knot with remainder 2. A negative distance stays on the first knot.
    for (int step = 0; step < numKnots && knot->next->next && remainder > knot->length; ++step) {
        remainder -= knot->length;
        knot = knot->next;
    }
    return knot;
}

float BezierSpline::GetParamFromLength(const Knot* knot, float distance) const {
    if (!knot->next || knot->previous == knot || distance == 0.0f) {
        return 0.0f;
    }
    // The fraction is clamped, so a remainder past the segment's length gives its end and a
    // negative one gives its start.
    const float f = Math::Clamp(distance / knot->length, 0.0f, 1.0f);
    const float u = 1.0f - f;
    // A cubic with the control values 0, paramOneThird, paramTwoThird and 1.
    return 3.0f * f * u * u * knot->paramOneThird + 3.0f * f * f * u * knot->paramTwoThird + f * f * f;
}

Vector3 BezierSpline::GetPositionFromParam(const Knot* knot, float t) const {
    if (!knot->next) {
        return knot->position;
    }
    Vector3 points[4];
    GetControlPoints(points, knot, knot->next);
    return ComputePoint(points, t);
}

Vector3 BezierSpline::GetDirectionFromParam(const Knot* knot, float t) const {
    if (!knot->next) {
        // With no segment, the post-tangent is returned unnormalised; on an auto spline's last
        // knot it is zero.
        return knot->tangents[1];
    }
    Vector3 points[4];
    GetControlPoints(points, knot, knot->next);
    Vector3 direction = ComputeDerivative(points, t);
    direction.Normalize();
    return direction;
}

Matrix4 BezierSpline::GetMatrixFromParam(const Knot* knot, float t) const {
    const Vector3 position = GetPositionFromParam(knot, t);
    const Vector3 direction = GetDirectionFromParam(knot, t);
    Matrix4 result;
    // The frame uses world Y: right = direction × Y, then up = right × direction. A zero direction
    // leaves the rotation of a default Matrix4 and sets only the translation.
    if (direction != Vector3::ZERO) {
        Vector3 right = direction.CrossProduct(Vector3::Y_AXIS);
        right.Normalize();
        Vector3 up = right.CrossProduct(direction);
        up.Normalize();
        result.SetRotation(ExtendedMath::CreateRightUpMatrix(right, up));
    }
    result.SetTranslation(position.x, position.y, position.z);
    return result;
}

Vector3 BezierSpline::GetPosition(float distance) const {
    // An empty spline gives the origin here, the zero vector from GetDirection and the identity
    // from GetMatrix.
    if (!first) {
        return Vector3::ZERO;
    }
    float remainder = 0.0f;
    const Knot* knot = GetKnotAtLength(remainder, distance);
    return GetPositionFromParam(knot, GetParamFromLength(knot, remainder));
}

Vector3 BezierSpline::GetDirection(float distance) const {
    if (!first) {
        return Vector3::ZERO;
    }
    float remainder = 0.0f;
    const Knot* knot = GetKnotAtLength(remainder, distance);
    return GetDirectionFromParam(knot, GetParamFromLength(knot, remainder));
}

Matrix4 BezierSpline::GetMatrix(float distance) const {
    if (!first) {
        return Matrix4::IDENTITY;
    }
    float remainder = 0.0f;
    const Knot* knot = GetKnotAtLength(remainder, distance);
    return GetMatrixFromParam(knot, GetParamFromLength(knot, remainder));
}

// ---- Closest point ---------------------------------------------------------

float BezierSpline::ComputeClosestPointParam(float& distance, const Vector3* points, Vector3 from) {
    // Projected on the chord p0–p3, not on the curve.
    const Vector3 chord = points[3] - points[0];
    // When the end points coincide there is no chord to project on, so the start point is used.
    if (points[3] == points[0]) {
        distance = (from - points[0]).GetLength();
        return 0.0f;
    }
    // The distance is measured to the curve point at the clamped chord parameter, which need not
    // be the curve's nearest point.
    const float t = Math::Clamp((from - points[0]).DotProduct(chord) / chord.GetSquaredLength(), 0.0f, 1.0f);
    distance = (from - ComputePoint(points, t)).GetLength();
    return t;
}

float BezierSpline::GetClosestPoint(float& distance, Vector3 from) const {
    float best = Math::FLOAT_MAX;
    float result = 0.0f;
    float accumulated = 0.0f;
    const int segments = isClosed ? numKnots : numKnots - 1;
    const Knot* knot = first;
    for (int i = 0; i < segments && knot && knot->next; ++i, knot = knot->next) {
        Vector3 points[4];
        GetControlPoints(points, knot, knot->next);
        float d = 0.0f;
        const float t = ComputeClosestPointParam(d, points, from);
        // The test is strictly less, so on a tie the earlier segment wins. The result is the arc
        // length from the start: the cached lengths of earlier segments plus the integrated length
        // up to t on this one. With no segment, distance stays FLOAT_MAX and the result is 0.
        if (d < best) {
            result = accumulated + ComputeLength(points, t);
            best = d;
        }
        accumulated += knot->length;
    }
    distance = best;
    return result;
}

float BezierSpline::GetClosestPoint(Vector3 from) const {
    float distance = 0.0f;
    return GetClosestPoint(distance, from);
}

// ---- Settings --------------------------------------------------------------

void BezierSpline::UpdateKnotVector(Serializer* serializer, const char* name, const char* key, Vector3* value) {
    serializer->Update(key, value);
    // Only values being read are checked; a non-finite value is replaced by zero, with a warning.
    if (serializer->IsReading() && !(std::isfinite(value->x) && std::isfinite(value->y) && std::isfinite(value->z))) {
        Warning("BezierSpline \"%s\": \"%s\" is not a finite vector; zero used", name, key);
        *value = Vector3::ZERO;
    }
}

void BezierSpline::Serialize(Serializer* serializer, const char* name) {
    const char* label = name ? name : "";
    const bool reading = serializer->IsReading();
    if (reading) {
        Clear();
    }
    serializer->Section("Bezier Spline", name);
    int count = numKnots;
    serializer->Update("Number of Knots", &count);
    serializer->Update("Is Auto?", &isAuto);
    serializer->Update("Is Closed?", &isClosed);
    const float smooth = autoSmooth;
    serializer->Update("Auto Smooth", &autoSmooth);
    if (reading) {
        if (!std::isfinite(autoSmooth)) {
            Warning("BezierSpline \"%s\": \"Auto Smooth\" is not a finite number; %f kept", label,
                    static_cast<double>(smooth));
            autoSmooth = smooth;
        }
        // The count is the file's word: knots are allocated for it before any
        // of them is read.
        if (count < 0) {
            Warning("BezierSpline \"%s\": knot count %d is negative; no knots read", label, count);
            count = 0;
        } else if (count > MAX_KNOTS) {
            Warning("BezierSpline \"%s\": knot count %d is more than %d; the first %d read", label, count, MAX_KNOTS,
                    MAX_KNOTS);
            count = MAX_KNOTS;
        }
    }
    Knot* knot = first;
    // When reading, each knot is created and linked before its fields are read, and isClosed has
    // already been read, so a ring is joined as it grows. When writing, the walk follows next
    // numKnots times, which also ends on a ring.
    for (int i = 0; i < count; ++i) {
        if (reading) {
            knot = new Knot;
            SetLastKnot(knot);
            ++numKnots;
        }
        char key[48];
        std::snprintf(key, sizeof(key), "Knot %i: Position", i);
        UpdateKnotVector(serializer, label, key, &knot->position);
        std::snprintf(key, sizeof(key), "Knot %i: Pre-tangent", i);
        UpdateKnotVector(serializer, label, key, &knot->tangents[0]);
        std::snprintf(key, sizeof(key), "Knot %i: Post-tangent", i);
        UpdateKnotVector(serializer, label, key, &knot->tangents[1]);
        knot = knot->next;
    }
    serializer->SectionEnd();
    if (reading) {
        // Recomputes the lengths from the knots just read. With Is Auto? set, ComputeTangent
        // replaces the tangents just read from the file.
        ComputeAll();
    }
}
