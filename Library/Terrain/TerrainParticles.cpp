/*
 * Implements a terrain element that carries a particle system. It is registered with the factory,
 * keeps the system's matrix in step with its own, and draws the particles after the element's own
 * drawing. Its bounds come from a fixed box around the animated position rather than from an
 * archetype. Every collision and ray test answers false.
 */
#include "Library/Terrain/TerrainParticles.h"

#include "Library/Base/Factory.h"
#include "Library/Math/Sphere.h"
#include "Library/Terrain/TerrainRenderer.h"

namespace {

// The factory builds this class from serialized data under this name; the registration runs during
// static initialisation.
const FactoryRegister<GameElementBase, TerrainParticles> registerTerrainParticles("TerrainParticles");

}  // namespace

// Set here as well as in Update so the element counts as transparent before its first frame.
TerrainParticles::TerrainParticles() : particles(0, "") { isTransparent = true; }

void TerrainParticles::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("TerrainParticles", name);
    SerializeAsChild(serializer, name);
    serializer->Update("Particles", &particles);
    serializer->SectionEnd();
    if (serializer->IsReading()) {
        // The system takes the matrix just read straight away, without depending on the dirty flag
        // that Update checks.
        particles.SetMatrix(matrix);
    }
}

void TerrainParticles::Update(float seconds) {
    if (isMatrixDirty) {
        particles.SetMatrix(matrix);
    }
    TerrainElement::Update(seconds);
    // The element's update judges transparency by the archetype it lacks.
    isTransparent = true;
    particles.Update(seconds);
}

void TerrainParticles::Render() {
    TerrainElement::Render();
    particles.Render();
}

void TerrainParticles::RenderWithRenderer(TerrainRenderer& renderer) {
    TerrainElement::RenderWithRenderer(renderer);
    renderer.TidyUp();
    particles.Render();
}

void TerrainParticles::ComputeBoundingVolumes() {
    // The box follows the animated position. For example, at (10, 0, 4) it spans (5, -5, -1) to
    // (15, 5, 9), and the sphere is fitted to its eight corners.
    const Vector3 centre = animMatrix.GetTranslation();
    const Vector3 half(BOX_HALF_EXTENT, BOX_HALF_EXTENT, BOX_HALF_EXTENT);
    aabb.Reset();
    aabb.AddVertex(centre - half);
    aabb.AddVertex(centre + half);
    Vector3 corners[8];
    aabb.GetCorners(corners);
    Sphere::FromVertices(corners, 8, boundingSphere);
}

// Each test reports no contact, so collision searches and picks leave this element out of their
// results.
bool TerrainParticles::IntersectsSphere(const Sphere& /*sphere*/) const { return false; }

bool TerrainParticles::IntersectsRay(const Ray& /*ray*/) const { return false; }

bool TerrainParticles::IntersectsBox(const Box& /*box*/) const { return false; }

bool TerrainParticles::GetSphereIntersection(const Sphere& /*sphere*/,
                                             std::vector<CollisionPrimitive::IntersectionInfo>& /*result*/) const {
    return false;
}

bool TerrainParticles::GetCapsuleIntersection(const Capsule& /*capsule*/,
                                              std::vector<CollisionPrimitive::IntersectionInfo>& /*result*/) const {
    return false;
}

bool TerrainParticles::GetRayIntersection(const Ray& /*ray*/, CollisionPrimitive::IntersectionInfo& /*result*/) const {
    return false;
}
