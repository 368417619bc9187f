/*
 * Sets up the seven species. Each constructor gives the base its model file and root bone,
 * registers the species' animation table, links a texture table where the species has one and
 * stores its three sounds. The animation tables list every handle in enum order. A handle has null
 * where the species has no clip, and one clip is reused for several handles where the species
 * lacks its own. The registrations at the end make each species creatable by name from the
 * GameElementBase factory.
 */
#include "Game/Animal/Species/AnimalSpecies.h"

#include "Library/Base/Factory.h"

namespace {

// "<CP>/animations/Animal_<species>_Animation_<stem>.rig"; the stem keeps its case.
#define ANIMATION(species, stem) "<CP>/animations/Animal_" #species "_Animation_" #stem ".rig"

// Row i describes handle i, and all ANIM_COUNT rows are present. ANIMATION(Dolphin, Swimming)
// expands to "<CP>/animations/Animal_Dolphin_Animation_Swimming.rig". The dolphin has no walking,
// flying or taking-off clip.
const AnimatedElement::AnimationInfo DOLPHIN_ANIMATION_INFOS[Animal::ANIM_COUNT] = {
    {Animal::ANIM_IDLE, ANIMATION(Dolphin, IdleStroked)},
    {Animal::ANIM_IDLE_STROKED, ANIMATION(Dolphin, IdleStroked)},
    {Animal::ANIM_IDLE_TREATMENT, ANIMATION(Dolphin, IdleTreatment)},
    {Animal::ANIM_HAPPY, ANIMATION(Dolphin, HappyLoop)},
    {Animal::ANIM_SWIMMING, ANIMATION(Dolphin, Swimming)},
    {Animal::ANIM_WALKING, nullptr},
    {Animal::ANIM_FLYING, nullptr},
    {Animal::ANIM_STRANDED, ANIMATION(Dolphin, Stranded)},
    {Animal::ANIM_BREATHING, ANIMATION(Dolphin, IdleTreatmentBreathing)},
    {Animal::ANIM_BLINKING_EYES, ANIMATION(Dolphin, IdleBlinkingEyes)},
    {Animal::ANIM_EATING, ANIMATION(Dolphin, Eating)},
    {Animal::ANIM_RELEASE, ANIMATION(Dolphin, ReleaseWild)},
    {Animal::ANIM_TAKING_OFF, nullptr},
};

// The orca plays IdleTreatment for idle, breathing, blinking and eating, and has no stroked,
// walking, flying or taking-off clip.
const AnimatedElement::AnimationInfo ORCA_ANIMATION_INFOS[Animal::ANIM_COUNT] = {
    {Animal::ANIM_IDLE, ANIMATION(Orca, IdleTreatment)},
    {Animal::ANIM_IDLE_STROKED, nullptr},
    {Animal::ANIM_IDLE_TREATMENT, ANIMATION(Orca, IdleTreatment)},
    {Animal::ANIM_HAPPY, ANIMATION(Orca, Happy)},
    {Animal::ANIM_SWIMMING, ANIMATION(Orca, swimming)},
    {Animal::ANIM_WALKING, nullptr},
    {Animal::ANIM_FLYING, nullptr},
    {Animal::ANIM_STRANDED, ANIMATION(Orca, Stranded)},
    {Animal::ANIM_BREATHING, ANIMATION(Orca, IdleTreatment)},
    {Animal::ANIM_BLINKING_EYES, ANIMATION(Orca, IdleTreatment)},
    {Animal::ANIM_EATING, ANIMATION(Orca, IdleTreatment)},
    {Animal::ANIM_RELEASE, ANIMATION(Orca, ReleaseWild)},
    {Animal::ANIM_TAKING_OFF, nullptr},
};

// The penguin has a clip for every handle except flying and taking off.
const AnimatedElement::AnimationInfo PENGUIN_ANIMATION_INFOS[Animal::ANIM_COUNT] = {
    {Animal::ANIM_IDLE, ANIMATION(Penguin, Idle)},
    {Animal::ANIM_IDLE_STROKED, ANIMATION(Penguin, IdleStroked)},
    {Animal::ANIM_IDLE_TREATMENT, ANIMATION(Penguin, IdleTreatment)},
    {Animal::ANIM_HAPPY, ANIMATION(Penguin, Happy)},
    {Animal::ANIM_SWIMMING, ANIMATION(Penguin, Swimming)},
    {Animal::ANIM_WALKING, ANIMATION(Penguin, WalkingLoop)},
    {Animal::ANIM_FLYING, nullptr},
    {Animal::ANIM_STRANDED, ANIMATION(Penguin, Stranded)},
    {Animal::ANIM_BREATHING, ANIMATION(Penguin, IdleTreatmentBreathing)},
    {Animal::ANIM_BLINKING_EYES, ANIMATION(Penguin, BlinkingEyes)},
    {Animal::ANIM_EATING, ANIMATION(Penguin, Eating)},
    {Animal::ANIM_RELEASE, ANIMATION(Penguin, ReleaseWild)},
    {Animal::ANIM_TAKING_OFF, nullptr},
};

// The polar bear baby reuses StandIdle for walking and IdleTreatment for blinking and eating; it
// has no stroked, swimming, flying or taking-off clip.
const AnimatedElement::AnimationInfo POLARBEARBABY_ANIMATION_INFOS[Animal::ANIM_COUNT] = {
    {Animal::ANIM_IDLE, ANIMATION(PolarBearBaby, StandIdle)},
    {Animal::ANIM_IDLE_STROKED, nullptr},
    {Animal::ANIM_IDLE_TREATMENT, ANIMATION(PolarBearBaby, IdleTreatment)},
    {Animal::ANIM_HAPPY, ANIMATION(PolarBearBaby, Happy)},
    {Animal::ANIM_SWIMMING, nullptr},
    {Animal::ANIM_WALKING, ANIMATION(PolarBearBaby, StandIdle)},
    {Animal::ANIM_FLYING, nullptr},
    {Animal::ANIM_STRANDED, ANIMATION(PolarBearBaby, Stranded)},
    {Animal::ANIM_BREATHING, ANIMATION(PolarBearBaby, IdleTreatmentBreathing)},
    {Animal::ANIM_BLINKING_EYES, ANIMATION(PolarBearBaby, IdleTreatment)},
    {Animal::ANIM_EATING, ANIMATION(PolarBearBaby, IdleTreatment)},
    {Animal::ANIM_RELEASE, ANIMATION(PolarBearBaby, ReleaseWild)},
    {Animal::ANIM_TAKING_OFF, nullptr},
};

// The puffin uses its floating clip for swimming; only taking off has no clip.
const AnimatedElement::AnimationInfo PUFFIN_ANIMATION_INFOS[Animal::ANIM_COUNT] = {
    {Animal::ANIM_IDLE, ANIMATION(Puffin, Idle)},
    {Animal::ANIM_IDLE_STROKED, ANIMATION(Puffin, IdleStroked)},
    {Animal::ANIM_IDLE_TREATMENT, ANIMATION(Puffin, IdleTreatment)},
    {Animal::ANIM_HAPPY, ANIMATION(Puffin, Happy)},
    {Animal::ANIM_SWIMMING, ANIMATION(Puffin, FloatingIdleOnWater)},
    {Animal::ANIM_WALKING, ANIMATION(Puffin, WalkingLoop)},
    {Animal::ANIM_FLYING, ANIMATION(Puffin, Flying)},
    {Animal::ANIM_STRANDED, ANIMATION(Puffin, Stranded)},
    {Animal::ANIM_BREATHING, ANIMATION(Puffin, IdleTreatmentBreathing)},
    {Animal::ANIM_BLINKING_EYES, ANIMATION(Puffin, BlinkingEyes)},
    {Animal::ANIM_EATING, ANIMATION(Puffin, Eating)},
    {Animal::ANIM_RELEASE, ANIMATION(Puffin, ReleaseWild)},
    {Animal::ANIM_TAKING_OFF, nullptr},
};

// The seagull fills every handle and is the one species with a taking-off clip, the handle that
// has no entry in ANIM_NAMES.
const AnimatedElement::AnimationInfo SEAGULL_ANIMATION_INFOS[Animal::ANIM_COUNT] = {
    {Animal::ANIM_IDLE, ANIMATION(Seagull, Idle)},
    {Animal::ANIM_IDLE_STROKED, ANIMATION(Seagull, IdleStrokedLoop)},
    {Animal::ANIM_IDLE_TREATMENT, ANIMATION(Seagull, IdleTreatment)},
    {Animal::ANIM_HAPPY, ANIMATION(Seagull, Happy)},
    {Animal::ANIM_SWIMMING, ANIMATION(Seagull, FloatingIdleOnWater)},
    {Animal::ANIM_WALKING, ANIMATION(Seagull, WalkingLoop)},
    {Animal::ANIM_FLYING, ANIMATION(Seagull, Flying)},
    {Animal::ANIM_STRANDED, ANIMATION(Seagull, Stranded)},
    {Animal::ANIM_BREATHING, ANIMATION(Seagull, IdleTreatmentBreathing)},
    {Animal::ANIM_BLINKING_EYES, ANIMATION(Seagull, BlinkingEyes)},
    {Animal::ANIM_EATING, ANIMATION(Seagull, Eating)},
    {Animal::ANIM_RELEASE, ANIMATION(Seagull, ReleaseWild)},
    {Animal::ANIM_TAKING_OFF, ANIMATION(Seagull, TakingOffGround)},
};

// The seal reuses Idle for walking and IdleTreatment for eating; it has no flying or taking-off
// clip.
const AnimatedElement::AnimationInfo SEAL_ANIMATION_INFOS[Animal::ANIM_COUNT] = {
    {Animal::ANIM_IDLE, ANIMATION(Seal, Idle)},
    {Animal::ANIM_IDLE_STROKED, ANIMATION(Seal, IdleStroked)},
    {Animal::ANIM_IDLE_TREATMENT, ANIMATION(Seal, IdleTreatment)},
    {Animal::ANIM_HAPPY, ANIMATION(Seal, Happy)},
    {Animal::ANIM_SWIMMING, ANIMATION(Seal, Swimming)},
    {Animal::ANIM_WALKING, ANIMATION(Seal, Idle)},
    {Animal::ANIM_FLYING, nullptr},
    {Animal::ANIM_STRANDED, ANIMATION(Seal, Stranded)},
    {Animal::ANIM_BREATHING, ANIMATION(Seal, IdleTreatmentBreathing)},
    {Animal::ANIM_BLINKING_EYES, ANIMATION(Seal, BlinkingEyes)},
    {Animal::ANIM_EATING, ANIMATION(Seal, IdleTreatment)},
    {Animal::ANIM_RELEASE, ANIMATION(Seal, ReleaseWild)},
    {Animal::ANIM_TAKING_OFF, nullptr},
};

#undef ANIMATION

// Indexed by TextureVariation. A null entry, as for C here and in the penguin table, makes
// GetTextureFileName return null, so the model keeps the textures of its own file.
const char* const DOLPHIN_TEXTURES[Animal::TEXTURE_COUNT] = {
    "<CP>/models_textures/Animal_Dolphin_A.tga",
    "<CP>/models_textures/Animal_Dolphin_B.tga",
    nullptr,
};

const char* const PENGUIN_TEXTURES[Animal::TEXTURE_COUNT] = {
    "<CP>/models_textures/Animal_Penguin_A.tga",
    "<CP>/models_textures/Animal_Penguin_B.tga",
    nullptr,
};

// Puffin, seagull and seal have a file for all three variations.
const char* const PUFFIN_TEXTURES[Animal::TEXTURE_COUNT] = {
    "<CP>/models_textures/Animal_Puffin_A.tga",
    "<CP>/models_textures/Animal_Puffin_B.tga",
    "<CP>/models_textures/Animal_Puffin_C.tga",
};

const char* const SEAGULL_TEXTURES[Animal::TEXTURE_COUNT] = {
    "<CP>/models_textures/Animal_Seagull_A.tga",
    "<CP>/models_textures/Animal_Seagull_B.tga",
    "<CP>/models_textures/Animal_Seagull_C.tga",
};

const char* const SEAL_TEXTURES[Animal::TEXTURE_COUNT] = {
    "<CP>/models_textures/Animal_Seal_A.tga",
    "<CP>/models_textures/Animal_Seal_B.tga",
    "<CP>/models_textures/Animal_Seal_C.tga",
};

}  // namespace

