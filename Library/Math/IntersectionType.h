#pragma once
// How a volume lies against a frustum or a quadtree tester's region.

enum IntersectionType {
    INTERSECT_INSIDE = 0,
    INTERSECT_INTERSECTS = 1,
    INTERSECT_OUTSIDE = 2,
};
