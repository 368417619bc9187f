#pragma once
// A piecewise cubic Bézier curve through a chain of knots, addressed by arc
// length: animal paths, the boat's track and the cameras and elements of cut
// scenes move along it. Each pair of consecutive knots is one segment with the
// control points A, A + A's post-tangent, B + B's pre-tangent and B. Segment
// lengths are integrated numerically; the parameter at an arc length is read
// from a small cubic through two parameters stored per segment.
//
// No editing operation recomputes tangents or lengths: the caller runs
// ComputeAll after a change. Reading settings does it itself.

#include "Library/Base/Object.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector3.h"

class BezierSpline : public Object {
public:
    // Settings files name at most this many knots; more are not read.
    static constexpr int MAX_KNOTS = 1024;

    struct Knot {
        Vector3 position;
        // 0 the pre-tangent (towards the previous knot), 1 the post-tangent;
        // both relative to position.
        Vector3 tangents[2];
        // In a closed spline the ends point to each other; in an open one they hold null.
        Knot* previous = nullptr;
        Knot* next = nullptr;
        // The segment parameters at one and two thirds of its arc length.
        float paramOneThird = 0.0f;
        float paramTwoThird = 0.0f;
        // Arc length of the segment that starts here; 0 for the last knot of an open spline.
        float length = 0.0f;
    };

    BezierSpline() = default;
    ~BezierSpline() override;
    // Owns its chain: copies go through operator=.
    BezierSpline(const BezierSpline&) = delete;
    // A deep copy of the knots and settings (not the object's name).
    BezierSpline& operator=(const BezierSpline& other);

    void Clear();

    // Inserts a knot after knot index; after the last knot, on an empty
    // spline, or for an index that names no knot, the knot is appended (the
    // loop closed again when closed).
    void AddKnotAtIndex(int index, Vector3 position);
    // Removes knot index; nothing for an index that names no knot.
    void RemoveKnotAtIndex(int index);
    int GetNumKnots() const { return numKnots; }

    // Knot accessors: zero (or nothing) for an index that names no knot or a
    // tangent index other than 0 and 1.
    Vector3 GetKnotPosition(int index) const;
    void SetKnotPosition(int index, Vector3 position);
    Vector3 GetKnotTangent(int index, int tangentIndex) const;
    void SetKnotTangent(int index, int tangentIndex, Vector3 tangent);

    bool IsClosed() const { return isClosed; }
    void SetClosed(bool closed);
    bool IsAuto() const { return isAuto; }
    void SetAuto(bool automatic) { isAuto = automatic; }
    float GetAutoSmooth() const { return autoSmooth; }
    void SetAutoSmooth(float smooth) { autoSmooth = smooth; }
    // The total arc length as of the last ComputeAll.
    float GetLength() const { return length; }

    // At an arc length. An open spline clamps lengths to its ends; a closed
    // one wraps them around the loop (negative lengths give the start).
    Vector3 GetPosition(float distance) const;
    // Unit; a segment that does not move there warns and gives zero.
    Vector3 GetDirection(float distance) const;
    // Rotation from the direction with Y as up, translation at the position.
    Matrix4 GetMatrix(float distance) const;
    // The arc length of the spline point found nearest to `from`, each segment
    // tried at the projection of `from` on its chord. `distance` receives that
    // point's distance (the largest float when there is no segment).
    float GetClosestPoint(float& distance, Vector3 from) const;
    float GetClosestPoint(Vector3 from) const;

    // Automatic tangents (when isAuto), then every segment's length and parameters.
    void ComputeAll();
    // Splines draw nothing themselves.
    void Render() {}

    // Section "Bezier Spline": "Number of Knots", "Is Auto?", "Is Closed?",
    // "Auto Smooth", then "Knot %i: Position", "Knot %i: Pre-tangent" and
    // "Knot %i: Post-tangent" per knot. Reading replaces the knots and runs
    // ComputeAll, so automatic tangents replace the stored ones.
    void Serialize(Serializer* serializer, const char* name) override;

private:
    // Null for an index below 0 or from numKnots on: a closed chain never ends.
    Knot* GetKnotAtIndex(int index) const;
    // The segment holding an arc length and the length left within it.
    Knot* GetKnotAtLength(float& remainder, float distance) const;
    void SetLastKnot(Knot* knot);
    void SetAfterKnot(Knot* knot, Knot* after);

    void GetControlPoints(Vector3* points, const Knot* from, const Knot* to) const;
    static Vector3 ComputePoint(const Vector3* points, float t);
    static Vector3 ComputeDerivative(const Vector3* points, float t);
    // Arc length from 0 to t: three-point Gauss–Legendre quadrature.
    static float ComputeLength(const Vector3* points, float t);
    // The parameter at which the arc length reaches fraction f of segmentLength.
    static float ComputeParam(const Vector3* points, float segmentLength, float fraction);
    static float ComputeClosestPointParam(float& distance, const Vector3* points, Vector3 from);
    void ComputeLength(Knot* knot) const;
    void ComputeTangent(Knot* knot) const;

    float GetParamFromLength(const Knot* knot, float distance) const;
    Vector3 GetPositionFromParam(const Knot* knot, float t) const;
    Vector3 GetDirectionFromParam(const Knot* knot, float t) const;
    Matrix4 GetMatrixFromParam(const Knot* knot, float t) const;

    // Visits a knot vector; when reading, a value that is not finite becomes zero.
    void UpdateKnotVector(Serializer* serializer, const char* name, const char* key, Vector3* value);

    Knot* first = nullptr;
    Knot* last = nullptr;
    int numKnots = 0;
    bool isClosed = false;
    bool isAuto = true;
    float autoSmooth = 0.33f;
    float length = 0.0f;
};
