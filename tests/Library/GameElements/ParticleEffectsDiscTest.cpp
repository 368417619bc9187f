/*
 * Loads the sample disc's particle-effect settings through a cast, the way a scene reads them, and
 * checks that both effects come out configured and produce particles. SetUp copies the settings
 * and texture folders onto the test disc, maps the <CP> and <TP> shortcuts, and starts the
 * graphics and sprite managers before any texture is loaded. The cast creates "Campfire Sparks"
 * itself from the file, while "Progress Sparkles" is a member added beforehand, so LoadSettings
 * fills an existing object.
 */
#include <gtest/gtest.h>

#include <string>

#include "DiscTest.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/GameElements/GeParticleSystem.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/SpriteParticleSystem.h"
#include "Library/Graphics/Texture.h"
#include "Library/ParticleSystem/ParticleSystem.h"
#include "SampleDiscFiles.h"

namespace {

// The sample disc's particle effects, read through a cast as a scene reads them.
class ParticleEffectsDiscTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        ASSERT_GT(CopySampleDiscFolder(disc, "common/settings"), 0);
        // Exactly one particle texture must be copied from the sample folder.
        ASSERT_EQ(CopySampleDiscFolder(disc, "common/particle_textures"), 1);
        ASSERT_GT(CopySampleDiscFolder(disc, "common/misc_textures"), 0);
        Files()->SetShortcut("<CP>", "common");
        Files()->SetShortcut("<TP>", "Textures");
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        ASSERT_TRUE(SpriteManager::Instance()->Init());
        Reports();
    }
};

TEST_F(ParticleEffectsDiscTest, BothEffectsReadCleanlyAndRun) {
    CastManager* casts = CastManager::Instance();
    Cast* cast = casts->CreateCast("effects", "<CP>/settings/ParticleEffects.txt", Cast::GROUP_GAMESTATE, false);
    ProgressParticleEffect progress;
    progress.SetName("Progress Sparkles");
    cast->AddMember(&progress, "Progress Sparkles", false);
    // The pre-made member is added before LoadSettings, so its section is read into that object:
    // it ends up with 48 particles and a 32-wide texture.
    casts->LoadSettings(cast, nullptr);
    CastMember* made = cast->FindMember("Campfire Sparks");
    ASSERT_NE(made, nullptr);
    // The cast holds the created object as the member's object; the downcast confirms the class
    // named in the file.
    GeParticleSystem* campfire = dynamic_cast<GeParticleSystem*>(made->object);
    ASSERT_NE(campfire, nullptr);
    ParticleSystem& sparks = *campfire->GetParticleSystem();
    EXPECT_EQ(campfire->qualitySetting, 1);
    EXPECT_EQ(sparks.maxParticles, 64);
    ASSERT_NE(sparks.GetTexture(), nullptr);
    EXPECT_EQ(sparks.GetTexture()->GetWidth(), 32);
    EXPECT_EQ(progress.particleSystem->maxParticles, 48);
    EXPECT_TRUE(progress.IsIdle());
    EXPECT_EQ(progress.particleSystem->particleSprite->GetTexture()->GetWidth(), 32);
    // Nothing was missing or refused.
    const std::string reports = Reports();
    // Any report containing "***" fails the test, and the full report text is printed with the
    // failure.
    EXPECT_EQ(reports.find("***"), std::string::npos) << reports;

    // The progress effect stays idle after loading until Start is called with a screen position.
    progress.Start(Vector2(700, 40));
    // Twenty updates of 0.1 s give both effects two seconds of emission.
    for (int frame = 0; frame < 20; ++frame) {
        campfire->Update(0.1f);
        progress.Update(0.1f);
    }
    EXPECT_GT(sparks.GetParticleCount(), 10);
    EXPECT_TRUE(progress.AreAnyParticlesVisible());
    casts->DestroyCast(cast);
}

}  // namespace
