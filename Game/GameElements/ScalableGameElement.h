#pragma once
// A game element with a uniform scale that is multiplied into its matrix and
// stored with its settings apart from the rotation.

#include "Library/GameElements/GameElement.h"

class ScalableGameElement : public GameElement {
public:
    // A scale of 0 or below is refused with a warning: reverting it would divide by it.
    virtual void SetScale(float newScale);
    virtual float GetScale() const { return scale; }

    // Scales the matrix again on every call.
    void ApplyScale();
    void RevertScale();
    bool IsScaled() const { return isScaled; }

    // Section "GameElementProxy": "Position", "Scale", "Is Scaled", "Rotation".
    void Serialize(Serializer* serializer, const char* name) override;

    float scale = 1.0f;
    bool isScaled = false;
};
