/*
 * Picks each mesh of the model in turn with one MeshPicker and keeps the hit with the smallest
 * distance and its mesh index. Each mesh's pass is begun and ended inside Pick, so the queries
 * only read the stored copy until EndPicking resets it.
 */
#include "Library/Collision/ModelPicker.h"

#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Model.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Vector2.h"

void ModelPicker::BeginPicking(Model* model) {
    beginCalled = true;
    currentModel = model;
}

bool ModelPicker::Pick(Vector2 screenPosition, float) {
    if (!currentModel) {
        return false;
    }
    currentModel->DeformMeshes();
    float best = Math::FLOAT_MAX;
    for (int i = 0; i < currentModel->GetMeshCount(); ++i) {
        Mesh* mesh = currentModel->GetMesh(i);
        if (!mesh) {
            continue;
        }
        // Pick tests the mesh's bounding volumes first, so they are brought up to the current
        // vertices here.
        mesh->ComputeBoundingVolumes();
        meshPicker.BeginPicking(mesh, currentModel->GetMatrix());
        MeshPicker::Intersection hit;
        // The distance must be strictly smaller, so among equal distances the lower mesh index
        // wins.
        if (meshPicker.Pick(screenPosition, PICKING_RAY_MAX_DISTANCE) && meshPicker.GetNearestIntersection(hit) &&
            hit.distance < best) {
            nearestMeshIndex = i;
            nearestIntersection = hit;
            best = hit.distance;
        }
        meshPicker.EndPicking();
    }
    return best < Math::FLOAT_MAX;
}

bool ModelPicker::GetNearestMeshIndex(int& result) const {
    result = nearestMeshIndex;
    return nearestMeshIndex != -1;
}

bool ModelPicker::GetNearestIntersection(MeshPicker::Intersection& result) const {
    result = nearestIntersection;
    return nearestMeshIndex != -1;
}

void ModelPicker::EndPicking() {
    beginCalled = false;
    currentModel = nullptr;
    nearestMeshIndex = -1;
    nearestIntersection = MeshPicker::Intersection();
}
