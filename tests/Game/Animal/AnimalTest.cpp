/*
 * Checks the animal species classes: that each species name builds its subclass through the
 * generic element factory, the per-species model, animation, texture and sound lookups, the enum
 * name tables and their warnings on a miss, who owns a property group, and how the species flag
 * mask is written and read as settings. Reports() from HostTest returns the logged text. Sound
 * draws are random, so TearDown puts the generator back to seed 1 for whichever test runs next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "Game/Animal/Property/AnimalPropertyGroup.h"
#include "Game/Animal/Species/Animal.h"
#include "Game/Animal/Species/AnimalSpecies.h"
#include "Game/Animal/Species/AnimalSpeciesFlags.h"
#include "HostTest.h"
#include "Library/Base/Factory.h"
#include "Library/Math/Random.h"
#include "SettingsText.h"

namespace {

class AnimalTest : public HostTest {
protected:
    void TearDown() override {
        Random::Seed(1);
        HostTest::TearDown();
    }

    // The caller owns the result; the static_cast relies on the class registered under className
    // deriving from Animal.
    static std::unique_ptr<Animal> Make(const char* className) {
        return std::unique_ptr<Animal>(
            static_cast<Animal*>(GenericFactory<GameElementBase>::Instance().Create(className, false)));
    }
};

// SPECIES_NAMES is indexed by species, so the name at index s must build an animal whose
// GetSpecies() is s. The sound enum holds three entries per species in the same order, so species
// 2 expects DolphinHarmed + 6. A fresh animal has handle and disease -1, texture A and no property
// group.
TEST_F(AnimalTest, EverySpeciesIsMadeByItsClassNameWithItsModelAndSounds) {
    for (int s = 0; s < Animal::SPECIES_COUNT; ++s) {
        const char* name = Animal::SPECIES_NAMES[s];
        std::unique_ptr<Animal> animal = Make(name);
        ASSERT_NE(animal, nullptr) << name;
        EXPECT_EQ(animal->GetSpecies(), s);
        EXPECT_EQ(animal->GetModelFileName(), String("<CP>/models/Animal_") + name + ".rig");
        EXPECT_EQ(animal->GetModelTemplateName(), String("Animal_") + name + "_RigRootBone");
        EXPECT_EQ(animal->GetSfx(Animal::SFX_HARMED), ESoundEffectDolphinHarmed + 3 * s) << name;
        EXPECT_EQ(animal->GetHandle(), -1);
        EXPECT_EQ(animal->GetDisease(), -1);
        EXPECT_EQ(animal->GetTextureVariation(), Animal::TEXTURE_A);
        EXPECT_EQ(animal->GetPropertyGroup(), nullptr);
    }
}

// Paths join the species name to a per-handle stem whose case is kept, so Orca's swimming file
// ends in lowercase "swimming". A handle without a file returns null, and the cub's walking handle
// maps to its StandIdle file.
TEST_F(AnimalTest, AnimationFilesFollowTheStemsWithTheirCase) {
    Seagull seagull;
    EXPECT_STREQ(seagull.GetAnimationFile(Animal::ANIM_TAKING_OFF),
                 "<CP>/animations/Animal_Seagull_Animation_TakingOffGround.rig");
    EXPECT_EQ(seagull.GetAnimationCount(), Animal::ANIM_COUNT);
    Orca orca;
    EXPECT_STREQ(orca.GetAnimationFile(Animal::ANIM_SWIMMING), "<CP>/animations/Animal_Orca_Animation_swimming.rig");
    EXPECT_EQ(orca.GetAnimationFile(Animal::ANIM_WALKING), nullptr);
    // A file that several handles share is registered under each.
    EXPECT_STREQ(orca.GetAnimationFile(Animal::ANIM_EATING), orca.GetAnimationFile(Animal::ANIM_IDLE));
    EXPECT_EQ(orca.GetAnimationCount(), 9);
    PolarBearBaby cub;
    EXPECT_EQ(cub.GetAnimationFile(Animal::ANIM_SWIMMING), nullptr);
    EXPECT_STREQ(cub.GetAnimationFile(Animal::ANIM_WALKING), "<CP>/animations/Animal_PolarBearBaby_Animation_StandIdle.rig");
}

// A null file name leaves the model with the textures it loaded with. Orca has none at all and the
// cub none for B; an invalid variation, or one cast from 3, also gives null instead of an error.
TEST_F(AnimalTest, TheModelKeepsItsOwnTexturesWhereTheSpeciesHasNoFileForTheVariation) {
    struct Case {
        const char* species;
        Animal::TextureVariation texture;
        const char* file;
    };
    const Case cases[] = {
        {"Dolphin", Animal::TEXTURE_A, "<CP>/models_textures/Animal_Dolphin_A.tga"},
        {"Dolphin", Animal::TEXTURE_C, nullptr},
        {"Penguin", Animal::TEXTURE_B, "<CP>/models_textures/Animal_Penguin_B.tga"},
        {"Penguin", Animal::TEXTURE_C, nullptr},
        {"Orca", Animal::TEXTURE_A, nullptr},
        {"PolarBearBaby", Animal::TEXTURE_B, nullptr},
        {"Seal", Animal::TEXTURE_C, "<CP>/models_textures/Animal_Seal_C.tga"},
        // A profile slot may carry any variation.
        {"Seal", Animal::TEXTURE_INVALID, nullptr},
        {"Puffin", static_cast<Animal::TextureVariation>(3), nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Animal> animal = Make(c.species);
        animal->SetTextureVariation(c.texture);
        const char* file = animal->GetTextureFileName();
        if (c.file) {
            EXPECT_STREQ(file, c.file) << c.species << " " << c.texture;
        } else {
            EXPECT_EQ(file, nullptr) << c.species << " " << c.texture;
        }
    }
}

// Two hundred draws make it all but certain that every candidate appears. SFX_HARMED has one
// penguin sound, SFX_HAPPY two, and the combined mask draws from all three. Raw masks show the
// encoding: 2 picks the harmed sound, while 0 and 4 select nothing the penguin has.
TEST_F(AnimalTest, SoundsAreDrawnByTypeAndByMask) {
    Penguin penguin;
    std::set<int> happy;
    std::set<int> any;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(penguin.GetSfx(Animal::SFX_HARMED), ESoundEffectPenguinHarmed);
        happy.insert(penguin.GetSfx(Animal::SFX_HAPPY));
        any.insert(penguin.GetSfx(Animal::SFX_FLAGS_HAPPY_OR_HARMED));
    }
    EXPECT_EQ(happy, (std::set<int>{ESoundEffectPenguinHappy0, ESoundEffectPenguinHappy1}));
    EXPECT_EQ(any, (std::set<int>{ESoundEffectPenguinHappy0, ESoundEffectPenguinHappy1, ESoundEffectPenguinHarmed}));
    EXPECT_EQ(penguin.GetSfx(0ul), ESoundEffectInvalid);
    EXPECT_EQ(penguin.GetSfx(4ul), ESoundEffectInvalid);
    EXPECT_EQ(penguin.GetSfx(2ul), ESoundEffectPenguinHarmed);
}

// GetName is overloaded per enum: null where a value has no name, as for ANIM_TAKING_OFF, and an
// empty string for SPECIES_INVALID. Reverse lookups match whole names with case, so "dolphin"
// misses.
TEST_F(AnimalTest, NamesAreLookedUpExactlyAndAMissOnlyWarns) {
    EXPECT_STREQ(Animal::GetName(Animal::SPECIES_POLAR_BEAR_BABY), "PolarBearBaby");
    EXPECT_STREQ(Animal::GetName(Animal::TEXTURE_C), "C");
    EXPECT_STREQ(Animal::GetName(Animal::ANIM_BLINKING_EYES), "Blinking Eyes");
    EXPECT_STREQ(Animal::GetName(Animal::SFX_HARMED), "Harmed");
    EXPECT_EQ(Animal::GetName(Animal::ANIM_TAKING_OFF), nullptr);
    EXPECT_STREQ(Animal::GetName(Animal::SPECIES_INVALID), "");
    EXPECT_EQ(Animal::GetSpecies("Seagull"), Animal::SPECIES_SEAGULL);
    EXPECT_EQ(Animal::GetTextureVariation("B"), Animal::TEXTURE_B);
    EXPECT_EQ(Animal::GetAnimationHandle("Release"), Animal::ANIM_RELEASE);
    EXPECT_EQ(Reports().find("WARNING"), std::string::npos);

    // A miss returns the INVALID value and logs a line naming the text that failed.
    EXPECT_EQ(Animal::GetSpecies("dolphin"), Animal::SPECIES_INVALID);
    EXPECT_NE(Reports().find("No matching species found for dolphin"), std::string::npos);
    EXPECT_EQ(Animal::GetAnimationHandle("Taking Off"), Animal::ANIM_INVALID);
    EXPECT_NE(Reports().find("No matching animation handle found for Taking Off"), std::string::npos);
    EXPECT_EQ(Animal::GetTextureVariation("D"), Animal::TEXTURE_INVALID);
    EXPECT_NE(Reports().find("No matching texture variation found for D"), std::string::npos);
    EXPECT_TRUE(Animal::IsSwimmingOnlySpecies(Animal::SPECIES_ORCA));
    EXPECT_FALSE(Animal::IsSwimmingOnlySpecies(Animal::SPECIES_SEAL));
}

// Update advances an owned group, taking releaseValue from 50 to 10 in 0.1 s. A linked group is
// neither advanced nor deleted; linked outlives the dolphin's scope, so the last check also shows
// the destructor left it alone.
TEST_F(AnimalTest, AnOwnedGroupIsUpdatedAndDeletedALinkedOneIsNeither) {
    AnimalPropertyGroup linked;
    linked.releaseValue = 50.0f;
    {
        Dolphin dolphin;
        AnimalPropertyGroup* own = dolphin.CreatePropertyGroup();
        EXPECT_TRUE(dolphin.OwnsPropertyGroup());
        own->releaseValue = 50.0f;
        dolphin.Update(0.1f);
        EXPECT_EQ(own->releaseValue, 10.0f);
        dolphin.SetPropertyGroup(&linked);
        EXPECT_FALSE(dolphin.OwnsPropertyGroup());
        EXPECT_EQ(dolphin.GetPropertyGroup(), &linked);
        dolphin.Update(0.1f);
    }
    EXPECT_EQ(linked.releaseValue, 50.0f);
}

// Keys are written in enum order and each species has bit 1 << species, so Seal, the seventh key,
// is 64.
TEST_F(AnimalTest, SpeciesFlagsHoldExactlyTheSpeciesReadTrue) {
    AnimalSpeciesFlags flags(AnimalSpeciesFlags::ALL);
    const std::string text = WriteSettings(flags, "Flags");
    EXPECT_EQ(KeysOf(text), "Dolphin\nOrca\nPenguin\nPolarBearBaby\nPuffin\nSeagull\nSeal\n");
    std::string onlySeal = WriteSettings(*std::make_unique<AnimalSpeciesFlags>(), "Flags");
    const size_t seal = onlySeal.find("\"Seal\" 0");
    ASSERT_NE(seal, std::string::npos) << onlySeal;
    // Eight characters cover the quoted key, the space and the digit. Every other key still reads
    // 0, so reading clears their bits from the ALL mask.
    onlySeal.replace(seal, 8, "\"Seal\" 1");
    ASSERT_TRUE(ReadSettings(flags, onlySeal, "Flags")) << onlySeal;
    EXPECT_EQ(flags.flags, 64);
    EXPECT_TRUE(flags.IsSet(Animal::SPECIES_SEAL));
    EXPECT_FALSE(flags.IsSet(Animal::SPECIES_INVALID));
    // A key missing from the file keeps the bit the mask had.
    AnimalSpeciesFlags kept(5);
    // 5 holds Dolphin (1) and Penguin (4); the file sets only Orca (2), giving 1 + 2 + 4 = 7.
    ReadSettings(kept, "[AnimalSpeciesFlags] \"Flags\"\n{\n    \"Orca\" 1\n}\n", "Flags");
    EXPECT_EQ(kept.flags, 7);
    EXPECT_EQ(AnimalSpeciesFlags().flags, 0);
    EXPECT_EQ(AnimalSpeciesFlags::NONE.flags, 0);
}

}  // namespace
