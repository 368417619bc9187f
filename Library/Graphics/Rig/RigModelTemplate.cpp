/*
 * Wraps a model from a loaded model file for the game. RigSkeleton answers bone queries and reads
 * typed bone attributes from each bone's extended data, which can hold nested groups.
 * RigModelTemplate keeps the model's name, initial placement as a matrix, a skeleton wrapper and
 * lists of mesh templates and animations filled by callers. Its Instantiate methods make a fresh
 * runtime instance each call and wrap it in a RigModel or RigAnimationSampler, and CreateModel
 * builds static models from the mesh templates.
 */
#include "Library/Graphics/Rig/RigModelTemplate.h"

#include <algorithm>
#include <cstring>

#include "Console/OS.h"
#include "Library/Graphics/Model.h"
#include "Library/Graphics/Rig/RigAnimationSampler.h"
#include "Library/Graphics/Rig/RigMeshTemplate.h"
#include "Library/Graphics/Rig/RigModel.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "ModelRuntime/EntryPoints.h"
#include "ModelRuntime/Unaligned.h"

namespace {

void ToMatrix(const rig_transform& transform, Matrix4& result) {
    float composite[16];
    // The runtime builds the full 4x4 composite from the transform.
    RigBuildCompositeTransform4x4(&transform, composite);
    std::memcpy(result.entry, composite, sizeof(composite));
}

// The object a group member leads to, with its type: an inline record, a
// reference or a variant reference.
bool GroupObject(const rig_variant& member, rig_variant& group) {
    const rig::data_type_definition* definition = member.Type;
    unsigned char* address = static_cast<unsigned char*>(member.Object);
    switch (definition->Type) {
        // The record is stored inside the member itself, so the member's address is the object.
        case rig::InlineMember:
            group.Type = definition->ReferenceType;
            group.Object = address;
            break;
        case rig::ReferenceMember:
            group.Type = definition->ReferenceType;
            // The member holds a pointer. It is read unaligned because member storage need not be
            // pointer-aligned.
            group.Object = rig::LoadUnaligned<void*>(address);
            break;
        case rig::VariantReferenceMember:
            // The member holds a type pointer followed by the object pointer.
            group.Type = rig::LoadUnaligned<const rig::data_type_definition*>(address);
            group.Object = rig::LoadUnaligned<void*>(address + sizeof(void*));
            break;
        // Any other member type leads to no group.
        default: return false;
    }
    return group.Type != nullptr && group.Object != nullptr;
}

// The order fixes precedence: the first group found is the one searched.
const char* const ATTRIBUTE_GROUPS[] = {"ET_STANDARD", "ET_SECTOR", "ET_WATER"};

}  // namespace

RigSkeleton::RigSkeleton(rig::skeleton* skeleton)
    : rigSkeleton(skeleton), rigLocalPose(skeleton ? RigNewLocalPose(skeleton->BoneCount) : nullptr) {}

RigSkeleton::~RigSkeleton() { RigFreeLocalPose(rigLocalPose); }

int RigSkeleton::GetBoneCount() const { return rigSkeleton ? rigSkeleton->BoneCount : 0; }

const char* RigSkeleton::GetBoneName(int bone) const {
    return bone >= 0 && bone < GetBoneCount() ? rigSkeleton->Bones[bone].Name : nullptr;
}

int RigSkeleton::GetBoneParent(int bone) const {
    return bone >= 0 && bone < GetBoneCount() ? rigSkeleton->Bones[bone].ParentIndex : -1;
}

void RigSkeleton::GetBoneMatrix(int bone, Matrix4& result) const {
    if (bone < 0 || bone >= GetBoneCount()) {
        result = Matrix4::IDENTITY;
        return;
    }
    const rig::bone* bones = rigSkeleton->Bones;
    rig_transform transform;
    // The runtime walks the parent chain through the bone array, stepping by sizeof(rig::bone) to
    // read each transform and parent index.
    RigBuildSkeletonRelativeTransform(sizeof(rig::bone), &bones[0].LocalTransform, sizeof(rig::bone),
                                      &bones[0].ParentIndex, bone, &transform);
    ToMatrix(transform, result);
}

void RigSkeleton::GetBoneMatrixLocal(int bone, Matrix4& result) const {
    if (bone < 0 || bone >= GetBoneCount()) {
        result = Matrix4::IDENTITY;
        return;
    }
    ToMatrix(rigSkeleton->Bones[bone].LocalTransform, result);
}

int RigSkeleton::FindBone(const char* name, int count) const {
    if (!name) {
        return -1;
    }
    for (int i = 0; i < GetBoneCount(); ++i) {
        const char* boneName = rigSkeleton->Bones[i].Name;
        if (!boneName) {
            continue;
        }
        // With count 4, the name "Hand" matches a bone named "Hand_L"; with -1, only "Hand" itself
        // matches. Null names never match.
        const bool match = count < 0 ? std::strcmp(boneName, name) == 0
                                     : std::strncmp(boneName, name, static_cast<size_t>(count)) == 0;
        if (match) {
            return i;
        }
    }
    return -1;
}

