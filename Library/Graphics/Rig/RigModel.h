#pragma once
// One animated, drawable instance of a model template: a model whose meshes
// are skinned meshes, driven by a runtime model instance, a tracker per
// animation of the template, an optional stack of animation layers and a
// world pose. Each frame its owner calls Update (advance the clock, sample the
// animations, move attached models) and Render (skin once per new pose, then
// draw opaque meshes before meshes with alpha textures).

#include <vector>

#include "Library/Base/Uncopyable.h"
#include "Library/Graphics/Model.h"
#include "Library/Graphics/Rig/RigModelTemplate.h"

class AnimationLayer;
class AnimationTracker;
class Matrix4;
class RigMesh;

namespace rig {
struct model_instance;
struct world_pose;
}  // namespace rig

class RigModel : public Model, public Uncopyable {
public:
    // Takes the instance; made by RigModelTemplate::InstantiateModel.
    RigModel(rig::model_instance* instance, RigModelTemplate* modelTemplate);
    ~RigModel() override;

    void Update(float seconds) override;
    void Render() override;
    // Skins each skinned mesh to the current pose and places rigid meshes on
    // their bones, once per pose.
    void DeformMeshes() override;
    // Opaque meshes in model order, then meshes with alpha in reverse order.
    void UpdateRenderOrder();
    void FlipRenderOrder();
    const std::vector<int>& GetRenderOrder() const { return renderOrder; }

    void BindMeshes();
    void BindToSkeleton(RigSkeleton* newSkeleton);
    void BindRigMeshToSkeleton(MeshBinding& binding);
    // The mesh is bound with that rigidity but to no bone: a rigid mesh added
    // this way is drawn in model space.
    void AddMesh(RigMesh* mesh, bool rigid);
    void ChangeMeshAt(int index, RigMesh* mesh, bool rigid);
    int FindRigMesh(const char* name) const;
    RigMesh* GetRigMesh(int index) const;

    void CreateAnimationTrackers();
    int GetAnimationTrackerCount() const { return static_cast<int>(animationTrackers.size()); }
    AnimationTracker* GetAnimationTracker(int index) const;
    // The first whose animation has that name, ignoring case; null when none.
    AnimationTracker* GetAnimationTracker(const char* name) const;
    bool HasAnimationTracker(const char* name) const { return GetAnimationTracker(name) != nullptr; }
    // Some tracker of that layer or a higher one is active with weight > 0.
    bool AreAnimationsActive(int lowestLayer) const;

    AnimationLayer* AddAnimationLayer(float weightNone, float weightAll);
    void RemoveAnimationLayer();
    int GetAnimationLayerCount() const { return static_cast<int>(animationLayers.size()); }
    AnimationLayer* GetAnimationLayer(int index) const;

    // Root motion moves the model's matrix in Update.
    void EnableVda(bool enable) { isVdaEnabled = enable; }
    bool IsVdaEnabled() const { return isVdaEnabled; }
    void DisableAutoDeform(bool disable) { isAutoDeformDisabled = disable; }
    bool IsAutoDeformDisabled() const { return isAutoDeformDisabled; }
    float GetClock() const { return currentTime; }

    // Model space: the sampled world-pose (or skinning) matrix once animated,
    // the rest matrix before; the identity for a bone outside the skeleton.
    void GetPosedBoneMatrix(int bone, Matrix4& result) const;
    void GetCompositeBoneMatrix(int bone, Matrix4& result) const;
    // Overwrites the bone's world-pose matrix; the skinning matrices follow
    // at the next DeformMeshes.
    void PoseBone(int bone, const Matrix4& boneMatrix);

    void PrintMeshInfos() const;
    void PrintAnimationInfos() const;

    RigModelTemplate* GetModelTemplate() const { return modelTemplate; }
    RigSkeleton* GetSkeleton() const { return skeleton; }
    rig::model_instance* GetModelInstance() const { return mainModelInstance; }
    rig::world_pose* GetWorldPose() const { return worldPose; }

private:
    bool HasBone(int bone) const;
    void SampleLayers(int boneCount);

    RigModelTemplate* modelTemplate;
    rig::model_instance* mainModelInstance;  // owned
    std::vector<AnimationLayer*> animationLayers;  // owned
    std::vector<int> renderOrder;
    std::vector<AnimationTracker*> animationTrackers;  // owned
    RigSkeleton* skeleton = nullptr;
    rig::world_pose* worldPose = nullptr;  // owned
    float currentTime = 0.0f;
    bool isVdaEnabled = false;
    bool isDeformed = true;
    bool isAutoDeformDisabled = false;
    bool isCompositeDirty = false;
    bool wasAnimated = false;
};
