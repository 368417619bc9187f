/*
 * Builds a skinned mesh from a mesh template and keeps its vertex unit in step with a pose. The
 * constructor picks a runtime deformer that writes straight into the render layout. Failing that,
 * it picks one that writes the template's layout, with colours as stored, into a CPU buffer that
 * the vertex unit converts on fill. BindToSkeleton makes the mesh binding whose bone table
 * DeformVertices passes to the deformer along with the pose's composite matrices. The mesh owns
 * the deformer and the binding, and DeformVertices does nothing until a non-rigid binding exists.
 */
#include "Library/Graphics/Rig/RigMesh.h"

#include <memory>

#include "Console/OS.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Graphics/Rig/RigMeshTemplate.h"
#include "Library/Graphics/Rig/RigModelTemplate.h"
#include "Library/Graphics/VertexUnit.h"
#include "ModelRuntime/Deformer.h"
#include "ModelRuntime/EntryPoints.h"
#include "ModelRuntime/MeshBinding.h"

namespace {

struct DefinitionDeleter {
    // Each definition is freed with delete[] once the deformer has been made from it.
    void operator()(rig::data_type_definition* definition) const { delete[] definition; }
};
typedef std::unique_ptr<rig::data_type_definition, DefinitionDeleter> Definition;

}  // namespace

RigMesh::RigMesh(const RigMeshTemplate& source)
    : Mesh(source.CreateVertexUnit(), source.CreateIndexBuffer()), meshTemplate(source) {
    source.GetVertexDescriptor(rigVertexDescriptor);
    VertexDescriptor renderLayout;
    source.StripVertexDescriptor(rigVertexDescriptor, renderLayout, false);
    isRigid = source.IsRigid();

    // Normals are deformed only when the render layout carries them.
    const int32_t kind = renderLayout.HasAttribute(ATTRIBUTEUSAGE_NORMAL) ? rig::RigDeformPositionNormal
                                                                           : rig::RigDeformPosition;
    const rig_data_type_definition* vertexType = RigGetMeshVertexType(source.GetRigMesh());
    Rig* rig = Rig::Instance();
    {
        // The block frees the render definition before the fallback builds its own.
        const Definition renderType(rig->CreateRigDataTypeDefinition(renderLayout));
        rigDeformer = RigNewMeshDeformer(vertexType, renderType.get(), kind, 0);
    }
    if (!rigDeformer) {
        // The runtime may write the layout with its colours unpacked; the
        // unit converts them on each fill.
        source.StripVertexDescriptor(rigVertexDescriptor, true);
        const Definition bufferType(rig->CreateRigDataTypeDefinition(rigVertexDescriptor));
        rigDeformer = RigNewMeshDeformer(vertexType, bufferType.get(), kind, 0);
        if (rigDeformer) {
            OSReport("!!Warning!! Mesh '%s' uses a deformation buffer to transform the vertices! !!Warning!!\n",
                     source.GetName() ? source.GetName() : "");
            // The buffer holds one runtime vertex object per vertex: 100 vertices of 48 bytes take
            // 4800 bytes.
            deformationBuffer.resize(static_cast<size_t>(source.GetVertexCount()) *
                                     static_cast<size_t>(RigGetTotalObjectSize(bufferType.get())));
        } else if (!isRigid) {
            // Position-only layouts have no routine: such a mesh is drawn in its rest pose.
            Warning("RigMesh: no skinning routine for mesh '%s'; it keeps its rest vertices\n",
                    source.GetName() ? source.GetName() : "");
        }
    }
    // Batches get materials only when the template has some.
    source.AddBatches(*this, source.GetMaterialCount() > 0);
}

RigMesh::~RigMesh() {
    RigFreeMeshDeformer(rigDeformer);
    RigFreeMeshBinding(rigMeshBinding);
}

void RigMesh::BindToSkeleton(RigSkeleton* newSkeleton, bool rigid) {
    // Only a change of skeleton rebinds; passing the same skeleton with another rigid flag keeps
    // the current binding.
    if (newSkeleton == skeleton) {
        return;
    }
    RigFreeMeshBinding(rigMeshBinding);
    rigMeshBinding = nullptr;
    // A rigid mesh or a null skeleton keeps no binding, which makes DeformVertices return at once.
    if (newSkeleton && !rigid) {
        const rig_skeleton* rigSkeleton = newSkeleton->GetRigSkeleton();
        rigMeshBinding = RigNewMeshBinding(meshTemplate.GetRigMesh(), rigSkeleton, rigSkeleton);
        if (!rigMeshBinding) {
            Warning("RigMesh: mesh '%s' cannot be bound to skeleton '%s'; it keeps its rest vertices\n",
                    meshTemplate.GetName() ? meshTemplate.GetName() : "",
                    rigSkeleton && rigSkeleton->Name ? rigSkeleton->Name : "");
        }
    }
    skeleton = newSkeleton;
}

void RigMesh::DeformVertices(rig::world_pose* worldPose) {
    if (!skeleton || !rigMeshBinding || !rigDeformer || !worldPose || !vu) {
        return;
    }
    // The routines read the table and the matrices unchecked: a table entry
    // always names a bone of the skeleton, which the pose must hold.
    if (rigMeshBinding->BoneCount == 0 || skeleton->GetBoneCount() == 0 ||
        RigGetWorldPose4x4(worldPose, skeleton->GetBoneCount() - 1) == nullptr) {
        return;
    }
    const int count = meshTemplate.GetVertexCount();
    const void* vertices = meshTemplate.GetVertices();
    const int32_t* table = RigGetMeshBindingFromBoneIndices(rigMeshBinding);
    const float* matrices = RigGetWorldPoseComposite4x4Array(worldPose);
    if (!matrices || count <= 0 || !vertices) {
        return;
    }
    // With a buffer, the deformer writes there and Fill converts into the unit's layout. Otherwise
    // it writes into the locked vertex buffer, but only when the unit has one buffer whose vertex
    // size equals the deformer's destination size; any other unit is left unwritten.
    if (!deformationBuffer.empty()) {
        RigDeformVertices(rigDeformer, table, matrices, count, vertices, deformationBuffer.data());
        vu->Fill(deformationBuffer.data(), rigVertexDescriptor, 0, count, LOCKFLAG_SAFE);
    } else if (vu->GetBufferCount() == 1 && rigDeformer->Parameters.DestSize == vu->GetDescriptor().GetVertexSize(0) &&
               vu->Lock(0, 0, count, LOCKFLAG_SAFE)) {
        if (void* locked = vu->GetLockedData()) {
            RigDeformVertices(rigDeformer, table, matrices, count, vertices, locked);
        }
        // Unlock follows every successful Lock, even when no data pointer came back.
        vu->Unlock();
    }
    // Bounds are marked stale even when neither path wrote vertices.
    areBoundingVolumesDirty = true;
}

int RigMesh::GetBoneBindingCount() const { return meshTemplate.GetBoneBindingCount(); }

const char* RigMesh::GetBoundBoneName(int index) const { return meshTemplate.GetBoneBindingBoneName(index); }
