#pragma once
// Anything with a world matrix.

class Matrix4;

class IPositionable {
public:
    virtual ~IPositionable() = default;
    virtual const Matrix4& GetMatrix() const = 0;
    virtual void SetMatrix(const Matrix4& matrix) = 0;
};
