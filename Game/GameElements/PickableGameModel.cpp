/*
 * Makes a rigged model pickable by body part. The constructor enlarges the mesh bounds and then
 * builds a flat table, which gives each material of each mesh a body part taken from the mesh's
 * name or the material's name. DoPickTest deforms the meshes to the current pose, then tries the
 * meshes in index order with the shared MeshPicker and turns the first batch hit into a part.
 * CalculatePickData uses the same picker to average a surface point and normal around the pointer.
 * Each BeginPicking in PickBatch is matched by an EndPicking in one of the callers.
 */
#include "Game/GameElements/PickableGameModel.h"

#include <algorithm>

#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Rig/RigMesh.h"
#include "Library/Graphics/Rig/RigMeshTemplate.h"
#include "Library/Math/AABB.h"
#include "Library/Text/TextManager.h"

namespace {

constexpr float PICK_DISTANCE = 100.0f;
constexpr float BOUNDS_GROWTH = 1.5f;
// Pointer offsets sampled around a hit: four points 5 units left, right, up and down, plus the
// centre.
const Vector2 AROUND[] = {Vector2(-5.0f, 0.0f), Vector2(5.0f, 0.0f), Vector2(0.0f, -5.0f), Vector2(0.0f, 5.0f),
                          Vector2(0.0f, 0.0f)};

}  // namespace

const char* const PickableGameModel::BODY_PART_NAMES[EBodyPartCount + 1] = {
    "FrontLegs", "Whiskers", "RearLegs", "Abdomen", "Wings", "Mouth", "Chest", "Tail",
    "Rear",      "Nose",     "Neck",     "Head",    "Eyes",  "Ears",  "Back",  "Unknown",
};

PickableGameModel::PickableGameModel(RigModel* rigModel) : GameModel(rigModel) {
    // The rest pose understates what an animated body sweeps through.
    for (int i = 0; i < model->GetMeshCount(); ++i) {
        Mesh* mesh = model->GetMesh(i);
        if (!mesh) {
            continue;
        }
        mesh->ComputeBoundingVolumes();
        Sphere sphere = mesh->GetBoundingSphere();
        sphere.radius *= BOUNDS_GROWTH;
        const AABB& box = mesh->GetAABB();
        // The box becomes a cube centred on the origin, with half-size 1.5 times the farther
        // corner's distance. For example, corners (-1,-2,-2) and (1,1,1) have lengths 3 and about
        // 1.73, so the cube spans ±4.5 and still holds the mesh when it is turned about the
        // origin.
        const float r = BOUNDS_GROWTH * std::max(box.minVertex.GetLength(), box.maxVertex.GetLength());
        AABB cube;
        cube.minVertex = Vector3(-r, -r, -r);
        cube.maxVertex = Vector3(r, r, r);
        mesh->SetBoundingVolumes(cube, sphere);
    }
    GenerateBodyPartTranslationTable();
}

PickableGameModel::~PickableGameModel() = default;

// The table is flat: a mesh's offset is the sum of the material counts before it. For example,
// meshes with 3 materials, none (null) and 2 give offsets 0, 3, 3, counts 3, 0, 2 and 5 entries. A
// mesh whose name gives a part passes that part to all its materials; only an unknown mesh lets
// each material's name decide.
void PickableGameModel::GenerateBodyPartTranslationTable() {
    iMeshBodyPartTranslationTableOffset.clear();
    iMeshMaterialCount.clear();
    iBodyPartTranslationTable.clear();
    int offset = 0;
    for (int i = 0; i < model->GetMeshCount(); ++i) {
        iMeshBodyPartTranslationTableOffset.push_back(offset);
        const RigMesh* mesh = model->GetRigMesh(i);
        if (!mesh) {
            iMeshMaterialCount.push_back(0);
            continue;
        }
        const RigMeshTemplate& meshTemplate = mesh->GetMeshTemplate();
        const TBodyPart meshPart = FindBodyPartFromName(meshTemplate.GetName());
        const int materials = meshTemplate.GetMaterialCount();
        for (int j = 0; j < materials; ++j) {
            const RigMaterial* material = meshTemplate.GetMaterial(j);
            TBodyPart part = meshPart;
            if (part == EBodyPartUnknown) {
                part = material ? FindBodyPartFromName(material->GetName()) : EBodyPartUnknown;
            }
            iBodyPartTranslationTable.push_back(part);
        }
        iMeshMaterialCount.push_back(materials);
        offset += materials;
    }
}

