#pragma once
// A view carried along an animated path: a model from a model file plays an
// animation, and the camera follows one of its bones. Without a model (its
// file could not be read) the view comes from the stored rotation and
// position alone.

#include "Library/Graphics/Camera.h"
#include "Library/Math/Matrix3.h"
#include "Library/Math/Vector3.h"

class AnimationTracker;
class RigModel;

class CameraPathController : public CameraController {
public:
    // Loads the model file and the animation file into the model scene and
    // makes an instance of the named model.
    CameraPathController(const char* modelFile, const char* animationFile, const char* modelName);
    ~CameraPathController() override;

    // Starts the model's animation of that name at the start time.
    void StartAnimation(const char* name, float startTime);
    void StopAnimation();
    // The bone the camera rides on; an unknown name keeps the current bone.
    void SetCameraBoneName(const char* name);

    // Poses the model and places the camera at the bone, looking along it.
    void Update(float deltaTime, Camera* camera) override;
    // Section "CameraPathController": "Position", "Rotation", "Speed",
    // "LoopCount", "BoneIdx".
    void Serialize(Serializer* serializer, const char* name) override;

    RigModel* GetModel() const { return model; }

    Matrix3 rotation;  // the view's rotation
    Vector3 position;  // minus the camera's world position
    float speed = 1.0f;  // of the running animation
    int loop = 1;  // loop count of the running animation
    int boneIdx = 0;
    RigModel* model = nullptr;  // owned
    AnimationTracker* tracker = nullptr;  // the model's
};
