/*
 * Adds a uniform scale to a game element's matrix. ApplyScale and RevertScale multiply the matrix
 * by the scale or its inverse, and isScaled records which of the two was done last. Serialize
 * writes the unscaled position and rotation, then rebuilds the matrix from the values it holds and
 * applies the scale again when "Is Scaled" is set.
 */
#include "Game/GameElements/ScalableGameElement.h"

#include "Library/Debug/Debug.h"
#include "Library/Math/Matrix3.h"
#include "Library/Math/Quaternion.h"

void ScalableGameElement::SetScale(float newScale) {
    // Written as a negation so that NaN is refused too, along with 0 and negative values.
    if (!(newScale > 0.0f)) {
        Warning("ScalableGameElement: scale %f refused, kept %f", static_cast<double>(newScale),
                static_cast<double>(scale));
        return;
    }
    scale = newScale;
}

void ScalableGameElement::ApplyScale() {
    matrix.Scale(scale, scale, scale);
    isMatrixDirty = true;
    isScaled = true;
}

void ScalableGameElement::RevertScale() {
    const float inverse = 1.0f / scale;
    matrix.Scale(inverse, inverse, inverse);
    isMatrixDirty = true;
    isScaled = false;
}

void ScalableGameElement::Serialize(Serializer* serializer, const char* name) {
    if (serializer->IsWriting() && isScaled) {
        // The scale is removed so that the stored rotation carries none of it. RevertScale clears
        // the flag, so it is set again here to be written and then reapplied at the end.
        RevertScale();
        isScaled = true;
    }
    Vector3 position = matrix.GetTranslation();
    Quaternion rotation(matrix.GetRotation());
    const float oldScale = scale;
    serializer->Section("GameElementProxy", name);
    serializer->Update("Position", &position);
    serializer->Update("Scale", &scale);
    serializer->Update("Is Scaled", &isScaled);
    serializer->Update("Rotation", &rotation);
    serializer->SectionEnd();
    // A refused scale read from the settings is put back to the old value, and SetScale is then
    // called only for its warning.
    if (!(scale > 0.0f)) {
        const float refused = scale;
        scale = oldScale;
        SetScale(refused);
    }
    matrix.SetTranslation(position.x, position.y, position.z);
    matrix.SetRotation(rotation.BuildMatrix());
    isMatrixDirty = true;
    // The scale is multiplied in once here, after the matrix has been rebuilt from the position
    // and the rotation.
    if (isScaled) {
        ApplyScale();
    }
}
