#pragma once
// One particle of a particle system's pool, on its free or its active list.

#include "Library/Math/Vector3.h"

class Particle {
public:
    virtual ~Particle() = default;

    Particle* next = nullptr;  // next on the list the particle is on
    float lifeTime = 0.0f;     // seconds of life drawn at birth
    float timer = 0.0f;        // seconds of life left
    Vector3 position;          // centre of the quad
    Vector3 velocity;          // units per second
    float angle = 0.0f;        // rotation of the quad, radians
    float deltaAngle = 0.0f;   // radians per second
    float size = 0.0f;         // centre to each corner
    float deltaSize = 0.0f;    // change of size per second
};
