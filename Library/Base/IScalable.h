#pragma once
// Anything with a (non-uniform) scaling vector.

class Vector3;

class IScalable {
public:
    virtual ~IScalable() = default;
    virtual void SetScaling(const Vector3& scaling) = 0;
    virtual const Vector3& GetScaling() const = 0;
};
