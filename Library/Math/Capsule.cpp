/*
 * Distance and collision queries for the ground capsule, all worked in the XZ plane. The point and
 * segment distances return a length and a diff vector. The CollidesWith overloads turn these into
 * a push of the penetration depth along diff; for a box, the box's footprint is first replaced by
 * a capsule. The Vector3 overloads wrap the 2D ones through ToGround, and the cylinder's ray test
 * sits at the end.
 */
#include "Library/Math/Capsule.h"

#include <algorithm>
#include <cmath>

#include "Library/Math/Box.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"

namespace {

float Clamp(float value, float low, float high) { return std::min(std::max(value, low), high); }

Vector2 Unit(Vector2 v) {
    v.Normalize();
    return v;
}

// The 2D result goes to x and z, also on a miss.
bool ToGround(bool hit, const Vector2& flat, Vector3& out) {
    out.x = flat.x;
    out.z = flat.y;
    return hit;
}

}  // namespace

float Capsule::GetDistanceTo(const Vector2& point, Vector2& diff) const {
    // The point is projected onto the axis, and the parameter is clamped to the segment's half
    // length.
    const float s = Clamp(direction.DotProduct(point - origin), -extent, extent);
    const Vector2 nearest = origin + direction * s;
    diff = nearest - point;
    return diff.GetLength();
}

float Capsule::GetDistanceTo(const Capsule& other, Vector2& diff) const {
    const Vector2& c0 = origin;
    const Vector2& d0 = direction;
    const float e0 = extent;
    const Vector2& c1 = other.origin;
    const Vector2& d1 = other.direction;
    const float e1 = other.extent;
    const Vector2 delta = c0 - c1;
    // With unit directions, the squared distance between c0 + d0 s0 and c1 + d1 s1 is s0² + 2 a01
    // s0 s1 + s1² + 2 b0 s0 + 2 b1 s1 + c, which squaredDistance evaluates. det is 1 - a01², which
    // is zero for parallel axes.
    const float a01 = -d0.DotProduct(d1);
    const float b0 = delta.DotProduct(d0);
    const float b1 = -delta.DotProduct(d1);
    const float c = delta.GetSquaredLength();
    const float det = std::fabs(1.0f - a01 * a01);
    auto squaredDistance = [&](float s0, float s1) {
        return s0 * (s0 + a01 * s1 + 2.0f * b0) + s1 * (a01 * s0 + s1 + 2.0f * b1) + c;
    };

    float s0 = 0.0f;
    float s1 = 0.0f;
    float squared = 0.0f;
    if (det >= Math::FLOAT_EPSILON) {
        // Setting both partial derivatives to zero gives the unconstrained minimum.
        s0 = (a01 * b1 - b0) / det;
        s1 = (a01 * b0 - b1) / det;
        if (s0 >= -e0 && s0 <= e0 && s1 >= -e1 && s1 <= e1) {
            // The segments cross.
            squared = 0.0f;
        } else {
            // The minimum lies on the boundary of the parameter rectangle: with
            // one parameter at a bound the other is its clamped minimiser; the
            // best of the four edges is the region method's choice.
            const float candidates[4][2] = {
                {-e0, Clamp(-(a01 * -e0 + b1), -e1, e1)},
                {e0, Clamp(-(a01 * e0 + b1), -e1, e1)},
                {Clamp(-(a01 * -e1 + b0), -e0, e0), -e1},
                {Clamp(-(a01 * e1 + b0), -e0, e0), e1},
            };
            squared = squaredDistance(candidates[0][0], candidates[0][1]);
            s0 = candidates[0][0];
            s1 = candidates[0][1];
            for (int i = 1; i < 4; ++i) {
                const float candidate = squaredDistance(candidates[i][0], candidates[i][1]);
                if (candidate < squared) {
                    squared = candidate;
                    s0 = candidates[i][0];
                    s1 = candidates[i][1];
                }
            }
        }
    } else {
        // Parallel: the middle of the overlap.
        const float e = e0 + e1;
        const float sign = a01 > 0.0f ? -1.0f : 1.0f;
        const float m = 0.5f * (b0 - sign * b1);
        const float lambda = e > 0.0f ? Clamp(-m, -e, e) : 0.0f;
        s1 = e > 0.0f ? -sign * lambda * e1 / e : 0.0f;
        s0 = lambda + sign * s1;
        squared = lambda * (lambda + 2.0f * m) + c;
    }
    diff = (c0 + d0 * s0) - (c1 + d1 * s1);
    // The absolute value keeps a small negative rounding result out of sqrt.
    return std::sqrt(std::fabs(squared));
}

bool Capsule::CollidesWith(const Vector2& point, Vector2& separatingVector) const {
    Vector2 diff;
    const float d = GetDistanceTo(point, diff);
    // A point on the axis has no direction to leave by.
    if (d >= radius || std::fabs(d) <= Math::FLOAT_EPSILON) {
        return false;
    }
    // Since d - radius is negative, the vector points from the axis towards the point with length
    // radius - d; for example, radius 2 and d 1.5 give a push of 0.5.
    separatingVector = Unit(diff) * (d - radius);
    return true;
}

