#pragma once
// A particle system placed in a scene as a free game element, drawn in the
// transparent pass. It runs only from a chosen quality level up, and keeps
// clones: independent elements whose settings are copied from this one
// through the settings text, refreshed whenever this element's own settings
// are read again.

#include <vector>

#include "Library/GameElements/GameElementBase.h"

class Matrix4;
class ParticleSystem;
class Vector3;

class GeParticleSystem : public GameElementBase {
public:
    // The clone copy starts with a buffer of this many bytes and doubles it
    // until the whole settings text fits.
    static constexpr unsigned int CLONE_BUFFER_SIZE = 5000;

    // An empty system (no particles, no texture) until the settings give one.
    GeParticleSystem();
    // Deletes the system; the clones belong to whoever made them.
    ~GeParticleSystem() override;
    GeParticleSystem(const GeParticleSystem&) = delete;
    GeParticleSystem& operator=(const GeParticleSystem&) = delete;

    // A section "GeParticleSystem": the element's keys, "quality", "enable
    // fog", "sorting offset" and the nested "particle system"; reading then
    // refreshes the clones.
    void Serialize(Serializer* serializer, const char* name) override;
    // Draws the particles while status bit 1 is set and the quality allows.
    void Render() override;
    // Moves the particles while the quality allows.
    void Update(float seconds) override;
    // Nothing: the status flags stay as they are.
    void Reset() override {}

    virtual ParticleSystem* GetParticleSystem() const { return particleSystem; }
    // The particle system's matrix is the element's.
    void SetMatrix(const Matrix4& matrix) override;
    const Matrix4& GetMatrix() const override;
    void MoveAllParticles(const Vector3& offset);

    // A new element with this one's settings; the caller owns it.
    GeParticleSystem* Clone();
    // Copies this element's settings into the target through the settings text.
    void RefreshClone(GeParticleSystem* target);
    void UpdateClones();
    // Forgets the first occurrence of the clone, which keeps its settings.
    void RemoveFromList(GeParticleSystem* clone);
    // The common quality reaches this element's.
    bool IsQualityHighEnough() const;

    ParticleSystem* particleSystem;          // owned
    std::vector<GeParticleSystem*> clones;   // not owned
    bool enableFog = true;
    int qualitySetting = 0;  // the lowest common quality the effect runs at: 0 low, 1 medium, 2 high
    float sortingOffset = 0.0f;
};
