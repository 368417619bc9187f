#pragma once
// Particle effects on the virtual screen: the world particle system with
// every particle drawn as one particle sprite through the sprite batch
// instead of as a quad of the particle mesh. Rendering it therefore belongs
// between the sprite manager's BeginRender and EndRender, like any sprite.
//
// ProgressParticleEffect moves such a system from a start point to a target
// after a wait, and reports once when the particles have arrived.

#include "Library/Math/Vector2.h"
#include "Library/ParticleSystem/ParticleSystem.h"

class ParticleSprite;

class SpriteParticleSystem : public ParticleSystem {
public:
    // No particles and no texture until the settings give them; the sprite
    // shows the placeholder texture until then.
    SpriteParticleSystem();
    ~SpriteParticleSystem() override;

    // A section "ParticleSystem" with the particle keys, the nested "Particle
    // Sprite" instead of a texture name, "Blending" and "Misc"; reading
    // recreates the system.
    void Serialize(Serializer* serializer, const char* name) override;

    // Nothing: the sprites went to the sprite batch one by one.
    void RenderParticleMesh() override {}
    // The sprite centred on the particle (plus the emitter's position unless
    // positions are absolute), its edge the particle's size, turned by its angle.
    void CreateVertexPositionInformation(Particle* particle, const Matrix3& orientation) override;
    // All four corners take the table entry of the particle's remaining life.
    void CreateVertexColorInformation(Particle* particle) override;
    // Appends the sprite to the sprite batch; nothing is written to the buffer.
    void CopyQuadToVertexUnit(unsigned char* destination, VertexFormat* quad, int bytes) override;

    // Moves the position emitter to (x, y, 0).
    void SetPosition(const Vector2& position);

    ParticleSprite* particleSprite;  // owned
};

class ProgressParticleEffect : public Object {
public:
    // The sound of a start.
    static constexpr const char* START_SOUND = "WSD_QRB_MAIL";

    // Idle, with particle generation off.
    ProgressParticleEffect();
    ~ProgressParticleEffect() override;
    ProgressParticleEffect(const ProgressParticleEffect&) = delete;
    ProgressParticleEffect& operator=(const ProgressParticleEffect&) = delete;

    // Waits at the start while emitting, then moves to the target; plays the start sound.
    void Start();
    void Start(const Vector2& target);
    // Emission off, the arrival flag cleared, idle; live particles run out.
    void Stop();
    void Update(float seconds);
    void Render();
    // Whether the particles arrived since the last call.
    bool CheckAndResetParticlesArrived();
    bool AreAnyParticlesVisible() const;
    // A section "ProgressParticleEffect"; afterwards (either way) the effect is idle.
    void Serialize(Serializer* serializer, const char* name) override;

    bool IsIdle() const { return currentTime > waitTime + moveTime; }

    Vector2 startPosition{800.0f, 600.0f};  // virtual-screen units
    float waitTime = 2.0f;                  // seconds
    float moveTime = 4.0f;
    float currentTime = 7.0f;  // beyond the wait and the move: idle
    Vector2 targetPosition{0.0f, 0.0f};
    SpriteParticleSystem* particleSystem;  // owned
    bool particlesArrived = false;
};
