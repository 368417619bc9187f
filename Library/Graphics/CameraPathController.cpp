/*
 * Drives a camera from an animated model. The constructor loads the model and animation files and
 * makes one model instance. StartAnimation picks the tracker whose speed and loop count later
 * Update calls keep setting, and SetCameraBoneName picks the bone. Each Update poses the model and
 * writes the view matrix from that bone. Without a model, Update builds the view from the stored
 * rotation and position, which Serialize can fill.
 */
#include "Library/Graphics/CameraPathController.h"

#include "Library/Debug/Debug.h"
#include "Library/Graphics/Rig/AnimationTracker.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Graphics/Rig/RigModel.h"
#include "Library/Math/Matrix4.h"

CameraPathController::CameraPathController(const char* modelFile, const char* animationFile, const char* modelName) {
    Rig* rig = Rig::Instance();
    rig->Load(modelFile, RigScene::LOADFLAG_DEFAULT, false);
    rig->Load(animationFile, RigScene::LOADFLAG_DEFAULT, false);
    // If the template is missing, the model stays null, and Update then builds the view from the
    // stored fields alone.
    if (RigModelTemplate* modelTemplate = rig->GetModelTemplate(modelName)) {
        model = modelTemplate->InstantiateModel();
    }
    if (!model) {
        Warning("CameraPathController: no model %s\n", modelName ? modelName : "");
    }
}

CameraPathController::~CameraPathController() { delete model; }

void CameraPathController::StartAnimation(const char* name, float startTime) {
    if (!model) {
        return;
    }
    // A failed lookup leaves the tracker null, so an animation started earlier no longer gets
    // speed, loop count or StopAnimation.
    tracker = model->GetAnimationTracker(name);
    if (!tracker) {
        Warning("CameraPathController: no animation %s\n", name ? name : "");
        return;
    }
    tracker->Start(startTime);
}

void CameraPathController::StopAnimation() {
    if (tracker) {
        tracker->Stop();
    }
}

void CameraPathController::SetCameraBoneName(const char* name) {
    if (!model || !model->GetSkeleton()) {
        return;
    }
    const int bone = model->GetSkeleton()->FindBone(name, -1);
    if (bone < 0) {
        Warning("CameraPathController: no bone %s\n", name ? name : "");
        return;
    }
    boneIdx = bone;
}

void CameraPathController::Update(float deltaTime, Camera* camera) {
    if (model) {
        model->Update(deltaTime);
        Matrix4 bone;
        model->GetPosedBoneMatrix(boneIdx, bone);
        // Negating the bone's translation and inverting its rotation turn its pose into a view;
        // the view's translation is then rotation × position.
        position = -bone.GetTranslation();
        rotation = bone.GetRotation().Inverse();
    }
    Matrix4 view;
    view.SetRotation(rotation);
    const Vector3 translation = rotation * position;
    view.SetTranslation(translation.x, translation.y, translation.z);
    camera->viewMatrix = view;
    // Speed and loop count are set after posing, so a change to either field shows from the next
    // Update on.
    if (tracker && tracker->IsActive()) {
        tracker->SetSpeed(speed);
        tracker->SetLoopCount(loop);
    }
}

void CameraPathController::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("CameraPathController", name);
    serializer->Update("Position", &position);
    serializer->Update("Rotation", &rotation);
    serializer->Update("Speed", &speed);
    serializer->Update("LoopCount", &loop);
    serializer->Update("BoneIdx", &boneIdx);
    serializer->SectionEnd();
}
