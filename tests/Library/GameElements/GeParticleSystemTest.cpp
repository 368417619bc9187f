/*
 * Tests the particle-system game element. Settings text read through ReadSettings configures the
 * element and its own ParticleSystem, and Frame drives one half-second Update followed by one
 * Render, whose draw calls the host GX layer records. The tests cover the quality gate, the
 * status-flag gate on drawing, clones that follow their source's later settings until removed from
 * its clone list, clone text longer than the clone buffer, and creation by class name. SetUp
 * starts the graphics manager, clears the recorded draws and reads Reports once, discarding the
 * result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Console/Host/GXHost.h"
#include "HostTest.h"
#include "Library/Base/Factory.h"
#include "Library/GameElements/GeParticleSystem.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/RenderState.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Math/MathUtil.h"
#include "Library/ParticleSystem/ParticleSystem.h"
#include "SettingsText.h"

namespace {

// An element whose system emits 10 particles a second that live 10 s.
const char* const EMITTING =
    "[GeParticleSystem] \"fx\"\n{\n[GameElement] \"fx\"\n{\n}\n\"quality\" 1\n"
    "[ParticleSystem] \"particle system\"\n{\n\"Generate Particles\" 1\n\"maxParticles\" 50\n\"emitter\" 10\n"
    "[Emitter] \"lifeTime\"\n{\n\"Type\" 0\n[Constant Emitter] \"\"\n{\n\"Value\" 10\n}\n}\n}\n}\n";

class GeParticleSystemTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Init is asserted so that a failed graphics start stops the test before any draw is
        // counted.
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        HostGXClearDraws();
        Reports();
    }

    // Writes the global quality that the element compares with its own qualitySetting; the value
    // stays in force for every later Frame until changed again.
    static void SetQuality(Quality quality) { CommonSettings::Instance()->quality = quality; }
    // One frame of the scene's element container: update, then draw.
    static void Frame(GeParticleSystem& element) {
        // Half a second at 10 particles a second gives the 5 particles the tests expect after one
        // frame.
        element.Update(0.5f);
        element.Render();
    }
};

TEST_F(GeParticleSystemTest, RunsOnlyFromItsQualityUp) {
    GeParticleSystem element;
    ReadSettings(element, EMITTING, "fx");
    // The value comes from the "quality" 1 key in EMITTING.
    EXPECT_EQ(element.qualitySetting, 1);
    // Below the element's setting, neither the update nor the render runs, so there are no
    // particles and no recorded draw.
    SetQuality(QUALITY_LOW);
    Frame(element);
    EXPECT_EQ(element.GetParticleSystem()->GetParticleCount(), 0);
    EXPECT_TRUE(HostGXGetDraws().empty());
    // At medium quality the element runs: one half-second update emits 5 particles and the render
    // records exactly one draw.
    SetQuality(QUALITY_MEDIUM);
    Frame(element);
    EXPECT_EQ(element.GetParticleSystem()->GetParticleCount(), 5);
    EXPECT_EQ(HostGXGetDraws().size(), 1u);
}

TEST_F(GeParticleSystemTest, StatusBitOneDecidesTheDrawingOnly) {
    GeParticleSystem element;
    ReadSettings(element, EMITTING, "fx");
    // The EMITTING settings leave the element marked as transparent.
    EXPECT_TRUE(element.hasTransparency);
    // Setting status bit one suppresses the draw but not the update, so particles still
    // accumulate.
    element.statusFlags = 1;
    Frame(element);
    EXPECT_EQ(element.GetParticleSystem()->GetParticleCount(), 5);
    EXPECT_TRUE(HostGXGetDraws().empty());
    // Reset leaves the flags alone.
    element.Reset();
    EXPECT_EQ(element.statusFlags, 1);
}

TEST_F(GeParticleSystemTest, ClonesFollowTheirSourceUntilRemoved) {
    GeParticleSystem source;
    ReadSettings(source, EMITTING, "fx");
    // Running a frame first gives the source live particles, so the clone check below shows they
    // are not carried over.
    Frame(source);
    // Both clones are entered in source.clones, which is why exactly one entry remains after the
    // removals below.
    std::unique_ptr<GeParticleSystem> kept(source.Clone());
    std::unique_ptr<GeParticleSystem> removed(source.Clone());
    EXPECT_EQ(kept->qualitySetting, 1);
    EXPECT_EQ(kept->GetParticleSystem()->maxParticles, 50);
    EXPECT_TRUE(kept->GetParticleSystem()->IsInitialized());
    // Live particles are not copied.
    EXPECT_EQ(kept->GetParticleSystem()->GetParticleCount(), 0);
    // Removing the same clone twice still leaves one entry, so removing a clone that is no longer
    // listed changes nothing.
    source.RemoveFromList(removed.get());
    source.RemoveFromList(removed.get());
    ASSERT_EQ(source.clones.size(), 1u);

    std::string changed = EMITTING;
    // 11 and 17 are the lengths of the replaced key-and-value texts, so each replace swaps only
    // the number.
    changed.replace(changed.find("\"quality\" 1"), 11, "\"quality\" 2");
    changed.replace(changed.find("\"maxParticles\" 50"), 17, "\"maxParticles\" 70");
    // Re-reading the source passes the new settings to each clone still in its list: kept follows
    // to quality 2 and 70 particles, while removed keeps the old values.
    ReadSettings(source, changed, "fx");
    EXPECT_EQ(kept->qualitySetting, 2);
    EXPECT_EQ(kept->GetParticleSystem()->maxParticles, 70);
    EXPECT_EQ(removed->qualitySetting, 1);
    EXPECT_EQ(removed->GetParticleSystem()->maxParticles, 50);
}

TEST_F(GeParticleSystemTest, AClonesTextIsNeverCut) {
    GeParticleSystem source;
    ParticleSystem& system = *source.GetParticleSystem();
    // Numbers as long as they print, and the longest texture name a line holds.
    const float huge = -Math::FLOAT_MAX;
    system.textureFilename = std::string(440, 'p').c_str();
    system.gravity = Vector3(huge, huge, huge);
    system.positionEmitter.Set(VectorEmitterFactory::CreateBoxEmitter(Vector3(huge, huge, huge), Vector3(huge, huge, huge)));
    system.velocityEmitter.Set(VectorEmitterFactory::CreateBoxEmitter(Vector3(huge, huge, huge), Vector3(huge, huge, huge)));
    for (GenericFloatEmitter* emitter : {&system.angleEmitter, &system.deltaAngleEmitter, &system.sizeEmitter,
                                         &system.deltaSizeEmitter, &system.lifeTimeEmitter}) {
        emitter->Set(FloatEmitterFactory::CreateLinearEmitter(huge, huge));
    }
    system.fadeInTimeFactor = huge;
    system.fadeOutTimeFactor = huge;
    system.useOwnRotation = true;
    system.particleOrientation = Matrix3(huge, huge, huge, huge, huge, huge, huge, huge, huge);
    system.doInverseRender = true;
    system.showDebugPosition = true;
    system.blendDest = RenderState::BLEND_ONE;
    source.sortingOffset = 12.5f;
    // Precondition: the text written from the source is longer than CLONE_BUFFER_SIZE, so a clone
    // built within that size would lose its tail.
    ASSERT_GT(WriteSettings(source, "blah").size(), GeParticleSystem::CLONE_BUFFER_SIZE);

    // The fields near the end of the text are checked one by one, and then the whole written text
    // is compared, so any lost field shows as a mismatch.
    std::unique_ptr<GeParticleSystem> clone(source.Clone());
    const ParticleSystem& copy = *clone->GetParticleSystem();
    EXPECT_EQ(clone->sortingOffset, 12.5f);
    EXPECT_EQ(copy.blendDest, RenderState::BLEND_ONE);
    EXPECT_TRUE(copy.useOwnRotation);
    EXPECT_EQ(copy.particleOrientation.entry[8], huge);
    EXPECT_TRUE(copy.doInverseRender);
    EXPECT_TRUE(copy.showDebugPosition);
    EXPECT_EQ(std::string(copy.textureFilename), std::string(system.textureFilename));
    EXPECT_EQ(WriteSettings(*clone, "blah"), WriteSettings(source, "blah"));
}

TEST_F(GeParticleSystemTest, TheMatrixIsTheSystemsAndTheClassIsMadeByName) {
    // The factory creates the element from its registered class name and returns a GameElementBase
    // that must downcast to GeParticleSystem.
    std::unique_ptr<GameElementBase> made(
        GenericFactory<GameElementBase>::Instance().Create(String("GeParticleSystem"), false));
    GeParticleSystem* element = dynamic_cast<GeParticleSystem*>(made.get());
    ASSERT_NE(element, nullptr);
    Matrix4 placement;
    placement.SetTranslation(1, 2, 3);
    // SetMatrix passes the placement to the particle system and also keeps it on the element, so
    // both report the translation.
    element->SetMatrix(placement);
    EXPECT_EQ(element->GetParticleSystem()->GetMatrix().GetTranslation().z, 3.0f);
    EXPECT_EQ(element->GetMatrix().GetTranslation().y, 2.0f);
}

}  // namespace