// The species constant passed to Animal is what GetSpecies reports; SetModelFileName and
// RegisterAnimations are inherited from the animated-element base.
Dolphin::Dolphin() : Animal(SPECIES_DOLPHIN) {
    SetModelFileName("<CP>/models/Animal_Dolphin.rig", "Animal_Dolphin_RigRootBone");
    RegisterAnimations(DOLPHIN_ANIMATION_INFOS, ANIM_COUNT);
    SetTextureFilenames(DOLPHIN_TEXTURES);
    SetSounds(ESoundEffectDolphinHappy0, ESoundEffectDolphinHappy1, ESoundEffectDolphinHarmed);
}
Dolphin::~Dolphin() = default;

// No texture table is set, so the orca's variation never changes its textures.
Orca::Orca() : Animal(SPECIES_ORCA) {
    SetModelFileName("<CP>/models/Animal_Orca.rig", "Animal_Orca_RigRootBone");
    RegisterAnimations(ORCA_ANIMATION_INFOS, ANIM_COUNT);
    SetSounds(ESoundEffectOrcaHappy0, ESoundEffectOrcaHappy1, ESoundEffectOrcaHarmed);
}
Orca::~Orca() = default;

Penguin::Penguin() : Animal(SPECIES_PENGUIN) {
    SetModelFileName("<CP>/models/Animal_Penguin.rig", "Animal_Penguin_RigRootBone");
    RegisterAnimations(PENGUIN_ANIMATION_INFOS, ANIM_COUNT);
    SetTextureFilenames(PENGUIN_TEXTURES);
    SetSounds(ESoundEffectPenguinHappy0, ESoundEffectPenguinHappy1, ESoundEffectPenguinHarmed);
}
Penguin::~Penguin() = default;