bool Capsule::CollidesWith(const Sphere& sphere, Vector2& separatingVector) const {
    const float reach = radius + sphere.radius;
    Vector2 diff;
    const float d = GetDistanceTo(Vector2(sphere.position.x, sphere.position.z), diff);
    // A collision needs a gap below the sum of the radii; a zero gap gives no direction and counts
    // as no collision.
    if (std::fabs(d) <= Math::FLOAT_EPSILON || d >= reach) {
        return false;
    }
    separatingVector = Unit(diff) * (d - reach);
    return true;
}

bool Capsule::CollidesWith(const Capsule& other, Vector2& separatingVector) const {
    const float reach = radius + other.radius;
    Vector2 diff;
    const float d = GetDistanceTo(other, diff);
    if (std::fabs(d) <= Math::FLOAT_EPSILON || d >= reach) {
        return false;
    }
    // diff points from the other capsule's axis to this one, so the negative factor pushes the
    // other capsule away.
    separatingVector = Unit(diff) * (d - reach);
    return true;
}

bool Capsule::CollidesWith(const Box& box, Vector2& separatingVector) const {
    Vector3 corners[8];
    box.GetCorners(corners);
    // Corners 0, 1 and 4 are treated as one corner and its two neighbours on the ground; the two
    // edges from corner 0 span the footprint rectangle.
    const Vector2 p0(corners[0].x, corners[0].z);
    const Vector2 p1(corners[1].x, corners[1].z);
    const Vector2 p4(corners[4].x, corners[4].z);
    const Vector2 e1 = p1 - p0;
    const Vector2 e2 = p4 - p0;
    const Vector2 centre = p0 + e1 * 0.5f + e2 * 0.5f;
    const bool xIsLong = e1.GetSquaredLength() > e2.GetSquaredLength();
    const Vector2 longEdge = xIsLong ? e1 : e2;
    const Vector2 shortEdge = xIsLong ? e2 : e1;
    // The radius is half the short side, and the half length is half the long side less that
    // radius, so the capsule's ends reach the box's ends. A 4 by 2 footprint gives radius 1 and
    // extent 1, with the rectangle's corners rounded off.
    const float footprintRadius = shortEdge.GetLength() * 0.5f;
    const Capsule footprint(centre, Unit(longEdge), longEdge.GetLength() * 0.5f - footprintRadius, footprintRadius);
    return footprint.CollidesWith(*this, separatingVector);
}

bool Capsule::CollidesWith(const Vector3& point, Vector3& separatingVector) const {
    Vector2 flat;
    return ToGround(CollidesWith(Vector2(point.x, point.z), flat), flat, separatingVector);
}

bool Capsule::CollidesWith(const Sphere& sphere, Vector3& separatingVector) const {
    Vector2 flat;
    return ToGround(CollidesWith(sphere, flat), flat, separatingVector);
}

bool Capsule::CollidesWith(const Capsule& other, Vector3& separatingVector) const {
    Vector2 flat;
    return ToGround(CollidesWith(other, flat), flat, separatingVector);
}

bool Capsule::CollidesWith(const Box& box, Vector3& separatingVector) const {
    Vector2 flat;
    return ToGround(CollidesWith(box, flat), flat, separatingVector);
}

Sphere Capsule::GetBoundingSphere(float y) const {
    // The sphere sits on the capsule's origin at height y, and its radius extent + radius holds
    // the whole capsule.
    return Sphere(Vector3(origin.x, y, origin.y), extent + radius);
}

bool Cylinder::Intersects(const Ray& ray, float) const {
    Vector3 u;
    Vector3 v;
    Vector3 w = axis;
    // The ray direction is rebuilt in a frame whose third axis is the cylinder axis and normalised
    // there.
    Vector3::GenerateOrthonormalBasis(u, v, w);
    Vector3 d(u.DotProduct(ray.direction), v.DotProduct(ray.direction), w.DotProduct(ray.direction));
    const float length = d.GetLength();
    if (length == 0.0f) {
        return false;
    }
    d = d / length;
    const Vector3 m = ray.origin - center;
    const Vector3 p(u.DotProduct(m), v.DotProduct(m), w.DotProduct(m));
    // For a ray along the axis, it is a hit when the origin lies within the radius of the axis;
    // the height is not checked.
    if (std::fabs(d.z) >= 1.0f) {
        return p.x * p.x + p.y * p.y <= radius * radius;
    }
    // For a ray across the axis, once the origin is within the half height, the line meets the
    // circle when |p + t d|² = r² in the cross-section has a real root.
    if (std::fabs(d.z) <= 1e-12f) {
        if (std::fabs(p.z) > 0.5f * height) {
            return false;
        }
        const float b = p.x * d.x + p.y * d.y;
        return b * b - (d.x * d.x + d.y * d.y) * (p.x * p.x + p.y * p.y - radius * radius) >= 0.0f;
    }
    return false;
}
