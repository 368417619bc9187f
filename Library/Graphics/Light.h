#pragma once
// A light source placed in the world: its matrix gives the position and the
// look direction. A scene hands up to eight lights to the graphics manager;
// the render device turns the enabled ones into hardware lights.
//
// What is here is what the render device reads; reading the light from
// settings files and creating it by class name come with the scenes' lights.

#include "Library/GameElements/GameElement.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/Color.h"

class Light : public GameElement {
public:
    enum LightType {
        LIGHTTYPE_DIRECTIONAL = 0,
        LIGHTTYPE_POINT = 1,
        LIGHTTYPE_SPOT = 2,
        LIGHTTYPE_COUNT = 3,
        LIGHTTYPE_NONE = 4,
    };

    Light();

    void Render() override {}
    void Update(float) override {}

    void Enable(bool on);
    void SetType(LightType newType);
    void SetDiffuse(const Color& color);
    void SetAmbient(const Color& color);
    void SetSpecular(const Color& color);
    // Looks along the direction from the matrix's own position, Y up.
    void SetDirection(const Vector3& direction);

    bool IsEnabled() const { return enabled; }
    LightType GetType() const { return type; }
    const Color& GetDiffuse() const { return diffuse; }
    const Color& GetAmbient() const { return ambient; }
    const Color& GetSpecular() const { return specular; }

    bool dirty = true;  // set by every change
    bool enabled = false;
    LightType type = LIGHTTYPE_DIRECTIONAL;
    Vector3 attenuation;
    float maxRange = 100.0f;
    float outerAngle;  // radians
    float innerAngle = 0.0f;
    float fallOff = 1.0f;
    Color ambient;  // black, alpha 1
    Color diffuse;  // white
    Color specular;
};
