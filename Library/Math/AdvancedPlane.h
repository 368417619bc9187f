#pragma once
// A plane with intersections: with another plane (a line), with a line (a
// point) and with a horizontal plane (a 2D line). Uses the convention
// normal·p + distance = 0 throughout.

#include "Library/Math/Plane.h"

class Line2d;

class AdvancedPlane : public Plane {
public:
    // The normal is made unit and the distance copied unchanged, so a plane
    // whose normal was not of unit length is moved; view frustums hand in
    // normalised planes. A null normal warns and stays null.
    explicit AdvancedPlane(const Plane& plane);

    // The line shared with the other plane: a point of it and its direction
    // (this normal × the other's, not normalised). False for parallel planes,
    // leaving both outputs as they were.
    bool GetPlaneIntersection(const Plane& otherPlane, Vector3& linePoint, Vector3& lineDirection) const;
    // Where the line through linePoint along lineDirection meets the plane;
    // false for a line parallel to it, leaving the output as it was.
    bool GetLineIntersection(const Vector3& linePoint, const Vector3& lineDirection, Vector3& intersection) const;
    // The plane's trace in the horizontal plane at height y, as a line in
    // (x, z); false for a horizontal plane, leaving the output as it was.
    bool GetTopDownProjection(float y, Line2d& projection) const;
};
