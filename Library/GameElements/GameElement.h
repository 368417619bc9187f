#pragma once
// A game element that owns its world matrix.

#include "Library/GameElements/GameElementBase.h"
#include "Library/Math/Matrix4.h"

class GameElement : public GameElementBase {
public:
    GameElement() = default;

    // Copies the matrix and marks what depends on it as out of date.
    void SetMatrix(const Matrix4& newMatrix) override {
        matrix = newMatrix;
        isMatrixDirty = true;
    }
    const Matrix4& GetMatrix() const override { return matrix; }

    Matrix4 matrix;  // identity at construction
    // Set by every SetMatrix; subclasses clear it once they have rebuilt what
    // depends on the matrix.
    bool isMatrixDirty = false;
};