PickableGameModel::TBodyPart PickableGameModel::FindBodyPartFromName(const String& name) const {
    String s = name;
    // After this replacement a name such as "RabbitEars" no longer contains "Ears", so that
    // substring alone gives it no part.
    s.ReplaceNoCase("RabbitEars", "Rabbit", 0, false);
    // The search is a case-insensitive substring search, and the first part in enum order wins: a
    // name holding both "Nose" and "Head" gives Nose.
    for (int part = 0; part < EBodyPartCount; ++part) {
        if (s.FindNoCase(BODY_PART_NAMES[part]) >= 0) {
            return static_cast<TBodyPart>(part);
        }
    }
    return EBodyPartUnknown;
}

PickableGameModel::TBodyPart PickableGameModel::GetBodyPartFromString(const String& name) {
    for (int part = 0; part < EBodyPartCount; ++part) {
        // Unlike FindBodyPartFromName, this needs an exact match of the whole name.
        if (name.Compare(BODY_PART_NAMES[part]) == 0) {
            return static_cast<TBodyPart>(part);
        }
    }
    return EBodyPartUnknown;
}

// The part's number is used directly as the text id, with 0 as the second argument.
String PickableGameModel::GetBodyPartName(TBodyPart part) { return TextManager::Instance()->GetText(part, 0); }

PickableGameModel::TBodyPart PickableGameModel::GetBodyPart(int mesh, int batch) const {
    // A null mesh has a count of 0, so every batch of it falls outside this range and gives
    // Unknown.
    if (mesh < 0 || mesh >= static_cast<int>(iMeshMaterialCount.size()) || batch < 0 ||
        batch >= iMeshMaterialCount[static_cast<size_t>(mesh)]) {
        return EBodyPartUnknown;
    }
    return iBodyPartTranslationTable[static_cast<size_t>(iMeshBodyPartTranslationTableOffset[static_cast<size_t>(mesh)] + batch)];
}

int PickableGameModel::PickBatch(int mesh, const Vector2& pointer) {
    // The picker is left open: DoPickTest and CalculatePickData must call EndPicking, because
    // CalculatePickData goes on sampling the mesh that was hit.
    iMeshPicker.BeginPicking(model->GetMesh(mesh), model->GetMatrix());
    int batch = -1;
    if (!iMeshPicker.Pick(pointer, PICK_DISTANCE) || !iMeshPicker.GetBatchIndex(batch)) {
        batch = -1;
    }
    return batch;
}

PickableGameModel::TBodyPart PickableGameModel::DoPickTest(float x, float y) {
    // The meshes are deformed first so that the test uses the animated pose rather than the rest
    // pose.
    DeformMeshes();
    for (int i = 0; i < model->GetMeshCount(); ++i) {
        const int batch = PickBatch(i, Vector2(x, y));
        iMeshPicker.EndPicking();
        if (batch >= 0) {
            return GetBodyPart(i, batch);
        }
    }
    return EBodyPartUnknown;
}

void PickableGameModel::CalculatePickData(Vector2 pointer, Vector3& position, Vector3& normal) {
    DeformMeshes();
    int hitMesh = -1;
    // On a hit the picker stays open on that mesh, and hitMesh stops the loop; only the misses are
    // closed here.
    for (int i = 0; i < model->GetMeshCount() && hitMesh < 0; ++i) {
        if (PickBatch(i, pointer) >= 0) {
            hitMesh = i;
        } else {
            iMeshPicker.EndPicking();
        }
    }
    if (hitMesh < 0) {
        return;
    }
    Vector3 positionSum = Vector3::ZERO;
    Vector3 normalSum = Vector3::ZERO;
    int count = 0;
    // Each sample counts only when the pick, the position and the normal all succeed. If 3 of the
    // 5 succeed, the sums are divided by 3.
    for (const Vector2& offset : AROUND) {
        Vector3 p, n;
        if (iMeshPicker.Pick(pointer + offset, PICK_DISTANCE) && iMeshPicker.GetNearestPosition(p) &&
            iMeshPicker.GetNearestNormal(n)) {
            positionSum += p;
            normalSum += n;
            ++count;
        }
    }
    iMeshPicker.EndPicking();
    if (count == 0) {
        return;
    }
    positionSum = positionSum / static_cast<float>(count);
    normalSum = normalSum / static_cast<float>(count);
    normalSum.Normalize();
    // The averages are in model space: the position takes the full model matrix, while the normal
    // takes only its rotation so that translation does not shift it.
    position = model->GetMatrix() * positionSum;
    normal = model->GetMatrix().GetRotation() * normalSum;
}
