/*
 * Keeps a list of mesh bindings and a list of attachment records, and decides their lifetimes.
 * ReleaseBinding is the one place a binding's mesh (unless instanced) and its matrix are deleted,
 * and every removal path goes through it. Update writes each attached model's matrix from this
 * model's matrix. Render draws the meshes between a push and a pop of the world matrix stack.
 */
#include "Library/Graphics/Model.h"

#include <algorithm>

#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh.h"

Model::~Model() {
    ClearMeshes();
    // The records are deleted here, but the models they point to are left to their owners.
    for (AttachedModel* attached : attachedModels) {
        delete attached;
    }
    attachedModels.clear();
}

void Model::Serialize(Serializer* serializer, const char* /*name*/) { serializer->Update("Matrix", &matrix); }

void Model::Update(float /*seconds*/) {
    if (!enabled) {
        return;
    }
    for (AttachedModel* attached : attachedModels) {
        // A disabled attached model keeps the last matrix it was given.
        if (attached->model && attached->model->IsEnabled()) {
            Matrix4 placed;
            CalculateMatrix(attached, placed);
            attached->model->SetMatrix(placed);
        }
    }
}

void Model::CalculateMatrix(AttachedModel* attached, Matrix4& result) {
    // Row vectors: the left factor applies first.
    result = attached->offset * attached->boneMatrix * matrix;
}

void Model::Render() {
    if (!enabled) {
        return;
    }
    GraphicsManager* graphics = GraphicsManager::Instance();
    // The push and pop bracket the draw, so the model's matrix does not leak into whatever is
    // drawn next.
    graphics->PushMatrix(MATRIXSTACK_WORLD);
    graphics->MultMatrix(matrix, MATRIXSTACK_WORLD);
    for (const MeshBinding& binding : meshes) {
        if (binding.mesh) {
            binding.mesh->Render();
        }
    }
    graphics->PopMatrix(MATRIXSTACK_WORLD);
}

void Model::AddMesh(Mesh* mesh) {
    MeshBinding binding;
    binding.mesh = mesh;
    meshes.push_back(binding);
}

Mesh* Model::GetMesh(int index) const {
    const MeshBinding* binding = GetMeshBinding(index);
    return binding ? binding->mesh : nullptr;
}

const Model::MeshBinding* Model::GetMeshBinding(int index) const {
    // The index is checked against the count, so a negative or past-the-end index gives null.
    return index >= 0 && index < GetMeshCount() ? &meshes[static_cast<size_t>(index)] : nullptr;
}

int Model::FindMesh(Mesh* mesh) const {
    for (size_t i = 0; i < meshes.size(); ++i) {
        if (meshes[i].mesh == mesh) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Model::ReleaseBinding(MeshBinding& binding) {
    if (binding.mesh && !binding.mesh->IsInstanced()) {
        delete binding.mesh;
    }
    // The fields are cleared, so a released binding can be released again without a second delete.
    binding.mesh = nullptr;
    delete binding.matrix;
    binding.matrix = nullptr;
}

void Model::RemoveMeshAt(int index) {
    if (index < 0 || index >= GetMeshCount()) {
        return;
    }
    ReleaseBinding(meshes[static_cast<size_t>(index)]);
    // Later bindings move down one place, so their indices change.
    meshes.erase(meshes.begin() + index);
}

int Model::RemoveMesh(Mesh* mesh) {
    const int index = FindMesh(mesh);
    if (index >= 0) {
        RemoveMeshAt(index);
    }
    return index;
}

void Model::ChangeMeshAt(int index, Mesh* mesh) {
    if (index < 0 || index >= GetMeshCount()) {
        return;
    }
    MeshBinding& binding = meshes[static_cast<size_t>(index)];
    if (binding.mesh == mesh) {
        // Replaced by itself: kept alive.
        binding.mesh = nullptr;
    }
    ReleaseBinding(binding);
    binding.mesh = mesh;
    // The bone index is left as it was.
    binding.rigidBinding = true;
}

void Model::ClearMeshes() {
    for (MeshBinding& binding : meshes) {
        ReleaseBinding(binding);
    }
    meshes.clear();
}

Model::AttachedModel* Model::AttachModel(Model* model, int boneIndex, const Matrix4& offset) {
    AttachedModel* attached = new AttachedModel(model, boneIndex, offset);
    attachedModels.push_back(attached);
    return attached;
}

void Model::DetachModel(AttachedModel* attached) {
    // Records are matched by pointer, so an unknown record is neither erased nor deleted.
    const auto found = std::find(attachedModels.begin(), attachedModels.end(), attached);
    if (found == attachedModels.end()) {
        return;
    }
    attachedModels.erase(found);
    delete attached;
}