// Like the orca, the polar bear baby has no texture table, so every variation shows the model's
// own textures.
PolarBearBaby::PolarBearBaby() : Animal(SPECIES_POLAR_BEAR_BABY) {
    SetModelFileName("<CP>/models/Animal_PolarBearBaby.rig", "Animal_PolarBearBaby_RigRootBone");
    RegisterAnimations(POLARBEARBABY_ANIMATION_INFOS, ANIM_COUNT);
    SetSounds(ESoundEffectPolarBearBabyHappy0, ESoundEffectPolarBearBabyHappy1, ESoundEffectPolarBearBabyHarmed);
}
PolarBearBaby::~PolarBearBaby() = default;

// Same steps as the dolphin; the puffin's table covers all three variations.
Puffin::Puffin() : Animal(SPECIES_PUFFIN) {
    SetModelFileName("<CP>/models/Animal_Puffin.rig", "Animal_Puffin_RigRootBone");
    RegisterAnimations(PUFFIN_ANIMATION_INFOS, ANIM_COUNT);
    SetTextureFilenames(PUFFIN_TEXTURES);
    SetSounds(ESoundEffectPuffinHappy0, ESoundEffectPuffinHappy1, ESoundEffectPuffinHarmed);
}
Puffin::~Puffin() = default;

