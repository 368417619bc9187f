#pragma once
// A settings object turning a named bone of an animated element into a pick
// sphere for the pointer.

#include "Library/Base/Object.h"
#include "Library/Base/String.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"

class AnimatedElement;

class AnimatedElementBonePicker : public Object {
public:
    // Looks the bone up; a missing one leaves a picker on the element's origin.
    void Init(const AnimatedElement* element);
    Vector3 GetBonePosition() const;
    Vector2 GetPosition() const;
    Vector2 GetVirtualPosition() const;
    // Whether the pointer's picking ray hits the sphere, scaled with the element.
    bool Pick(Vector2 pointer) const;
    // Section "Animated Element Bone Picker".
    void Serialize(Serializer* serializer, const char* name) override;

    bool isInitialized = false;
    const AnimatedElement* animatedElement = nullptr;
    String boneName;
    int boneIndex = -1;
    float sphereRadius = 1.0f;
    Vector3 boneOffset = Vector3::ZERO;
};
