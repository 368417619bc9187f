/*
 * Builds and runs an animated instance of a RigModelTemplate: the constructor creates one mesh per
 * mesh template, binds the meshes to the template's skeleton, sizes a world pose to its bones and
 * makes one AnimationTracker per template animation. Update advances one clock. It sets that clock
 * on the main runtime instance and, while sampling, on each animation layer. It samples the main
 * animations into the skeleton's local pose, composites the layers on top and builds the world
 * pose. DeformMeshes turns that pose into skinned vertices or rigid-mesh matrices, and Render
 * draws the meshes in renderOrder under the model matrix. The world pose, runtime instance, layers
 * and trackers are freed in the destructor.
 */
#include "Library/Graphics/Rig/RigModel.h"

#include <algorithm>
#include <cstring>

#include "Console/OS.h"
#include "Library/Base/String.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Rig/AnimationTracker.h"
#include "Library/Graphics/Rig/RigFile.h"
#include "Library/Graphics/Rig/RigMesh.h"
#include "Library/Graphics/Rig/RigMeshTemplate.h"
#include "Library/Math/Matrix4.h"
#include "ModelRuntime/EntryPoints.h"

namespace {

// Assumes Matrix4::entry holds the same 16 floats in the same order as the runtime's 4x4 arrays.
void CopyMatrix(const float* source, Matrix4& result) { std::memcpy(result.entry, source, sizeof(result.entry)); }

}  // namespace

RigModel::RigModel(rig::model_instance* instance, RigModelTemplate* source)
    : modelTemplate(source), mainModelInstance(instance) {
    // The order matters: meshes must exist before BindToSkeleton binds each of them, and trackers
    // are made last.
    matrix = source->GetMatrix();
    BindMeshes();
    // skeleton is still null here, so this call always allocates the first world pose.
    BindToSkeleton(source->GetSkeleton());
    CreateAnimationTrackers();
    SetName(source->GetName());
}

RigModel::~RigModel() {
    // Freed before the instance and before the layers and trackers that refer to this model.
    RigFreeWorldPose(worldPose);
    // Freeing an instance unbinds the controls bound to it.
    RigFreeModelInstance(mainModelInstance);
    for (AnimationLayer* layer : animationLayers) {
        delete layer;
    }
    for (AnimationTracker* tracker : animationTrackers) {
        delete tracker;
    }
}

void RigModel::BindMeshes() {
    for (int i = 0; i < modelTemplate->GetMeshTemplateCount(); ++i) {
        MeshBinding binding;
        // Each template gets a fresh mesh that this model's binding holds; bindings start skinned
        // until BindToSkeleton rebinds them.
        binding.mesh = modelTemplate->GetBoundMeshTemplate(i)->CreateRigMesh();
        binding.rigidBinding = false;
        meshes.push_back(binding);
    }
    // Called after all meshes are pushed because the order is built from the whole mesh list at
    // once.
    UpdateRenderOrder();
}

void RigModel::BindToSkeleton(RigSkeleton* newSkeleton) {
    // Until the next animated Update, bone queries fall back to the new skeleton's rest matrices
    // instead of a world pose that may belong to the old one.
    wasAnimated = false;
    const int boneCount = newSkeleton ? newSkeleton->GetBoneCount() : 0;
    // The pose is kept only when its size still fits. Replacing a 40-bone skeleton with another
    // 40-bone one reuses it, and a 30-bone one gets a new pose. A null skeleton gives a 0-bone
    // pose.
    if (!skeleton || !worldPose || skeleton->GetBoneCount() != boneCount) {
        RigFreeWorldPose(worldPose);
        worldPose = RigNewWorldPose(boneCount);
    }
    skeleton = newSkeleton;
    for (MeshBinding& binding : meshes) {
        BindRigMeshToSkeleton(binding);
    }
}

void RigModel::BindRigMeshToSkeleton(MeshBinding& binding) {
    // The cached bone matrix is dropped so DeformMeshes recomputes it for the new skeleton or
    // allocates none.
    delete binding.matrix;
    binding.matrix = nullptr;
    binding.boneIndex = -1;
    RigMesh* mesh = dynamic_cast<RigMesh*>(binding.mesh);
    if (!mesh) {
        // A mesh that is not a RigMesh has no bone (-1), so DeformMeshes skips it and Render draws
        // it in model space.
        binding.rigidBinding = true;
        return;
    }
    mesh->BindToSkeleton(skeleton, binding.rigidBinding);
    if (skeleton && binding.rigidBinding && mesh->GetBoneBindingCount() > 0) {
        // A rigid mesh follows the skeleton bone named as its first bound bone, matched exactly;
        // -1 when the skeleton has no such bone.
        binding.boneIndex = skeleton->FindBone(mesh->GetBoundBoneName(0), -1);
    }
}

