#pragma once
// A game element with a uniform scale, which ApplyScale puts into its matrix.

#include "Library/GameElements/GameElement.h"

class ScalableGameElement : public GameElement {
public:
    ScalableGameElement() = default;

    virtual void SetScale(float newScale) { scale = newScale; }
    virtual float GetScale() const { return scale; }
    // The matrix's three axes get the length of the scale; their directions
    // and the translation stay.
    void ApplyScale();

    float scale = 1.0f;
    bool isScaled = false;  // the scale has been put into the matrix
};
