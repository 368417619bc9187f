#include "Library/Graphics/Light.h"

#include "Library/Math/MathUtil.h"

Light::Light()
    : attenuation(1.0f, 0.0f, 0.0f),
      outerAngle(Math::PI * 0.5f),
      ambient(0.0f, 0.0f, 0.0f, 1.0f),
      diffuse(Color::WHITE),
      specular(Color::BLACK) {}

void Light::Enable(bool on) {
    enabled = on;
    dirty = true;
}

void Light::SetType(LightType newType) {
    type = newType;
    dirty = true;
}

void Light::SetDiffuse(const Color& color) {
    diffuse = color;
    dirty = true;
}

void Light::SetAmbient(const Color& color) {
    ambient = color;
    dirty = true;
}

void Light::SetSpecular(const Color& color) {
    specular = color;
    dirty = true;
}

void Light::SetDirection(const Vector3& direction) {
    Matrix4 look;
    look.BuildLookDir(matrix.GetTranslation(), direction, Vector3::Y_AXIS);
    SetMatrix(look);
    dirty = true;
}
