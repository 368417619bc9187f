#pragma once
// A light source placed in the world: its matrix gives the position and the
// look direction. A scene hands up to eight lights to the graphics manager;
// the render device turns the enabled ones into hardware lights, from the
// type, the matrix, the ambient and the diffuse colour. Attenuation, range,
// cone angles, fall-off and specular colour are kept for the scene files.
// Level files create lights by the class name "Light".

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
    ~Light() override = default;

    void Render() override {}
    void Update(float) override {}

    void Enable(bool on);
    void SetType(LightType newType);
    void SetDiffuse(const Color& color);
    void SetAmbient(const Color& color);
    void SetSpecular(const Color& color);
    void SetAttenuation(const Vector3& value);
    void SetRange(float range);
    void SetOuterAngle(float radians);
    void SetInnerAngle(float radians);
    void SetFallOff(float value);
    // Turns the light to look along the direction (Y up); its position stays.
    void SetDirection(const Vector3& direction);

    bool IsEnabled() const { return enabled; }
    LightType GetType() const { return type; }
    const Color& GetDiffuse() const { return diffuse; }
    const Color& GetAmbient() const { return ambient; }
    const Color& GetSpecular() const { return specular; }

    // Section "Light": "Enabled", "Type", "Matrix", "Ambient", "Diffuse",
    // "Specular", "Range"; "Attenuation" for a point or spot light; the cone
    // keys "OuterAngle", "InnerAngle" and "FallOff" for a spot light. A type
    // number that names no light type is refused with a warning.
    void Serialize(Serializer* serializer, const char* name) override;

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
