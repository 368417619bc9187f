#include "Library/Graphics/Rig/RigModel.h"

#include "Library/Math/Matrix4.h"

void AnimationTracker::Start(float time) {
    loopIndex = 0;
    localClock = time;
    active = true;
}

// Models have no animations until model files can be read.
void RigModel::Update(float) {}

AnimationTracker* RigModel::GetAnimationTracker(const char*) { return nullptr; }

void RigModel::GetPosedBoneMatrix(int, Matrix4& out) const { out = Matrix4::IDENTITY; }
