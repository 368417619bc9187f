#pragma once
// Vector start values of new particles (positions and velocities): a point,
// a box, a sphere's surface or a circle's rim, chosen by a type number that
// the settings can switch through the holder.
//
// VectorEmitter (abstract) <- PointEmitter (0), BoxEmitter (1), SphereEmitter
// (2), CircleEmitter (3); VectorEmitterFactory makes and deletes them;
// GenericVectorEmitter owns one.

#include <cstdint>

#include "Library/Base/Object.h"
#include "Library/Math/Vector3.h"
#include "Library/ParticleSystem/Emitter/GenericEmitter.h"

class VectorEmitter : public Object {
public:
    // Fixed width: a settings file may name any number, which the factory refuses.
    enum Type : int32_t {
        VECTOR_EMITTER_POINT = 0,
        VECTOR_EMITTER_BOX = 1,
        VECTOR_EMITTER_SPHERE = 2,
        VECTOR_EMITTER_CIRCLE = 3,
    };

    explicit VectorEmitter(const Vector3& position) : position(position) {}

    // A new value for one particle.
    virtual Vector3 Create() = 0;
    virtual Type GetType() { return type; }
    virtual void SetType(Type newType) { type = newType; }
    void SetPosition(const Vector3& newPosition) { position = newPosition; }

    Type type = VECTOR_EMITTER_POINT;  // set by the factory
    Vector3 position;
};

class PointEmitter : public VectorEmitter {
public:
    explicit PointEmitter(const Vector3& position) : VectorEmitter(position) {}

    Vector3 Create() override { return position; }
    // A section "Point Emitter" with "Position".
    void Serialize(Serializer* serializer, const char* name) override;
};

class BoxEmitter : public VectorEmitter {
public:
    BoxEmitter(const Vector3& position, const Vector3& size) : VectorEmitter(position), size(size) {}

    // position + size x (s1, s2, s3), each in [-1, 1], drawn for x, y, then z.
    Vector3 Create() override;
    // A section "Box Emitter" with "Position" and "Size".
    void Serialize(Serializer* serializer, const char* name) override;
    // From corner a: position a, size b - a.
    void SetBox(const Vector3& a, const Vector3& b) {
        position = a;
        size = b - a;
    }

    Vector3 size;  // half-extent per axis
};

class SphereEmitter : public VectorEmitter {
public:
    SphereEmitter(const Vector3& position, float radius) : VectorEmitter(position), radius(radius) {}

    // A point on the surface, uniform in the two angles (denser at the poles).
    Vector3 Create() override;
    // A section "Sphere Emitter" with "Position" and "radius".
    void Serialize(Serializer* serializer, const char* name) override;
    void SetRadius(float newRadius) { radius = newRadius; }

    float radius;
};

class CircleEmitter : public VectorEmitter {
public:
    CircleEmitter(const Vector3& position, float radius) : VectorEmitter(position), radius(radius) {}

    // A point on the rim in plane 0 (yz), 1 (xz) or 2 (xy); any other plane
    // gives the centre.
    Vector3 Create() override;
    // A section "Circle Emitter" with "Position", "radius" and "plane".
    void Serialize(Serializer* serializer, const char* name) override;
    void SetRadius(float newRadius) { radius = newRadius; }

    float radius;
    int plane = 1;
};

class VectorEmitterFactory {
public:
    static const char* const hints;

    static VectorEmitter* CreatePointEmitter(const Vector3& position);
    static VectorEmitter* CreateBoxEmitter(const Vector3& position, const Vector3& size);
    static VectorEmitter* CreateSphereEmitter(const Vector3& position, float radius);
    static VectorEmitter* CreateCircleEmitter(const Vector3& position, float radius);
    // Each kind at the origin with size or radius 0; any other type is an
    // error and gives a point at the origin.
    static VectorEmitter* CreateEmitter(VectorEmitter::Type type);
    // False when the held emitter already has the type; otherwise replaces it
    // by a fresh one of that type and returns true.
    static bool EnsureType(VectorEmitter** emitter, VectorEmitter::Type type);
    static void Delete(VectorEmitter* emitter);
};

// Owns one vector emitter and lets the settings switch its kind by number.
class GenericVectorEmitter : public EmitterHolder<VectorEmitter, VectorEmitterFactory, VectorEmitter::Type> {
public:
    using EmitterHolder::EmitterHolder;
};
