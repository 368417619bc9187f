#pragma once
// Ray picking against every mesh of a model through a screen position: each
// mesh is picked under the model's matrix and the nearest hit of all of them
// is kept. An animated model is brought up to its current pose first, so the
// triangles picked are the ones drawn.
//
// One pick per pass: BeginPicking, Pick, the queries, EndPicking (which
// forgets the result).

#include "Library/Collision/MeshPicker.h"

class Model;
class Vector2;

class ModelPicker {
public:
    // The length of every picking ray.
    static constexpr float PICKING_RAY_MAX_DISTANCE = 1000.0f;

    ModelPicker() = default;
    ModelPicker(const ModelPicker&) = delete;
    ModelPicker& operator=(const ModelPicker&) = delete;

    void BeginPicking(Model* model);
    // The nearest hit among the model's meshes; the float is not used.
    bool Pick(Vector2 screenPosition, float);
    // -1 and false when nothing was hit.
    bool GetNearestMeshIndex(int& result) const;
    // The hit in the mesh's own space.
    bool GetNearestIntersection(MeshPicker::Intersection& result) const;
    void EndPicking();

private:
    bool beginCalled = false;
    MeshPicker meshPicker;
    Model* currentModel = nullptr;  // not owned
    int nearestMeshIndex = -1;
    MeshPicker::Intersection nearestIntersection;
};