Seagull::Seagull() : Animal(SPECIES_SEAGULL) {
    SetModelFileName("<CP>/models/Animal_Seagull.rig", "Animal_Seagull_RigRootBone");
    RegisterAnimations(SEAGULL_ANIMATION_INFOS, ANIM_COUNT);
    SetTextureFilenames(SEAGULL_TEXTURES);
    SetSounds(ESoundEffectSeagullHappy0, ESoundEffectSeagullHappy1, ESoundEffectSeagullHarmed);
}
Seagull::~Seagull() = default;

Seal::Seal() : Animal(SPECIES_SEAL) {
    SetModelFileName("<CP>/models/Animal_Seal.rig", "Animal_Seal_RigRootBone");
    RegisterAnimations(SEAL_ANIMATION_INFOS, ANIM_COUNT);
    SetTextureFilenames(SEAL_TEXTURES);
    SetSounds(ESoundEffectSealHappy0, ESoundEffectSealHappy1, ESoundEffectSealHarmed);
}
Seal::~Seal() = default;

namespace {

// Each key equals the species' SPECIES_NAMES entry, for example "PolarBearBaby", so
// Animal::GetName(species) gives the name to create it by.
const FactoryRegister<GameElementBase, Dolphin> registerDolphin("Dolphin");
const FactoryRegister<GameElementBase, Orca> registerOrca("Orca");
const FactoryRegister<GameElementBase, Penguin> registerPenguin("Penguin");
const FactoryRegister<GameElementBase, PolarBearBaby> registerPolarBearBaby("PolarBearBaby");
const FactoryRegister<GameElementBase, Puffin> registerPuffin("Puffin");
const FactoryRegister<GameElementBase, Seagull> registerSeagull("Seagull");
const FactoryRegister<GameElementBase, Seal> registerSeal("Seal");

}  // namespace
