#pragma once
// A marine animal in a scene: an animated model of one of seven species with
// the species' texture variation, animations and sounds, linked to the
// animal's care values. Each species has a small class of its own that only
// fills in the species' data. This is also where the species vocabulary the
// whole program shares lives: the species, texture variations, animation
// handles and sound types with their name tables.

#include <map>

#include "Game/GameElements/AnimatedElement.h"
#include "Game/Sound/SoundEffect.h"

class AnimalPropertyGroup;

class Animal : public AnimatedElement {
public:
    enum Species {
        SPECIES_INVALID = -1,
        SPECIES_ZERO = 0,
        SPECIES_DOLPHIN = 0,
        SPECIES_ORCA = 1,
        SPECIES_PENGUIN = 2,
        SPECIES_POLAR_BEAR_BABY = 3,
        SPECIES_PUFFIN = 4,
        SPECIES_SEAGULL = 5,
        SPECIES_SEAL = 6,
        SPECIES_COUNT = 7,
    };
    enum TextureVariation {
        TEXTURE_INVALID = -1,
        TEXTURE_A = 0,
        TEXTURE_DEFAULT = 0,
        TEXTURE_B = 1,
        TEXTURE_C = 2,
        TEXTURE_COUNT = 3,
    };
    enum AnimationHandle {
        ANIM_INVALID = -1,
        ANIM_IDLE = 0,
        ANIM_IDLE_STROKED,
        ANIM_IDLE_TREATMENT,
        ANIM_HAPPY,
        ANIM_SWIMMING,
        ANIM_WALKING,
        ANIM_FLYING,
        ANIM_STRANDED,
        ANIM_BREATHING,
        ANIM_BLINKING_EYES,
        ANIM_EATING,
        ANIM_RELEASE,
        ANIM_TAKING_OFF,
        ANIM_COUNT,
    };
    enum SfxType {
        SFX_INVALID = -1,
        SFX_HAPPY = 0,
        SFX_HARMED = 1,
        SFX_COUNT = 2,
    };
    // The two type bits of a GetSfx mask.
    static constexpr unsigned long SFX_FLAGS_HAPPY_OR_HARMED = 3;

    static const char* const SPECIES_NAMES[SPECIES_COUNT];
    static const char* const TEXTURE_NAMES[TEXTURE_COUNT];
    // ANIM_TAKING_OFF has no name (null).
    static const char* const ANIM_NAMES[ANIM_COUNT];
    static const char* const SFX_NAMES[SFX_COUNT];

    // The table entries; "" (never null) for a value outside the table, and
    // null for ANIM_TAKING_OFF as the table has it.
    static const char* GetName(Species species);
    static const char* GetName(TextureVariation texture);
    static const char* GetName(AnimationHandle handle);
    static const char* GetName(SfxType type);
    // The first entry equal to the name (case-sensitive, in full); -1 with
    // a warning when none is.
    static Species GetSpecies(const char* name);
    static TextureVariation GetTextureVariation(const char* name);
    static AnimationHandle GetAnimationHandle(const char* name);
    static bool IsSwimmingOnlySpecies(Species species);

    explicit Animal(Species species);
    // Deletes an owned property group.
    ~Animal() override;

    Species GetSpecies() const { return species; }
    AnimalPropertyGroup* GetPropertyGroup() { return propertyGroup; }
    const AnimalPropertyGroup* GetPropertyGroup() const { return propertyGroup; }
    // A new group of the animal's own, replacing (and deleting) an owned one.
    AnimalPropertyGroup* CreatePropertyGroup();
    // Links a group the animal does not own, deleting an owned one first.
    void SetPropertyGroup(AnimalPropertyGroup* group);
    bool OwnsPropertyGroup() const { return ownsPropertyGroup; }

    // One of the type's sounds, drawn evenly; ESoundEffectInvalid when it has none.
    TSoundEffect GetSfx(SfxType type) const;
    // A type drawn evenly among the mask's set bits (bit t for type t), then
    // one of its sounds; ESoundEffectInvalid for a mask without either bit.
    TSoundEffect GetSfx(unsigned long mask) const;

    // The texture file of the current variation, or null when the model keeps
    // the textures of its file (no table, no entry, or a variation outside 0..2).
    const char* GetTextureFileName() const;
    TextureVariation GetTextureVariation() const { return texture; }
    void SetTextureVariation(TextureVariation variation) { texture = variation; }
    int GetDisease() const { return disease; }
    void SetDisease(int newDisease) { disease = newDisease; }
    int GetHandle() const { return handle; }
    void SetHandle(int newHandle) { handle = newHandle; }

    // The model's animations, then an owned group's care values; a linked
    // group is updated by its owner.
    void Update(float seconds) override;

protected:
    // The species' sounds: the two happy sounds, then the harmed one.
    void SetSounds(TSoundEffect happy0, TSoundEffect happy1, TSoundEffect harmed);
    void SetTextureFilenames(const char* const* table) { textureFilenames = table; }

private:
    bool ownsPropertyGroup;
    AnimalPropertyGroup* propertyGroup;
    std::multimap<SfxType, TSoundEffect> sfxs;
    Species species;
    TextureVariation texture;
    int disease;
    int handle;
    const char* const* textureFilenames;
};