bool RigSkeleton::FindBoneAttribute(int bone, const char* name, rig::variant* result) const {
    if (bone < 0 || bone >= GetBoneCount()) {
        return false;
    }
    const rig_variant& data = rigSkeleton->Bones[bone].ExtendedData;
    if (!data.Type || !data.Object) {
        return false;
    }
    for (const char* groupName : ATTRIBUTE_GROUPS) {
        rig_variant member;
        if (RigFindMatchingMember(data.Type, data.Object, groupName, &member)) {
            rig_variant group;
            // The search stays in the first group found: a name missing there returns false even
            // if the top level has it.
            return GroupObject(member, group) && RigFindMatchingMember(group.Type, group.Object, name, result);
        }
    }
    return RigFindMatchingMember(data.Type, data.Object, name, result) != 0;
}

int RigSkeleton::FindBoneAttributeInt(int bone, const char* name, int defaultValue) const {
    rig_variant found;
    if (!FindBoneAttribute(bone, name, &found)) {
        return defaultValue;
    }
    if (found.Type->Type != rig::Int32Member) {
        // A wrong type is reported and the default is returned.
        OSReport("!!Warning!! FindBoneAttributeInt(%d, '%s', %d): Wrong DataType!\n", bone, name, defaultValue);
        return defaultValue;
    }
    return rig::LoadUnaligned<int32_t>(found.Object);
}

// Only 4-byte members: an integer's bits are read as stored files may rely on.
float RigSkeleton::FindBoneAttributeFloat(int bone, const char* name, float defaultValue) const {
    rig_variant found;
    if (!FindBoneAttribute(bone, name, &found)) {
        return defaultValue;
    }
    const rig::member_type type = found.Type->Type;
    if (type != rig::Real32Member && type != rig::Int32Member && type != rig::UInt32Member) {
        return defaultValue;
    }
    // The stored bits are reinterpreted rather than converted, so an Int32 of 1 does not read as
    // 1.0.
    return rig::LoadUnaligned<float>(found.Object);
}

const char* RigSkeleton::FindBoneAttributeString(int bone, const char* name, const char* defaultValue) const {
    rig_variant found;
    // Also returns the default when the attribute exists but is not a string.
    if (!FindBoneAttribute(bone, name, &found) || found.Type->Type != rig::StringMember) {
        return defaultValue;
    }
    return rig::LoadUnaligned<const char*>(found.Object);
}

// The skeleton wrapper is made even for a model without a skeleton; it then reports 0 bones.
RigModelTemplate::RigModelTemplate(rig::model* model) : rigModel(model), skeleton(new RigSkeleton(model->Skeleton)) {
    SetName(model->Name);
    ToMatrix(model->InitialPlacement, matrix);
}

RigModelTemplate::~RigModelTemplate() { delete skeleton; }

RigModel* RigModelTemplate::InstantiateModel() {
    rig_model_instance* instance = RigInstantiateModel(rigModel);
    // Returns null when the runtime cannot instantiate the model.
    return instance ? new RigModel(instance, this) : nullptr;
}

RigAnimationSampler* RigModelTemplate::InstantiateAnimationSampler() {
    rig_model_instance* instance = RigInstantiateModel(rigModel);
    return instance ? new RigAnimationSampler(instance, this) : nullptr;
}

Model* RigModelTemplate::CreateModel(bool withIndexBuffer, bool withBatches, bool withMaterials) const {
    Model* model = new Model();
    for (const RigMeshTemplate* meshTemplate : meshTemplates) {
        // Meshes are added in template order and are not bound to any skeleton.
        model->AddMesh(meshTemplate->CreateMesh(withIndexBuffer, withBatches, withMaterials));
    }
    return model;
}

Model* RigModelTemplate::CreateModel(const VertexDescriptor& layout, bool withIndexBuffer, bool withBatches,
                                     bool withMaterials) const {
    Model* model = new Model();
    for (const RigMeshTemplate* meshTemplate : meshTemplates) {
        model->AddMesh(meshTemplate->CreateMesh(layout, withIndexBuffer, withBatches, withMaterials));
    }
    return model;
}

// Counts the file's mesh bindings, which can differ from the mesh templates added with
// AddMeshTemplate.
int RigModelTemplate::GetMeshBindingsCount() const { return rigModel->MeshBindingCount; }

const char* RigModelTemplate::GetBoundMeshName(int index) const {
    // Null for an index out of range or a binding with no mesh.
    if (index < 0 || index >= rigModel->MeshBindingCount || !rigModel->MeshBindings[index].Mesh) {
        return nullptr;
    }
    return rigModel->MeshBindings[index].Mesh->Name;
}

const RigMeshTemplate* RigModelTemplate::GetBoundMeshTemplate(int index) const {
    return index >= 0 && index < GetMeshTemplateCount() ? meshTemplates[static_cast<size_t>(index)] : nullptr;
}

void RigModelTemplate::RemoveAnimation(const RigAnimation* animation) {
    // Erase-remove removes every matching pointer in one pass.
    animations.erase(std::remove(animations.begin(), animations.end(), animation), animations.end());
}
