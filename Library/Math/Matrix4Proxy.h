#pragma once
// Lets a Matrix4 held elsewhere be read and written as a settings object, in a
// section of class "Matrix4" with the keys "Name" and "Matrix".

#include "Library/Base/Object.h"

class Matrix4;

class Matrix4Proxy : public Object {
public:
    // The matrix is not owned.
    explicit Matrix4Proxy(Matrix4* matrix) : matrix(matrix) {}
    ~Matrix4Proxy() override;

    void Serialize(Serializer* serializer, const char* name) override;

    Matrix4* matrix;
};
