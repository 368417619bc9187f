/*
 * Plugs a single particle sprite into the particle system's per-particle hooks. The position and
 * colour hooks set the shared sprite's place, size, rotation and colours for the current particle.
 * The quad-copy hook then submits that sprite to the sprite batch instead of writing vertex bytes,
 * so it draws whatever the last position and colour calls left on the sprite.
 * ProgressParticleEffect steers the emitter from startPosition to targetPosition over time. It
 * counts as idle once currentTime passes waitTime plus moveTime.
 */
#include "Library/Graphics/SpriteParticleSystem.h"

#include "Library/Graphics/Anchor2d.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Math/ExtendedMath.h"
#include "Library/Math/MathUtil.h"
#include "Library/Sound/SoundEngine.h"

SpriteParticleSystem::SpriteParticleSystem() : ParticleSystem(0, ""), particleSprite(new ParticleSprite()) {}

SpriteParticleSystem::~SpriteParticleSystem() { delete particleSprite; }

void SpriteParticleSystem::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("ParticleSystem", name);
    SerializeEmission(serializer);
    serializer->Section("Particle Sprite", "");
    serializer->Hint("popup", nullptr);
    serializer->Update("Particle Sprite", particleSprite);
    serializer->SectionEnd();
    SerializeBlending(serializer);
    // Applied after the blending section so the sprite takes the blend factors that were just read
    // or written.
    particleSprite->SetBlending(static_cast<RenderState::Blend>(blendSrc), static_cast<RenderState::Blend>(blendDest));
    SerializeMisc(serializer);
    // Reading replaces the settings the live particles were built from, so the system is torn down
    // and rebuilt; writing leaves it running.
    if (serializer->IsReading()) {
        Destroy();
        Create();
    }
    serializer->SectionEnd();
}

void SpriteParticleSystem::CreateVertexPositionInformation(Particle* particle, const Matrix3& /*orientation*/) {
    if (!particleSprite) {
        return;
    }
    Vector2 position(particle->position.x, particle->position.y);
    // Particle positions are relative to the emitter unless they are absolute; only x and y are
    // used and z is dropped.
    if (!hasAbsolutePosition) {
        const Vector3& emitter = positionEmitter->position;
        position += Vector2(emitter.x, emitter.y);
    }
    particleSprite->SetPosition(position);
    particleSprite->SetBounds(particle->size, particle->size);
    particleSprite->SetAnchor(Anchor2d(Anchor2d::HALIGN_CENTER, Anchor2d::VALIGN_CENTER));
    particleSprite->SetRotation(particle->angle);
}

void SpriteParticleSystem::CreateVertexColorInformation(Particle* particle) {
    if (!particleSprite) {
        return;
    }
    const Color& color = colorTable[ColorTableIndex(*particle)];
    particleSprite->SetColors(color, color, color, color);
}

void SpriteParticleSystem::CopyQuadToVertexUnit(unsigned char* /*destination*/, VertexFormat* /*quad*/,
                                                int /*bytes*/) {
    if (particleSprite) {
        // Each call appends one sprite, so this path only works between SpriteManager::BeginRender
        // and EndRender.
        particleSprite->Render();
    }
}

void SpriteParticleSystem::SetPosition(const Vector2& position) {
    positionEmitter->SetPosition(Vector3(position.x, position.y, 0.0f));
}

// ---- ProgressParticleEffect ------------------------------------------------

ProgressParticleEffect::ProgressParticleEffect() : particleSystem(new SpriteParticleSystem()) {
    particleSystem->doGenerateParticles = false;
}

ProgressParticleEffect::~ProgressParticleEffect() { delete particleSystem; }

void ProgressParticleEffect::Start() {
    // Zero is below waitTime + moveTime, so the effect stops being idle and Update first holds the
    // emitter at startPosition.
    currentTime = 0.0f;
    particleSystem->doGenerateParticles = true;
    SoundEngine::Instance()->PlaySfx(START_SOUND, 1.0f, 0.0f);
}

void ProgressParticleEffect::Start(const Vector2& target) {
    targetPosition = target;
    Start();
}

void ProgressParticleEffect::Stop() {
    particleSystem->doGenerateParticles = false;
    particlesArrived = false;
    // Jumping past waitTime + moveTime makes the effect idle without Update taking its arrival
    // branch, so a stopped effect never reports arrival.
    currentTime = waitTime + moveTime + 1.0f;
}

void ProgressParticleEffect::Update(float seconds) {
    if (!IsIdle()) {
        currentTime += seconds;
        // Checked again after advancing so that only the step that crosses the end raises the
        // flag. With wait 2 and move 4, a step from 5.9 to 6.1 raises it, and later steps skip
        // this block.
        if (IsIdle()) {
            particleSystem->doGenerateParticles = false;
            particlesArrived = true;
        } else if (currentTime >= waitTime) {
            // t runs from 0 to 1 over moveTime; with wait 2 and move 4, currentTime 4 gives t 0.5.
            const float t = Math::Clamp((currentTime - waitTime) / moveTime, 0.0f, 1.0f);
            particleSystem->SetPosition(ExtendedMath::InterpolateSinus(t, startPosition, targetPosition));
        } else {
            particleSystem->SetPosition(startPosition);
        }
    }
    // Particles keep moving and dying while the effect is idle.
    particleSystem->Update(seconds);
}

void ProgressParticleEffect::Render() { particleSystem->Render(); }

bool ProgressParticleEffect::CheckAndResetParticlesArrived() {
    const bool arrived = particlesArrived;
    // Cleared on read so each arrival is reported to one caller once.
    particlesArrived = false;
    return arrived;
}

// Particles emitted before idling stay in the active list until they die, so this can be true for
// an idle effect.
bool ProgressParticleEffect::AreAnyParticlesVisible() const { return particleSystem->GetActiveList() != nullptr; }

void ProgressParticleEffect::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("ProgressParticleEffect", name);
    serializer->Update("Start Position", &startPosition);
    serializer->Update("Wait Time", &waitTime);
    serializer->Update("Move Time", &moveTime);
    serializer->Hint("popup", nullptr);
    serializer->Update("Particle System", particleSystem);
    serializer->SectionEnd();
    // Whether reading or writing, the effect ends idle with emission off.
    currentTime = waitTime + moveTime + 1.0f;
    particleSystem->doGenerateParticles = false;
}
