#pragma once
// A particle effect placed in the level as a terrain element: filed in the
// terrain's tree, culled and drawn with the terrain in its transparent pass,
// but never hit by a collision query nor picked.
//
// It has no archetype, so its bounds are a box of BOX_HALF_EXTENT around its
// position: near enough and in view, the terrain draws it like any other
// transparent element.

#include "Library/ParticleSystem/ParticleSystem.h"
#include "Library/Terrain/TerrainElement.h"

class TerrainParticles : public TerrainElement {
public:
    // Half the edge of the box the terrain culls the effect by: room for the
    // particles of a fire, a fountain or a smoking chimney around their emitter.
    static constexpr float BOX_HALF_EXTENT = 5.0f;

    // An empty system (no particles, no texture) until the settings give one.
    TerrainParticles();
    ~TerrainParticles() override = default;

    // A section "TerrainParticles": the terrain element's keys, then the
    // particle system under "Particles"; reading hands the system the matrix.
    void Serialize(Serializer* serializer, const char* name) override;
    // A new matrix reaches the emitter first; the element stays transparent.
    void Update(float seconds) override;
    void Render() override;
    // The terrain's batched states are tidied up before the particles draw.
    void RenderWithRenderer(TerrainRenderer& renderer) override;
    // The box around the element's position.
    void ComputeBoundingVolumes() override;

    // Particles are never hit.
    bool IntersectsSphere(const Sphere& sphere) const override;
    bool IntersectsRay(const Ray& ray) const override;
    bool IntersectsBox(const Box& box) const override;
    bool GetSphereIntersection(const Sphere& sphere,
                               std::vector<CollisionPrimitive::IntersectionInfo>& result) const override;
    bool GetCapsuleIntersection(const Capsule& capsule,
                                std::vector<CollisionPrimitive::IntersectionInfo>& result) const override;
    bool GetRayIntersection(const Ray& ray, CollisionPrimitive::IntersectionInfo& result) const override;

    ParticleSystem particles;
};
