#pragma once
// One skinned mesh instance of a mesh template: its vertex unit is rewritten
// from the template's vertices by the runtime's skinning deformer whenever the
// pose of the skeleton it is bound to changes.

#include <vector>

#include "Library/Base/Uncopyable.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/VertexDescriptor.h"

class RigMeshTemplate;
class RigSkeleton;

namespace rig {
struct mesh_binding;
struct mesh_deformer;
struct world_pose;
}  // namespace rig

class RigMesh : public Mesh, public Uncopyable {
public:
    // The template's vertices in its render layout, its indices and batches,
    // and the skinning routine into that layout (or, failing that, into a
    // deformation buffer in the template's own layout, with a warning).
    explicit RigMesh(const RigMeshTemplate& meshTemplate);
    ~RigMesh() override;

    // Rebinds when the skeleton changes; a rigid mesh gets no binding.
    void BindToSkeleton(RigSkeleton* skeleton, bool rigid);
    // Skins the template's vertices by the pose's composite matrices into the
    // vertex unit; nothing without a skeleton, binding or deformer.
    void DeformVertices(rig::world_pose* worldPose);

    int GetBoneBindingCount() const;
    const char* GetBoundBoneName(int index) const;
    void Update() {}

    bool IsRigid() const { return isRigid; }
    bool HasDeformer() const { return rigDeformer != nullptr; }
    bool UsesDeformationBuffer() const { return !deformationBuffer.empty(); }
    const RigMeshTemplate& GetMeshTemplate() const { return meshTemplate; }
    RigSkeleton* GetSkeleton() const { return skeleton; }
    const rig::mesh_binding* GetRigMeshBinding() const { return rigMeshBinding; }

private:
    bool isRigid = true;
    const RigMeshTemplate& meshTemplate;
    rig::mesh_binding* rigMeshBinding = nullptr;  // owned
    RigSkeleton* skeleton = nullptr;
    VertexDescriptor rigVertexDescriptor;  // the deformation buffer's layout when there is one
    rig::mesh_deformer* rigDeformer = nullptr;  // owned
    std::vector<unsigned char> deformationBuffer;
};
