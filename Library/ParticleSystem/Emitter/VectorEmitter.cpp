/*
 * Draws the start positions or velocities of particles from four shapes and builds each shape by
 * type number. Each Create takes a fixed number of draws from the shared generator: box three,
 * sphere two, circle one, point none. A seeded run repeats only while that count and order stay
 * the same. The factory stamps every new emitter's type through Typed, and the holder uses
 * EnsureType to replace an emitter by the factory default of a newly read type.
 */
#include "Library/ParticleSystem/Emitter/VectorEmitter.h"

#include <cmath>

#include "Library/Debug/Debug.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Random.h"

void PointEmitter::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Point Emitter", name);
    serializer->Update("Position", &position);
    serializer->SectionEnd();
}

Vector3 BoxEmitter::Create() {
    // Three separate statements: the draws must go to x, y and z in that order.
    const float sx = Random::FloatSymmetric();
    const float sy = Random::FloatSymmetric();
    const float sz = Random::FloatSymmetric();
    // Each axis spreads by its own size: a position of (0, 0, 0) and a size of (1, 2, 0) give x in
    // [-1, 1], y in [-2, 2] and z always 0.
    return Vector3(position.x + size.x * sx, position.y + size.y * sy, position.z + size.z * sz);
}

void BoxEmitter::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Box Emitter", name);
    serializer->Update("Position", &position);
    serializer->Update("Size", &size);
    serializer->SectionEnd();
}

Vector3 SphereEmitter::Create() {
    const float theta = 2.0f * Math::PI * Random::Float();
    // theta turns about the z axis and phi is measured from +z, so the sphere's poles lie on the z
    // axis.
    const float phi = Math::PI * Random::Float();
    const float sinPhi = std::sin(phi);
    // A radius of 0 returns the centre; phi = π/2 and theta = 0 give position + (radius, 0, 0).
    return position + Vector3(std::cos(theta) * sinPhi, std::sin(theta) * sinPhi, std::cos(phi)) * radius;
}

void SphereEmitter::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Sphere Emitter", name);
    serializer->Update("Position", &position);
    serializer->Update("radius", &radius);
    serializer->SectionEnd();
}

Vector3 CircleEmitter::Create() {
    const float angle = 2.0f * Math::PI * Random::Float();
    const float along = radius * std::cos(angle);
    const float across = radius * std::sin(angle);
    Vector3 point = position;
    // Plane 1, the default, puts the cosine on z and the sine on x: angle 0 with radius 2 gives
    // position + (0, 0, 2).
    switch (plane) {
        case 0:
            point.y += along;
            point.z += across;
            break;
        case 1:
            point.z += along;
            point.x += across;
            break;
        case 2:
            point.x += along;
            point.y += across;
            break;
        default: break;
    }
    return point;
}

void CircleEmitter::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Circle Emitter", name);
    serializer->Update("Position", &position);
    serializer->Update("radius", &radius);
    // The combobox positions are the plane numbers 0, 1 and 2.
    serializer->Hint("combobox [yz plane][xz plane][xy plane]", nullptr);
    serializer->Update("plane", &plane);
    serializer->SectionEnd();
}

// ---- VectorEmitterFactory --------------------------------------------------

const char* const VectorEmitterFactory::hints = "combobox [Point][Box][Sphere][Circle]";

namespace {

// The type is stamped so that GetType matches the number the holder will compare against the
// settings.
VectorEmitter* Typed(VectorEmitter* emitter, VectorEmitter::Type type) {
    emitter->SetType(type);
    return emitter;
}

}  // namespace

VectorEmitter* VectorEmitterFactory::CreatePointEmitter(const Vector3& position) {
    return Typed(new PointEmitter(position), VectorEmitter::VECTOR_EMITTER_POINT);
}

VectorEmitter* VectorEmitterFactory::CreateBoxEmitter(const Vector3& position, const Vector3& size) {
    return Typed(new BoxEmitter(position, size), VectorEmitter::VECTOR_EMITTER_BOX);
}

VectorEmitter* VectorEmitterFactory::CreateSphereEmitter(const Vector3& position, float radius) {
    return Typed(new SphereEmitter(position, radius), VectorEmitter::VECTOR_EMITTER_SPHERE);
}

VectorEmitter* VectorEmitterFactory::CreateCircleEmitter(const Vector3& position, float radius) {
    return Typed(new CircleEmitter(position, radius), VectorEmitter::VECTOR_EMITTER_CIRCLE);
}

VectorEmitter* VectorEmitterFactory::CreateEmitter(VectorEmitter::Type type) {
    // There is no default case: a number outside the enum, which the fixed-width Type can still
    // hold, drops out of the switch to the error below.
    switch (type) {
        case VectorEmitter::VECTOR_EMITTER_POINT: return CreatePointEmitter(Vector3::ZERO);
        case VectorEmitter::VECTOR_EMITTER_BOX: return CreateBoxEmitter(Vector3::ZERO, Vector3::ZERO);
        case VectorEmitter::VECTOR_EMITTER_SPHERE: return CreateSphereEmitter(Vector3::ZERO, 0.0f);
        case VectorEmitter::VECTOR_EMITTER_CIRCLE: return CreateCircleEmitter(Vector3::ZERO, 0.0f);
    }
    Error("VectorEmitterFactory: illegale type (%d)\n", static_cast<int>(type));
    return CreatePointEmitter(Vector3::ZERO);
}

bool VectorEmitterFactory::EnsureType(VectorEmitter** emitter, VectorEmitter::Type type) {
    return EnsureEmitterType<VectorEmitterFactory>(emitter, type);
}

void VectorEmitterFactory::Delete(VectorEmitter* emitter) { delete emitter; }
