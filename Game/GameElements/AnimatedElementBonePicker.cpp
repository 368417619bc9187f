/*
 * Turns one bone of an animated element into a pointer target. Init finds the bone by name once,
 * and it must run before the other methods because they read the element through the pointer it
 * stores. GetBonePosition gives the world point that the sphere is centred on, and the screen and
 * pick methods all build on that point. Serialize stores the bone name, the radius and the offset,
 * so one picker can be set up for each element in the settings.
 */
#include "Game/GameElements/AnimatedElementBonePicker.h"

#include "Game/GameElements/AnimatedElement.h"
#include "Library/Collision/CollisionUtil.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/Rig/RigModel.h"
#include "Library/Graphics/Rig/RigModelTemplate.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Math/Matrix3.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"

void AnimatedElementBonePicker::Init(const AnimatedElement* element) {
    animatedElement = element;
    const RigModel* model = element ? element->GetModel() : nullptr;
    // Without an element, a model or a skeleton, no lookup is done; in every case any negative
    // result is made -1, which GetBonePosition reads as "use the element's origin".
    boneIndex = model && model->GetSkeleton() ? model->GetSkeleton()->FindBone(boneName, -1) : -1;
    if (boneIndex < 0) {
        boneIndex = -1;
        Debug::Instance()->Warning("Invalid bone index, is the bone name right for given animatedElement?");
    }
    isInitialized = true;
}

Vector3 AnimatedElementBonePicker::GetBonePosition() const {
    const Matrix4& elementMatrix = animatedElement->GetMatrix();
    Vector3 offset = Vector3::ZERO;
    // The offset is in the element's frame, so only its rotation turns it; when the offset is
    // zero, the product is skipped.
    if (boneOffset != Vector3::ZERO) {
        offset = elementMatrix.GetRotation() * boneOffset;
    }
    if (boneIndex == -1) {
        return animatedElement->matrix.GetTranslation() + offset;
    }
    Matrix4 bone;
    animatedElement->GetModel()->GetPosedBoneMatrix(boneIndex, bone);
    // The posed bone matrix is composed with the element's matrix, bone first, so the bone's pose
    // moves with the element's placement.
    bone = bone * elementMatrix;
    return bone.GetTranslation() + offset;
}

Vector2 AnimatedElementBonePicker::GetPosition() const {
    Vector2 screen;
    SpriteManager::Instance()->TransformWorldToScreenCoordinates(GetBonePosition(), screen);
    return screen;
}

Vector2 AnimatedElementBonePicker::GetVirtualPosition() const {
    Vector2 position = GetPosition();
    SpriteManager::Instance()->TransformPointerToVirtualScreenCoordinates(position);
    return position;
}

bool AnimatedElementBonePicker::Pick(Vector2 pointer) const {
    // The radius follows the element's scale: a radius of 0.5 at scale 2 tests a sphere of radius
    // 1, against a picking ray 1000 units long.
    const Sphere sphere(GetBonePosition(), sphereRadius * animatedElement->GetScale());
    return sphere.Intersects(CollisionUtil::CreatePickingRay(pointer, 1000.0f));
}

void AnimatedElementBonePicker::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Animated Element Bone Picker", name);
    serializer->Hint("tooltip The name of the bone around which the picking sphere is centered", nullptr);
    serializer->Update("Bone Name", boneName);
    serializer->Hint("tooltip Radius of the picking sphere", nullptr);
    serializer->Update("Sphere Radius", &sphereRadius);
    // The hint's spelling is the editor's; nothing reads it at run time.
    serializer->Hint("tooltop 3D offset to the bone (in the animated element coordinates system)", nullptr);
    serializer->Update("Bone Offset", &boneOffset);
    serializer->SectionEnd();
}
