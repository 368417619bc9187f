#pragma once
// The game's view of one model of a loaded model file (its skeleton, initial
// placement, mesh templates and the animations that fit it), and of its
// skeleton with bone queries and typed bone attributes.

#include <cstddef>
#include <vector>

#include "Library/Base/Object.h"
#include "Library/Base/Uncopyable.h"
#include "Library/Math/Matrix4.h"

class Model;
class RigAnimation;
class RigAnimationSampler;
class RigMeshTemplate;
class RigModel;
class VertexDescriptor;

namespace rig {
struct local_pose;
struct model;
struct skeleton;
struct variant;
}  // namespace rig

class RigSkeleton : public Uncopyable {
public:
    explicit RigSkeleton(rig::skeleton* skeleton);
    ~RigSkeleton() override;

    int GetBoneCount() const;
    const char* GetBoneName(int bone) const;
    int GetBoneParent(int bone) const;  // -1 for a root
    // The rest transform relative to the skeleton's root.
    void GetBoneMatrix(int bone, Matrix4& result) const;
    void GetBoneMatrixLocal(int bone, Matrix4& result) const;
    // The first bone whose name equals the name (count -1) or whose first
    // count characters equal the name's; -1 when none.
    int FindBone(const char* name, int count) const;

    // Looks in the first of the groups "ET_STANDARD", "ET_SECTOR",
    // "ET_WATER" that the bone's extended data has, else in the data itself.
    bool FindBoneAttribute(int bone, const char* name, rig::variant* result) const;
    int FindBoneAttributeInt(int bone, const char* name, int defaultValue) const;
    float FindBoneAttributeFloat(int bone, const char* name, float defaultValue) const;
    const char* FindBoneAttributeString(int bone, const char* name, const char* defaultValue) const;

    rig::local_pose* GetLocalPose() const { return rigLocalPose; }
    rig::skeleton* GetRigSkeleton() const { return rigSkeleton; }

private:
    rig::skeleton* rigSkeleton;
    rig::local_pose* rigLocalPose = nullptr;  // owned
};

class RigModelTemplate : public Object, public Uncopyable {
public:
    explicit RigModelTemplate(rig::model* model);
    ~RigModelTemplate() override;

    // A new animated instance; the caller owns it.
    RigModel* InstantiateModel();
    RigAnimationSampler* InstantiateAnimationSampler();
    // A static model with one mesh per mesh template.
    Model* CreateModel(bool withIndexBuffer, bool withBatches, bool withMaterials) const;
    Model* CreateModel(const VertexDescriptor& layout, bool withIndexBuffer, bool withBatches,
                       bool withMaterials) const;

    int GetMeshBindingsCount() const;
    const char* GetBoundMeshName(int index) const;
    const RigMeshTemplate* GetBoundMeshTemplate(int index) const;
    int GetMeshTemplateCount() const { return static_cast<int>(meshTemplates.size()); }
    void AddMeshTemplate(const RigMeshTemplate* meshTemplate) { meshTemplates.push_back(meshTemplate); }

    int GetAnimationCount() const { return static_cast<int>(animations.size()); }
    RigAnimation* GetAnimation(int index) const { return animations[static_cast<size_t>(index)]; }
    void AddAnimation(RigAnimation* animation) { animations.push_back(animation); }
    // Every occurrence; the others keep their order.
    void RemoveAnimation(const RigAnimation* animation);

    rig::model* GetRigModel() const { return rigModel; }
    RigSkeleton* GetSkeleton() const { return skeleton; }
    const Matrix4& GetMatrix() const { return matrix; }

private:
    rig::model* rigModel;
    RigSkeleton* skeleton;                             // owned
    std::vector<RigAnimation*> animations;             // not owned
    std::vector<const RigMeshTemplate*> meshTemplates; // not owned
    Matrix4 matrix;
};
