#pragma once
// Bone transforms: a point v maps to Position + R(Orientation) * ScaleShear * v
// (scale/shear first, then the rotation, then the translation). A clear flag
// promises that its part is the identity.

#include <cstdint>

namespace rig {

enum transform_flags : uint32_t {
    HasPosition = 1,
    HasOrientation = 2,
    HasScaleShear = 4,
};

struct transform {
    uint32_t Flags;
    float Position[3];
    float Orientation[4];    // quaternion x, y, z, w
    float ScaleShear[3][3];  // row-major, for column vectors
};
static_assert(sizeof(transform) == 68 && alignof(transform) == 4);

extern const transform GlobalIdentityTransform;
extern const float GlobalWAxis[4];
extern const float GlobalIdentity3x3[9];
extern const float GlobalIdentity4x4[16];

void MakeIdentity(transform& t);
// Copies the parts and sets flags 7.
void SetTransform(transform& t, const float position[3], const float orientation[4], const float scaleShear[9]);
// Copies the parts and flags only those that differ from the identity (by a
// sum of absolute differences of 0.001 for position and scale/shear, 0.0001
// for the orientation).
void SetTransformWithIdentityCheck(transform& t, const float position[3], const float orientation[4],
                                   const float scaleShear[9]);
// result = a o b (b applied first). result may be a or b.
void Multiply(transform& result, const transform& a, const transform& b);
void PreMultiplyBy(transform& t, const transform& a);   // t = a o t
void PostMultiplyBy(transform& t, const transform& a);  // t = t o a
// A singular scale/shear inverts to the identity scale/shear.
void BuildInverse(transform& result, const transform& source);
// Component-wise blend; the orientation is renormalised (no hemisphere
// correction), and one of length 0 (q and -q at t = 0.5) keeps a's.
void LinearBlendTransform(transform& result, const transform& a, float t, const transform& b);
// Row-vector 4x4 with the translation in elements 12 to 14.
void BuildCompositeTransform4x4(const transform& t, float result[16]);

}  // namespace rig