void RigModel::AddMesh(RigMesh* mesh, bool rigid) {
    Model::AddMesh(mesh);
    // Takes the last binding as the one for the mesh just added.
    MeshBinding& binding = meshes.back();
    binding.rigidBinding = rigid;
    if (mesh) {
        mesh->BindToSkeleton(skeleton, rigid);
    }
    UpdateRenderOrder();
}

void RigModel::ChangeMeshAt(int index, RigMesh* mesh, bool rigid) {
    // Out-of-range indices are ignored.
    if (index < 0 || index >= GetMeshCount()) {
        return;
    }
    Model::ChangeMeshAt(index, mesh);
    MeshBinding& binding = meshes[static_cast<size_t>(index)];
    binding.rigidBinding = rigid;
    BindRigMeshToSkeleton(binding);
}

int RigModel::FindRigMesh(const char* name) const {
    for (int i = 0; i < GetMeshCount(); ++i) {
        const RigMesh* mesh = GetRigMesh(i);
        const char* meshName = mesh ? mesh->GetMeshTemplate().GetName() : nullptr;
        // The match is exact and case-sensitive, unlike the tracker lookup by name. Meshes that
        // are not RigMeshes or have no name never match.
        if (meshName && name && std::strcmp(meshName, name) == 0) {
            return i;
        }
    }
    return -1;
}

RigMesh* RigModel::GetRigMesh(int index) const { return dynamic_cast<RigMesh*>(GetMesh(index)); }

void RigModel::CreateAnimationTrackers() {
    for (int i = 0; i < modelTemplate->GetAnimationCount(); ++i) {
        animationTrackers.push_back(new AnimationTracker(this, modelTemplate->GetAnimation(i)));
    }
}

AnimationTracker* RigModel::GetAnimationTracker(int index) const {
    return index >= 0 && index < GetAnimationTrackerCount() ? animationTrackers[static_cast<size_t>(index)]
                                                            : nullptr;
}

AnimationTracker* RigModel::GetAnimationTracker(const char* name) const {
    if (!name) {
        return nullptr;
    }
    for (AnimationTracker* tracker : animationTrackers) {
        // Trackers without a name are skipped.
        if (tracker->GetName() && String(tracker->GetName()).CompareNoCase(name) == 0) {
            return tracker;
        }
    }
    return nullptr;
}

bool RigModel::AreAnimationsActive(int lowestLayer) const {
    for (const AnimationTracker* tracker : animationTrackers) {
        if (tracker->GetLayer() >= lowestLayer && tracker->IsActive() && tracker->GetWeight() > 0.0f) {
            return true;
        }
    }
    return false;
}

AnimationLayer* RigModel::AddAnimationLayer(float weightNone, float weightAll) {
    // Each layer samples on its own runtime instance of the same rig model. When instantiation
    // fails, no layer is added and the stack is unchanged.
    rig_model_instance* instance = RigInstantiateModel(modelTemplate->GetRigModel());
    if (!instance) {
        return nullptr;
    }
    AnimationLayer* layer = new AnimationLayer(this, instance);
    layer->SetLayeringWeights(weightNone, weightAll);
    animationLayers.push_back(layer);
    return layer;
}

void RigModel::RemoveAnimationLayer() {
    if (!animationLayers.empty()) {
        // Removes the most recently added layer. Layer order also fixes the order of compositing.
        delete animationLayers.back();
        animationLayers.pop_back();
    }
}

AnimationLayer* RigModel::GetAnimationLayer(int index) const {
    return index >= 0 && index < GetAnimationLayerCount() ? animationLayers[static_cast<size_t>(index)] : nullptr;
}

