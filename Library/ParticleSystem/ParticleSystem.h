#pragma once
// The engine's particle system: a fixed pool of particles emitted at a steady
// rate or in bursts, moved under gravity, each drawn as a camera-facing
// textured quad whose colour follows a four-key colour-over-life table. Seven
// emitters give every new particle its start values. Settings read from a
// cast recreate the system, ready to run.
//
// The four drawing hooks (RenderParticleMesh and the three per-particle
// operations) let the 2D variant draw each particle as a sprite instead.
//
// Graphics types stay out of this header (the 2D variant lives with the
// graphics and derives from this class): the render states are held through
// a pointer and the blend factors as the numbers of RenderState::Blend.

#include <cstdint>
#include <vector>

#include "Library/Base/IPositionable.h"
#include "Library/Base/Object.h"
#include "Library/Base/String.h"
#include "Library/Math/Matrix3.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector3.h"
#include "Library/ParticleSystem/Emitter/FloatEmitter.h"
#include "Library/ParticleSystem/Emitter/VectorEmitter.h"
#include "Library/ParticleSystem/Particle.h"
#include "Library/Util/Color.h"

class BlendTechnique;
class Mesh;
class RenderStates;
class Texture;

class ParticleSystem : public Object, public IPositionable {
public:
    // One vertex of the particle mesh, 24 bytes back to back. The colour's
    // bytes are red, green, blue, alpha in memory order (VertexColor.h).
    struct VertexFormat {
        float position[3];
        float uv[2];
        unsigned char color[4];
    };
    static_assert(sizeof(VertexFormat) == 24, "the particle vertex is 24 bytes");

    static constexpr int VERTEX_BYTES = 24;
    static constexpr int QUAD_BYTES = 4 * VERTEX_BYTES;
    static constexpr int COLOR_TABLE_SIZE = 256;
    // Quads are drawn with 16-bit indices: more particles would wrap them.
    static constexpr int MAX_PARTICLES = 16384;

    ParticleSystem(int maxParticles, const char* textureFilename);
    // Destroys the resources, then the emitters.
    ~ParticleSystem() override;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // A section "ParticleSystem"; reading ends with Destroy and Create.
    void Serialize(Serializer* serializer, const char* name) override;
    void SetMatrix(const Matrix4& newMatrix) override { matrix = newMatrix; }
    const Matrix4& GetMatrix() const override { return matrix; }

    // Draws the particle mesh.
    virtual void RenderParticleMesh();
    // The quad's corners around the particle, facing the orientation's first two rows.
    virtual void CreateVertexPositionInformation(Particle* particle, const Matrix3& orientation);
    // The quad's colour from the table entry of the particle's remaining life.
    virtual void CreateVertexColorInformation(Particle* particle);
    // Copies the quad into the locked vertex buffer.
    virtual void CopyQuadToVertexUnit(unsigned char* destination, VertexFormat* quad, int bytes);

    // Builds the pool, texture, colour table, mesh and render states (a
    // system that already has them lets them go first). A pool above
    // MAX_PARTICLES is cut to it with a warning; a negative one counts as 0,
    // and a system of 0 particles is initialised but never updates or draws.
    void Create();
    // Frees what Create built; nothing when not initialised.
    void Destroy();
    bool IsInitialized() const { return isInitialized; }

    // Emits, then ages, moves and removes the live particles.
    void Update(float seconds);
    // Fills the mesh with the live particles and draws it.
    void Render();
    // Writes the quad of every live particle into the mesh's vertex buffer
    // and counts the vertices and indices they take.
    void FillParticleMesh(int& vertexCount, int& indexCount);
    // A new live particle from the emitters, or null when the pool is full
    // (or the drawn life time is not positive).
    Particle* CreateParticle();
    void MoveAllParticles(Vector3 offset);

    // Key colours 0 to 3; a change shows after CommitColorChanges.
    void SetColor(int index, const Color& color);
    const Color& GetColor(int index) const;
    void CommitColorChanges() { CreateColorTable(); }
    void GetFadeTimes(float& fadeIn, float& fadeOut) const {
        fadeIn = fadeInTimeFactor;
        fadeOut = fadeOutTimeFactor;
    }
    // The particle after `particle` in the pool array.
    Particle* GetNextParticle(Particle* particle) { return particle + 1; }
    int GetParticleCount() const { return particleCount; }
    Particle* GetActiveList() const { return activeList; }
    Mesh* GetParticleMesh() const { return particleMesh; }
    Texture* GetTexture() const { return texture; }
    const RenderStates& GetRenderStates() const { return *renderStates; }

    // The table entry (0 death ... 255 birth) of a particle's remaining life.
    static int ColorTableIndex(const Particle& particle);

    Matrix4 matrix;
    bool isInitialized = false;
    VertexFormat quadVertices[4] = {};
    Mesh* particleMesh = nullptr;  // owned
    String textureFilename;
    Texture* texture = nullptr;      // one reference
    Particle* particleList = nullptr;  // the pool, owned
    Particle* activeList = nullptr;    // newest first
    Particle* freeList = nullptr;
    int particleCount = 0;
    int maxParticles;
    bool doGenerateParticles = false;
    Color colorTable[COLOR_TABLE_SIZE];
    Color colors[4];  // fade-in begin and end, fade-out begin and end
    float fadeInTimeFactor = 0.0f;
    float fadeOutTimeFactor = 0.0f;
    RenderStates* renderStates;  // owned
    int blendSrc;                // RenderState::Blend
    int blendDest;
    bool zWrite = false;
    bool zTest = true;
    bool hasAbsolutePosition = true;
    float emitterTime = 0.0f;
    float emitterSpeed = 5.0f;  // particles per second
    GenericVectorEmitter positionEmitter;
    GenericVectorEmitter velocityEmitter;
    GenericFloatEmitter angleEmitter;
    GenericFloatEmitter deltaAngleEmitter;
    GenericFloatEmitter sizeEmitter;
    GenericFloatEmitter deltaSizeEmitter;
    GenericFloatEmitter lifeTimeEmitter;
    Vector3 gravity;
    bool useOwnRotation = false;
    Matrix3 particleOrientation;
    bool showDebugPosition = false;
    bool doInverseRender = false;
    std::vector<Particle*> inverseParticles;  // live particles, newest first

protected:
    // The keys from "Generate Particles" to "FadeOut Color End".
    void SerializeEmission(Serializer* serializer);
    // The section "Blending".
    void SerializeBlending(Serializer* serializer);
    // The section "Misc".
    void SerializeMisc(Serializer* serializer);

private:
    void CreateResources();
    void CreateColorTable();
    void CreateParticleMesh();
    void SetRenderStates();
    // The quad's four corners and its colour, written into a quad of the buffer's layout.
    void WriteCorners(VertexFormat* quad, const Particle& particle, const Matrix3& orientation) const;
    void WriteColor(VertexFormat* quad, const Particle& particle) const;
    // Whether the particle is still alive after the step.
    bool UpdateParticle(Particle& particle, float seconds) const;

    // The colour table as the vertices carry it (red, green, blue, alpha
    // bytes), rebuilt with it: a quad's colour is one copy.
    unsigned char packedColors[COLOR_TABLE_SIZE][4] = {};
    // Built once, so that drawing a frame allocates nothing.
    BlendTechnique* technique = nullptr;  // owned
    RenderStates* savedStates;            // owned: the states a frame's drawing changed
};
