/*
 * Wraps an owned RigModel with the services a game element needs. Update advances the opacity
 * blend, then the model, then the world bounding sphere, in that order. The animation helpers look
 * up trackers by name, warning when one is missing, and a missing tracker makes them do nothing.
 * The bounding sphere is built once from the mesh spheres, and each update afterwards moves only
 * its centre to the model's translation.
 */
#include "Game/GameModel.h"

#include "Library/Debug/Debug.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Rig/AnimationTracker.h"
#include "Library/Math/Matrix3.h"

GameModel::GameModel(RigModel* rigModel) : GameElementProxy<RigModel>(rigModel) {
    UpdateMeshBoundingVolumes();
    CreateBoundingVolumes();
}

// The wrapper owns the model and deletes it.
GameModel::~GameModel() { delete model; }

void GameModel::Update(float seconds) {
    UpdateBlending(seconds);
    model->Update(seconds);
    UpdateBoundingVolumes();
}

void GameModel::Render() { model->Render(); }

void GameModel::WalkTo(const Vector3& destination, float /*speed*/) {
    automaticWalk = true;
    walkToDestination = destination;
    // Only the distance in a straight line is recorded here, and the speed argument is not used.
    distanceToGo = (destination - model->GetMatrix().GetTranslation()).GetLength();
}

void GameModel::Orient(float angle) { Orient(Matrix3::CreateRotationY(angle)); }

// Only the rotation part is replaced, so the model's position is kept.
void GameModel::Orient(const Matrix3& rotation) {
    Matrix4 matrix = model->GetMatrix();
    matrix.SetRotation(rotation);
    model->SetMatrix(matrix);
}

void GameModel::UpdateBlending(float seconds) {
    // For example, opacity 0.9 with direction 1 and speed 2 over 0.1 seconds reaches 1.1, which is
    // clamped to 1 before OnBlendingFinished is called.
    opacity += seconds * blendDirection * blendSpeed;
    if (opacity < 0.0f) {
        opacity = 0.0f;
        OnBlendingFinished();
    } else if (opacity > 1.0f) {
        opacity = 1.0f;
        OnBlendingFinished();
    }
}

AnimationTracker* GameModel::FindTracker(const char* name) const {
    AnimationTracker* tracker = model->GetAnimationTracker(name);
    if (!tracker) {
        Warning("GameModel: the model has no animation %s", name ? name : "(null)");
    }
    return tracker;
}

void GameModel::PlayAnimation(AnimationTracker* tracker, bool loop, float speed) {
    if (!tracker) {
        return;
    }
    tracker->SetWeight(1.0f);
    // Looping maps to a loop count of 0 and playing once to 1. The overload below takes the count
    // directly.
    tracker->SetLoopCount(loop ? 0 : 1);
    tracker->SetSpeed(speed);
    tracker->Start(0.0f);
}

void GameModel::PlayAnimation(const char* name, bool loop, float speed) { PlayAnimation(FindTracker(name), loop, speed); }

void GameModel::PlayAnimation(const char* name, int loopCount, float speed) {
    AnimationTracker* tracker = FindTracker(name);
    if (!tracker) {
        return;
    }
    tracker->SetWeight(1.0f);
    tracker->SetLoopCount(loopCount);
    tracker->SetSpeed(speed);
    tracker->Start(0.0f);
}

void GameModel::StopAnimation(AnimationTracker* tracker) {
    if (!tracker) {
        return;
    }
    // The weight is set to 0 along with the stop, so the stopped tracker no longer adds to the
    // blend of poses.
    tracker->SetWeight(0.0f);
    tracker->Stop();
}

void GameModel::StopAnimation(const char* name) { StopAnimation(FindTracker(name)); }

void GameModel::DisableAnimations() {
    for (int i = 0; i < model->GetAnimationTrackerCount(); ++i) {
        StopAnimation(model->GetAnimationTracker(i));
    }
}

bool GameModel::IsAnimationFinished(const char* name) const {
    const AnimationTracker* tracker = FindTracker(name);
    // A missing animation gives false, after the warning from FindTracker.
    return tracker && tracker->IsFinished();
}

void GameModel::UpdateMeshBoundingVolumes() {
    for (int i = 0; i < model->GetMeshCount(); ++i) {
        if (Mesh* mesh = model->GetMesh(i)) {
            mesh->ComputeBoundingVolumes();
        }
    }
}

void GameModel::CreateBoundingVolumes() {
    UpdateMeshBoundingVolumes();
    bool first = true;
    for (int i = 0; i < model->GetMeshCount(); ++i) {
        const Mesh* mesh = model->GetMesh(i);
        if (!mesh) {
            continue;
        }
        // The first mesh that is not null sets the sphere, and the rest grow it. With no meshes
        // the sphere keeps its earlier value.
        if (first) {
            modelBoundingSphere = mesh->GetBoundingSphere();
            first = false;
        } else {
            modelBoundingSphere.Grow(mesh->GetBoundingSphere());
        }
    }
}

void GameModel::UpdateBoundingVolumes() {
    worldBoundingSphere = modelBoundingSphere;
    // The sphere is only moved: the model's rotation and scale are not applied to it.
    worldBoundingSphere.Translate(model->GetMatrix().GetTranslation());
}

void GameModel::ComputeBoundingVolumes() {
    CreateBoundingVolumes();
    UpdateBoundingVolumes();
}

void GameModel::DeformMeshes() {
    // Meshes are deformed only while the model is enabled and its animations are active, so a
    // still model keeps its last deformed pose.
    if (model->IsEnabled() && model->AreAnimationsActive(0)) {
        model->DeformMeshes();
    }
}
