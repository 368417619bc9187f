#pragma once
// A frustum that knows its eight corners; the sea surface intersects them
// with the water plane. Planes by index: 0 left, 1 right, 2 top, 3 bottom,
// 4 near, 5 far.

#include "Library/Math/Frustum.h"

class AdvancedFrustum : public Frustum {
public:
    explicit AdvancedFrustum(const Frustum& frustum);

    // Near/far, top/bottom, left/right. Each corner is where an edge line
    // (top or bottom plane with left or right) meets the near or far plane; a
    // corner whose edge cannot be formed or misses the plane keeps the value
    // the caller passed in.
    void CalcCorners(Vector3& ntl, Vector3& ntr, Vector3& nbr, Vector3& nbl, Vector3& ftl, Vector3& ftr, Vector3& fbr,
                     Vector3& fbl) const;
};