void RigModel::Update(float seconds) {
    // A disabled model neither advances its clock nor moves attached models.
    if (!enabled) {
        return;
    }
    // The clock is absolute, so each sample is taken at the accumulated time rather than stepped
    // by the delta.
    currentTime += seconds;
    if (!animationTrackers.empty()) {
        RigSetModelClock(mainModelInstance, currentTime);
        if (isVdaEnabled) {
            // RigUpdateModelMatrix reads the old placement from one buffer and writes the new one
            // into matrix, so the old value is copied first.
            const Matrix4 before = matrix;
            RigUpdateModelMatrix(mainModelInstance, seconds, before.entry, matrix.entry, 0);
        }
        if (AreAnimationsActive(0) && skeleton && worldPose) {
            wasAnimated = true;
            const int boneCount = skeleton->GetBoneCount();
            // This local pose belongs to the template's skeleton, so it is scratch shared by every
            // model made from that template and is refilled on each Update.
            rig_local_pose* basePose = skeleton->GetLocalPose();
            if (animationLayers.empty()) {
                // Without layers, a single call samples and builds the world pose.
                RigSampleModelAnimationsAccelerated(mainModelInstance, boneCount, nullptr, basePose, worldPose);
            } else {
                RigSampleModelAnimations(mainModelInstance, 0, boneCount, basePose);
                SampleLayers(boneCount);
                RigBuildWorldPose(skeleton->GetRigSkeleton(), 0, boneCount, basePose, nullptr, worldPose);
            }
            // A fresh pose replaces any PoseBone edit. Clearing isDeformed makes the next
            // DeformMeshes reskin from this pose.
            isCompositeDirty = false;
            isDeformed = false;
        }
    }
    for (AttachedModel* attached : attachedModels) {
        // Attached models get the identity for a bone outside the skeleton, and rest matrices
        // until the model has been animated.
        GetPosedBoneMatrix(attached->boneIndex, attached->boneMatrix);
    }
    Model::Update(seconds);
}

// Each product's left factor is Multiply's first operand, the one applied
// last: a delta layer's bone is first made relative to the layer's pose at
// clock 0 (inverse(reference) o layer), then put on the base bone
// (base o relative).
void RigModel::SampleLayers(int boneCount) {
    rig_local_pose* basePose = skeleton->GetLocalPose();
    for (int i = 0; i < GetAnimationLayerCount(); ++i) {
        AnimationLayer* layer = animationLayers[static_cast<size_t>(i)];
        rig_model_instance* instance = layer->GetModelInstance();
        rig_local_pose* layerPose = layer->GetLocalPose();
        // The clock is set even on skipped layers, so a layer keeps time with the main instance
        // when it becomes active.
        RigSetModelClock(instance, currentTime);
        // Layer i is driven by trackers of layer i + 1 and higher; layer 0 of the trackers is the
        // main instance.
        if (!AreAnimationsActive(i + 1) || !layerPose) {
            continue;
        }
        RigSampleModelAnimations(instance, 0, boneCount, layerPose);
        if (layer->IsDelta()) {
            // If this allocation fails, the delta layer is put on the base bones without being
            // made relative to its clock-0 pose.
            rig_local_pose* reference = RigNewLocalPose(boneCount);
            if (reference) {
                RigSetModelClock(instance, 0.0f);
                RigSampleModelAnimations(instance, 0, boneCount, reference);
                for (int bone = 0; bone < boneCount; ++bone) {
                    rig_transform inverse;
                    RigBuildInverse(&inverse, RigGetLocalPoseTransform(reference, bone));
                    rig_transform* transform = RigGetLocalPoseTransform(layerPose, bone);
                    RigMultiply(transform, &inverse, transform);
                }
                RigFreeLocalPose(reference);
            }
            for (int bone = 0; bone < boneCount; ++bone) {
                rig_transform* transform = RigGetLocalPoseTransform(layerPose, bone);
                RigMultiply(transform, RigGetLocalPoseTransform(basePose, bone), transform);
            }
            // Restores the clock changed for the reference sample.
            RigSetModelClock(instance, currentTime);
        }
        // Writes into basePose, so each layer composites onto the result of the layers before it.
        RigModulationCompositeLocalPose(basePose, layer->GetLayeringWeightNone(), layer->GetLayeringWeightAll(),
                                        layer->GetTrackMask(), layerPose);
    }
}

void RigModel::DeformMeshes() {
    if (!skeleton || !worldPose) {
        return;
    }
    if (isCompositeDirty) {
        // Needed after PoseBone has edited world-pose matrices, because skinning reads the
        // composites.
        RigBuildWorldPoseComposites(skeleton->GetRigSkeleton(), 0, skeleton->GetBoneCount(), worldPose);
        isCompositeDirty = false;
        isDeformed = false;
    }
    // Deforming is skipped when the pose is unchanged, for example when Render runs twice between
    // Updates.
    if (isDeformed) {
        return;
    }
    for (MeshBinding& binding : meshes) {
        if (binding.rigidBinding) {
            if (HasBone(binding.boneIndex)) {
                // The matrix is allocated lazily and only for a rigid mesh with a valid bone. A
                // rigid mesh without a bone keeps none and is drawn in model space.
                if (!binding.matrix) {
                    binding.matrix = new Matrix4();
                }
                GetCompositeBoneMatrix(binding.boneIndex, *binding.matrix);
            }
            continue;
        }
        // A skinned mesh keeps no bone matrix, so Render never applies one to it.
        delete binding.matrix;
        binding.matrix = nullptr;
        if (RigMesh* mesh = dynamic_cast<RigMesh*>(binding.mesh)) {
            mesh->DeformVertices(worldPose);
        }
    }
    isDeformed = true;
}

