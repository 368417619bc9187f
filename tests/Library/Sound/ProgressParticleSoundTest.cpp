/*
 * Checks that starting a progress particle effect plays its start sound. The test writes an
 * archive with that wave in a group "Progress", starts sound on it and loads the group. It then
 * starts the effect at one point and runs one frame, after which exactly one started label is
 * expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/SpriteParticleSystem.h"
#include "SoundEventTest.h"

namespace {

class ProgressParticleSoundTest : public SoundEventTest {};

TEST_F(ProgressParticleSoundTest, StartPlaysTheMailSound) {
    ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
    SoundArchiveWriter archive = StandardArchive();
    archive.AddWave(ProgressParticleEffect::START_SOUND, 600).AddGroup("Progress", {ProgressParticleEffect::START_SOUND});
    StartSound(archive);
    LoadGroup("Progress", Lines({ProgressParticleEffect::START_SOUND}));
    ProgressParticleEffect effect;
    effect.Start(Vector2(10, 10));
    Frame();
    EXPECT_EQ(Started(), std::vector<std::string>{"WSD_QRB_MAIL"});
}

}  // namespace
