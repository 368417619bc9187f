#include "Game/GameElements/ScalableGameElement.h"

namespace {

Vector3 Scaled(Vector3 axis, float scale) {
    const float length = axis.GetLength();
    return length > 0.0f ? axis * (scale / length) : axis;
}

}  // namespace

void ScalableGameElement::ApplyScale() {
    Matrix4 scaled = GetMatrix();
    scaled.SetRight(Scaled(scaled.GetRight(), scale));
    scaled.SetUp(Scaled(scaled.GetUp(), scale));
    scaled.SetDir(Scaled(scaled.GetDir(), scale));
    SetMatrix(scaled);
    isScaled = true;
}
