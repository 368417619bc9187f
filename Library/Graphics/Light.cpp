/*
 * Defines the light's defaults, its setters, its scene-file section and its factory registration.
 * Every setter stores its value and sets dirty, so a change can be told from the flag alone;
 * Serialize sets it too, whether it is reading or writing.
 */
#include "Library/Graphics/Light.h"

#include "Library/Base/Factory.h"
#include "Library/Debug/Debug.h"
#include "Library/Math/MathUtil.h"

// Half pi is a quarter turn, about 1.571 radians.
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
    // The look-direction builder gives a view; the light's matrix is a
    // placement (the render device reads the look row and the translation),
    // so it takes the view's axes as rows and keeps its own position.
    const Vector3 position = matrix.GetTranslation();
    Matrix4 placement;
    // Transposing the rotation of an orthonormal view gives its inverse, which is the placement's
    // rotation; the translation is then put back from the position saved before.
    placement.SetRotation(Matrix4::CreateLookDir(position, direction, Vector3::Y_AXIS).GetRotation().Transposed());
    placement.SetTranslation(position.x, position.y, position.z);
    SetMatrix(placement);
    dirty = true;
}

void Light::SetAttenuation(const Vector3& value) {
    attenuation = value;
    dirty = true;
}

void Light::SetRange(float range) {
    maxRange = range;
    dirty = true;
}

void Light::SetOuterAngle(float radians) {
    outerAngle = radians;
    dirty = true;
}

void Light::SetInnerAngle(float radians) {
    innerAngle = radians;
    dirty = true;
}

void Light::SetFallOff(float value) {
    fallOff = value;
    dirty = true;
}

void Light::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Light", name);
    serializer->Update("Enabled", &enabled);
    serializer->Hint("combobox [Directional][Point][Spot]", nullptr);
    // The type goes through an int, so a number read from the file reaches type only after the
    // range check below; when writing, this is the number written and that check is skipped.
    int typeNumber = type;
    serializer->Update("Type", &typeNumber);
    // Example: a file holding Type 7 logs the warning and keeps the current type, and that type
    // then decides the conditional keys further down.
    if (serializer->IsReading() && typeNumber != type) {
        if (typeNumber >= LIGHTTYPE_DIRECTIONAL && typeNumber <= LIGHTTYPE_NONE) {
            type = static_cast<LightType>(typeNumber);
        } else {
            Warning("Light::Serialize: unknown light type %d in %s\n", typeNumber, name ? name : "");
        }
    }
    serializer->Update("Matrix", &matrix);
    serializer->Update("Ambient", &ambient);
    serializer->Update("Diffuse", &diffuse);
    serializer->Update("Specular", &specular);
    serializer->Update("Range", &maxRange);
    // The type just read decides which keys follow.
    if (type != LIGHTTYPE_DIRECTIONAL) {
        serializer->Update("Attenuation", &attenuation);
    }
    if (type == LIGHTTYPE_SPOT) {
        serializer->Update("OuterAngle", &outerAngle);
        serializer->Update("InnerAngle", &innerAngle);
        serializer->Update("FallOff", &fallOff);
    }
    serializer->SectionEnd();
    dirty = true;
}

namespace {

// It is built during static initialisation, and constructing it is what lets the factory make this
// class from the name; nothing else refers to it.
const FactoryRegister<GameElementBase, Light> registerLight("Light");

}  // namespace
