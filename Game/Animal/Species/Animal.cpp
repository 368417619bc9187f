/*
 * Holds the name tables for species, texture variations, animation handles and sound types, with
 * lookups in both directions, and the part every animal shares. An animal either owns its property
 * group or only links one. The owning flag decides who deletes the group and whether Update drives
 * it. Sounds sit in a multimap keyed by type; the species class fills it, and GetSfx draws from it
 * at random.
 */
#include "Game/Animal/Species/Animal.h"

#include <cstring>

#include "Game/Animal/Property/AnimalPropertyGroup.h"
#include "Library/Debug/Debug.h"
#include "Library/Math/Random.h"

const char* const Animal::SPECIES_NAMES[SPECIES_COUNT] = {
    "Dolphin", "Orca", "Penguin", "PolarBearBaby", "Puffin", "Seagull", "Seal",
};
const char* const Animal::TEXTURE_NAMES[TEXTURE_COUNT] = {"A", "B", "C"};
const char* const Animal::ANIM_NAMES[ANIM_COUNT] = {
    "Idle",     "Idle Stroked", "Idle Treatment", "Happy",  "Swimming", "Walking", "Flying",
    "Stranded", "Breathing",    "Blinking Eyes",  "Eating", "Release",  nullptr,
};
const char* const Animal::SFX_NAMES[SFX_COUNT] = {"Happy", "Harmed"};

namespace {

// N is taken from the array, so each table is checked against its own size; an index such as -1 or
// SPECIES_COUNT yields "".
template <int N>
const char* Entry(const char* const (&table)[N], int index) {
    return index >= 0 && index < N ? table[index] : "";
}

// The first of `count` entries equal to the name, else -1 with the warning.
int Find(const char* const* table, int count, const char* name, const char* warning) {
    // A null name skips the loop and warns with ""; null table entries are skipped rather than
    // passed to strcmp.
    for (int i = 0; name && i < count; ++i) {
        if (table[i] && std::strcmp(table[i], name) == 0) {
            return i;
        }
    }
    Warning(warning, name ? name : "");
    return -1;
}

}  // namespace

const char* Animal::GetName(Species value) { return Entry(SPECIES_NAMES, value); }
const char* Animal::GetName(TextureVariation value) { return Entry(TEXTURE_NAMES, value); }
const char* Animal::GetName(AnimationHandle value) { return Entry(ANIM_NAMES, value); }
const char* Animal::GetName(SfxType value) { return Entry(SFX_NAMES, value); }

Animal::Species Animal::GetSpecies(const char* name) {
    return static_cast<Species>(Find(SPECIES_NAMES, SPECIES_COUNT, name, "No matching species found for %s"));
}

Animal::TextureVariation Animal::GetTextureVariation(const char* name) {
    return static_cast<TextureVariation>(
        Find(TEXTURE_NAMES, TEXTURE_COUNT, name, "No matching texture variation found for %s"));
}

Animal::AnimationHandle Animal::GetAnimationHandle(const char* name) {
    // The twelve named handles; taking off has no name.
    return static_cast<AnimationHandle>(
        Find(ANIM_NAMES, ANIM_TAKING_OFF, name, "No matching animation handle found for %s"));
}

bool Animal::IsSwimmingOnlySpecies(Species value) { return value == SPECIES_DOLPHIN || value == SPECIES_ORCA; }

// There is no texture table until a species class sets one, so GetTextureFileName returns null
// until then; disease and handle start at -1.
Animal::Animal(Species species)
    : ownsPropertyGroup(false),
      propertyGroup(nullptr),
      species(species),
      texture(TEXTURE_A),
      disease(-1),
      handle(-1),
      textureFilenames(nullptr) {}

Animal::~Animal() {
    if (ownsPropertyGroup) {
        delete propertyGroup;
    }
}

// A linked group is only dropped, not deleted, because its owner is whoever linked it.
AnimalPropertyGroup* Animal::CreatePropertyGroup() {
    if (ownsPropertyGroup) {
        delete propertyGroup;
    }
    propertyGroup = new AnimalPropertyGroup;
    ownsPropertyGroup = true;
    return propertyGroup;
}

void Animal::SetPropertyGroup(AnimalPropertyGroup* group) {
    if (ownsPropertyGroup) {
        delete propertyGroup;
    }
    propertyGroup = group;
    ownsPropertyGroup = false;
}

// Both happy sounds go under SFX_HAPPY, so the multimap holds three entries. Each further call
// adds more, and a sound stored twice is drawn twice as often.
void Animal::SetSounds(TSoundEffect happy0, TSoundEffect happy1, TSoundEffect harmed) {
    sfxs.insert({SFX_HAPPY, happy0});
    sfxs.insert({SFX_HAPPY, happy1});
    sfxs.insert({SFX_HARMED, harmed});
}

// The type's entries form one contiguous range of the multimap, and the drawn offset walks into
// it; for SFX_HAPPY, count is 2 and either happy sound can come back.
TSoundEffect Animal::GetSfx(SfxType type) const {
    const auto range = sfxs.equal_range(type);
    const int count = static_cast<int>(std::distance(range.first, range.second));
    if (count == 0) {
        return ESoundEffectInvalid;
    }
    auto it = range.first;
    if (count > 1) {
        std::advance(it, Random::Int(count));
    }
    return it->second;
}

// Only bits 0 and 1 are read. Mask 3 gives types {0,1}, so harmed comes up half the time and each
// happy sound a quarter of the time.
TSoundEffect Animal::GetSfx(unsigned long mask) const {
    int types[SFX_COUNT];
    int count = 0;
    for (int t = 0; t < SFX_COUNT; ++t) {
        if (mask & (1ul << t)) {
            types[count++] = t;
        }
    }
    if (count == 0) {
        return ESoundEffectInvalid;
    }
    return GetSfx(static_cast<SfxType>(types[Random::Int(count)]));
}

const char* Animal::GetTextureFileName() const {
    // A profile slot may carry any variation: outside the table the model
    // keeps its own textures.
    if (!textureFilenames || texture < 0 || texture >= TEXTURE_COUNT) {
        return nullptr;
    }
    return textureFilenames[texture];
}

void Animal::Update(float seconds) {
    AnimatedElement::Update(seconds);
    if (propertyGroup && ownsPropertyGroup) {
        propertyGroup->Update(seconds);
    }
}