void RigModel::Render() {
    if (!enabled) {
        return;
    }
    if (!isAutoDeformDisabled) {
        DeformMeshes();
    }
    GraphicsManager* graphics = GraphicsManager::Instance();
    graphics->PushMatrix(MATRIXSTACK_WORLD);
    // Every mesh is drawn under the model's matrix; rigid meshes get their bone matrix on top.
    graphics->MultMatrix(matrix, MATRIXSTACK_WORLD);
    for (int index : renderOrder) {
        const MeshBinding* binding = GetMeshBinding(index);
        // Null bindings and slots without a mesh are skipped.
        if (!binding || !binding->mesh) {
            continue;
        }
        if (binding->rigidBinding && binding->matrix) {
            graphics->PushMatrix(MATRIXSTACK_WORLD);
            graphics->MultMatrix(*binding->matrix, MATRIXSTACK_WORLD);
            binding->mesh->Render();
            graphics->PopMatrix(MATRIXSTACK_WORLD);
        } else {
            binding->mesh->Render();
        }
    }
    graphics->PopMatrix(MATRIXSTACK_WORLD);
}

void RigModel::UpdateRenderOrder() {
    const int count = GetMeshCount();
    // Opaque meshes fill from the front and alpha meshes from the back. For meshes opaque, alpha,
    // opaque, alpha the order becomes 0, 2, 3, 1.
    renderOrder.assign(static_cast<size_t>(count), 0);
    int front = 0;
    int back = count - 1;
    for (int i = 0; i < count; ++i) {
        const Mesh* mesh = GetMesh(i);
        if (mesh && mesh->CalcUseAlpha()) {
            renderOrder[static_cast<size_t>(back--)] = i;
        } else {
            renderOrder[static_cast<size_t>(front++)] = i;
        }
    }
}

// Reverses the whole list, opaque meshes included: 0, 2, 3, 1 becomes 1, 3, 2, 0.
void RigModel::FlipRenderOrder() { std::reverse(renderOrder.begin(), renderOrder.end()); }

bool RigModel::HasBone(int bone) const { return skeleton && bone >= 0 && bone < skeleton->GetBoneCount(); }

void RigModel::GetPosedBoneMatrix(int bone, Matrix4& result) const {
    if (!HasBone(bone)) {
        result = Matrix4::IDENTITY;
        return;
    }
    // Before any animated Update, and if the runtime returns no matrix, the rest matrix relative
    // to the root is used instead.
    const float* posed = wasAnimated && worldPose ? RigGetWorldPose4x4(worldPose, bone) : nullptr;
    if (posed) {
        CopyMatrix(posed, result);
    } else {
        skeleton->GetBoneMatrix(bone, result);
    }
}

void RigModel::GetCompositeBoneMatrix(int bone, Matrix4& result) const {
    if (!HasBone(bone)) {
        result = Matrix4::IDENTITY;
        return;
    }
    const float* composite = wasAnimated && worldPose ? RigGetWorldPoseComposite4x4(worldPose, bone) : nullptr;
    if (composite) {
        CopyMatrix(composite, result);
    } else {
        skeleton->GetBoneMatrix(bone, result);
    }
}

void RigModel::PoseBone(int bone, const Matrix4& boneMatrix) {
    float* posed = HasBone(bone) && worldPose ? RigGetWorldPose4x4(worldPose, bone) : nullptr;
    if (posed) {
        std::memcpy(posed, boneMatrix.entry, sizeof(boneMatrix.entry));
        // Has an effect only for a valid bone with a world pose. The dirty flag makes the next
        // DeformMeshes rebuild composites and reskin.
        isCompositeDirty = true;
    }
}

void RigModel::PrintMeshInfos() const {
    OSReport("--- Mesh Info - %s ---\n", GetName() ? GetName() : "");
    for (int i = 0; i < GetMeshCount(); ++i) {
        // Meshes that are not RigMeshes are left out, and a null name prints as empty.
        if (const RigMesh* mesh = GetRigMesh(i)) {
            const char* name = mesh->GetMeshTemplate().GetName();
            OSReport("Mesh %i: name:%s\n", i, name ? name : "");
        }
    }
}

void RigModel::PrintAnimationInfos() const {
    OSReport("--- Animation Info - %s ---\n", GetName() ? GetName() : "");
    for (int i = 0; i < GetAnimationTrackerCount(); ++i) {
        const char* name = animationTrackers[static_cast<size_t>(i)]->GetName();
        OSReport("Animation %i: name:%s\n", i, name ? name : "");
    }
}
