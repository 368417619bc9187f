#pragma once
// Places meshes in the world: a named, serialisable object with a world
// matrix that draws its meshes under that matrix, and carries other models
// attached to it. An attached model follows its carrier (each update hands it
// its matrix) but is updated and drawn by whoever owns it.

#include <vector>

#include "Library/Base/IPositionable.h"
#include "Library/Base/Object.h"
#include "Library/Math/Matrix4.h"

class Mesh;

class Model : public Object, public IPositionable {
public:
    // A mesh of the model. Skinned models use the bone index and matrix.
    struct MeshBinding {
        Mesh* mesh = nullptr;
        bool rigidBinding = true;
        int boneIndex = -1;
        Matrix4* matrix = nullptr;  // owned when set
    };

    // A model carried by this one, at an offset from one of its bones.
    class AttachedModel {
    public:
        AttachedModel(Model* attached, int bone, const Matrix4& offsetMatrix)
            : model(attached), boneIndex(bone), offset(offsetMatrix) {}
        virtual ~AttachedModel() = default;
        AttachedModel(const AttachedModel&) = delete;
        AttachedModel& operator=(const AttachedModel&) = delete;

        Model* model;  // not owned
        int boneIndex;
        Matrix4 offset;
        Matrix4 boneMatrix;  // identity until a skinned carrier sets it
    };

    // Identity matrix, enabled, no meshes, nothing attached.
    Model() = default;
    // Deletes the meshes that are not instanced, the bindings' matrices and
    // the attachment records (not the attached models).
    ~Model() override;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // The one key "Matrix".
    void Serialize(Serializer* serializer, const char* name) override;
    // Hands each enabled attached model its matrix; nothing while disabled.
    virtual void Update(float seconds);
    // The meshes under the model's matrix on the world stack; nothing while disabled.
    virtual void Render();
    // Brings the meshes' vertices up to the current pose before they are read
    // (picking). A model without a pose has nothing to do; animated models do
    // their skinning here.
    virtual void DeformMeshes() {}
    void SetMatrix(const Matrix4& newMatrix) override { matrix = newMatrix; }
    const Matrix4& GetMatrix() const override { return matrix; }
    // offset x bone matrix x the carrier's matrix: the offset applies in the
    // bone's space, the bone in the carrier's.
    virtual void CalculateMatrix(AttachedModel* attached, Matrix4& result);

    // A rigid binding without bone or matrix.
    void AddMesh(Mesh* mesh);
    // Null for an index outside the list.
    Mesh* GetMesh(int index) const;
    int GetMeshCount() const { return static_cast<int>(meshes.size()); }
    const MeshBinding* GetMeshBinding(int index) const;
    // Index, or -1.
    int FindMesh(Mesh* mesh) const;
    // Removing or replacing a binding deletes its mesh unless the mesh is
    // instanced (or is the replacement), and deletes the binding's matrix.
    void RemoveMeshAt(int index);
    // The index it had, or -1 when the model does not hold it.
    int RemoveMesh(Mesh* mesh);
    // The binding becomes rigid, without a matrix.
    void ChangeMeshAt(int index, Mesh* mesh);
    void ClearMeshes();

    // Appends and returns a new record (owned by the model).
    AttachedModel* AttachModel(Model* model, int boneIndex, const Matrix4& offset);
    // Removes and deletes the record; a record of another model is left alone.
    void DetachModel(AttachedModel* attached);
    int GetAttachedModelCount() const { return static_cast<int>(attachedModels.size()); }

    void Enable(bool enable) { enabled = enable; }
    bool IsEnabled() const { return enabled; }

protected:
    // Deletes the binding's mesh (unless instanced) and matrix.
    static void ReleaseBinding(MeshBinding& binding);

    Matrix4 matrix;
    bool enabled = true;
    std::vector<MeshBinding> meshes;
    std::vector<AttachedModel*> attachedModels;  // owned
};
