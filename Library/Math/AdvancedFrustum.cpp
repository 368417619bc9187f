/*
 * Finds the frustum's eight corners by intersecting planes. The six planes are copied as
 * AdvancedPlanes, which makes their normals unit. The four side edges are formed as the lines
 * where top or bottom meets left or right, and each edge is then cut with the near plane and with
 * the far plane. Each edge line is computed once and serves one near and one far corner.
 */
#include "Library/Math/AdvancedFrustum.h"

#include "Library/Math/AdvancedPlane.h"

namespace {

enum PlaneIndex { LEFT = 0, RIGHT = 1, TOP = 2, BOTTOM = 3, NEAR_PLANE = 4, FAR_PLANE = 5 };

struct EdgeLine {
    Vector3 point;
    Vector3 direction;
    bool valid = false;
};

// valid is false for parallel planes, and in that case point and direction are left as the
// EdgeLine was built.
EdgeLine Edge(const AdvancedPlane& a, const AdvancedPlane& b) {
    EdgeLine line;
    line.valid = a.GetPlaneIntersection(b, line.point, line.direction);
    return line;
}

// The result of GetLineIntersection is not checked; the corner is written only when that call
// succeeds.
void Corner(const AdvancedPlane& plane, const EdgeLine& line, Vector3& corner) {
    if (line.valid) {
        plane.GetLineIntersection(line.point, line.direction, corner);
    }
}

}  // namespace

AdvancedFrustum::AdvancedFrustum(const Frustum& frustum) : Frustum(frustum) {}

void AdvancedFrustum::CalcCorners(Vector3& ntl, Vector3& ntr, Vector3& nbr, Vector3& nbl, Vector3& ftl, Vector3& ftr,
                                  Vector3& fbr, Vector3& fbl) const {
    const AdvancedPlane left(planes[LEFT]);
    const AdvancedPlane right(planes[RIGHT]);
    const AdvancedPlane top(planes[TOP]);
    const AdvancedPlane bottom(planes[BOTTOM]);
    const AdvancedPlane nearPlane(planes[NEAR_PLANE]);
    const AdvancedPlane farPlane(planes[FAR_PLANE]);

    const EdgeLine topLeft = Edge(top, left);
    const EdgeLine topRight = Edge(top, right);
    const EdgeLine bottomLeft = Edge(bottom, left);
    const EdgeLine bottomRight = Edge(bottom, right);

    Corner(nearPlane, topLeft, ntl);
    Corner(nearPlane, topRight, ntr);
    Corner(nearPlane, bottomRight, nbr);
    Corner(nearPlane, bottomLeft, nbl);
    Corner(farPlane, topLeft, ftl);
    Corner(farPlane, topRight, ftr);
    Corner(farPlane, bottomRight, fbr);
    Corner(farPlane, bottomLeft, fbl);
}
