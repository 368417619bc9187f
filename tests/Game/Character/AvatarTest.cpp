/*
 * Tests Avatar, a walking character, on the sample disc's main area. It covers speed ramps, the
 * walk, jog and idle animation blend, orientation, walking to a point, stick-driven frames kept on
 * the ground, swept collisions with the level, the frustum test and the avatar's settings. The
 * fixture places the profile's avatar at (-5, 0, -5) and starts walking. Frame follows an outdoor
 * scene's order: running and speed, snapping to the ground, Update, then HandleCollisions.
 * HandleCollisions sweeps from where the last Update left the avatar to where it now stands.
 */
#include "Game/Character/Avatar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/GameModelTest.h"
#include "Library/Graphics/Rig/AnimationTracker.h"
#include "Library/Math/Capsule.h"
#include "Library/Terrain/TerrainSector.h"
#include "SettingsText.h"

namespace {

// One frame at 30 frames per second.
constexpr float FRAME = 1.0f / 30.0f;
constexpr float HALF_PI = 1.5707964f;

// The profile's avatar (female) over the sample disc's main area, placed
// and started as an outdoor scene does.
class AvatarTest : public GameModelTest {
protected:
    void SetUp() override {
        GameModelTest::SetUp();
        LoadMainArea();
        avatar.reset(Models()->CreateAvatar());
        ASSERT_NE(avatar, nullptr);
        Place(Vector3(-5.0f, 0.0f, -5.0f));
        avatar->GetModel()->EnableVda(true);
        avatar->StartWalking();
    }
    void TearDown() override {
        avatar.reset();
        GameModelTest::TearDown();
    }

    void Place(const Vector3& position) {
        avatar->SetMatrix(Matrix4::CreateTranslation(position));
        avatar->Update(0.0f);  // the start of the next sweep
    }
    Vector3 Position() const { return avatar->GetMatrix().GetTranslation(); }
    AnimationTracker* Tracker(const char* name) const { return avatar->GetModel()->GetAnimationTracker(name); }

    // One frame of an outdoor scene: speed, ground height, update, collisions.
    void Frame(bool pushed, bool run) {
        // Running is asked for only when the button is held, the stick is pushed and CanRun allows
        // it.
        avatar->SetRunning(FRAME, run && pushed && avatar->CanRun());
        if (pushed) {
            avatar->SpeedUp(FRAME);
        } else {
            avatar->SlowDown(FRAME);
        }
        float height = 0.0f;
        Vector3 p = Position();
        // Where the terrain reports no ground, the height is left as it was.
        if (TerrainManager::Instance()->GetGroundDataAt(p.x, p.z, height, nullptr, nullptr)) {
            Matrix4 m = avatar->GetMatrix();
            m.SetTranslation(p.x, height, p.z);
            avatar->SetMatrix(m);
        }
        avatar->Update(FRAME);
        // 0.5 is the avatar radius that the collision tests subtract from obstacles.
        avatar->HandleCollisions(FRAME, 0.5f);
    }

    std::unique_ptr<Avatar> avatar;
};

// At animation speed 1.5, SpeedUp adds 1.5 × dt and clamps at 1: a third of a second adds 0.5, the
// next reaches 1, a further second stays at 1. SlowDown subtracts at the same rate.
TEST_F(AvatarTest, SpeedingUpFollowsTheAnimationSpeed) {
    ASSERT_FLOAT_EQ(avatar->GetAnimationSpeed(), 1.5f);
    avatar->SpeedUp(1.0f / 3.0f);
    EXPECT_NEAR(avatar->GetSpeed(), 0.5f, 1e-6f);
    avatar->SpeedUp(1.0f / 3.0f);
    EXPECT_FLOAT_EQ(avatar->GetSpeed(), 1.0f);
    avatar->SpeedUp(1.0f);
    EXPECT_FLOAT_EQ(avatar->GetSpeed(), 1.0f);
    avatar->UpdateWalking(0.0f);
    EXPECT_FLOAT_EQ(Tracker(FEMALE_WALK)->GetWeight(), 1.0f);
    EXPECT_FLOAT_EQ(Tracker(FEMALE_IDLE)->GetWeight(), 0.0f);
    avatar->SlowDown(1.0f / 3.0f);
    EXPECT_NEAR(avatar->GetSpeed(), 0.5f, 1e-6f);
}

// The run blend moves 4.5 per second: 0.1 s gives 0.45 and 1/9 s gives 0.5. At speed 0.15 the
// blend rises but running does not start. At full speed it does: the walk/idle pair becomes
// jog/walk, jog starts at weight 0 and the idle tracker stops.
TEST_F(AvatarTest, RunningStartsOnlyAtFullWalkingSpeed) {
    avatar->SpeedUp(0.1f);
    avatar->SetRunning(0.1f, true);
    EXPECT_FALSE(avatar->IsRunning());
    EXPECT_NEAR(avatar->GetRunAnimationBlend(), 0.45f, 1e-6f);

    avatar->SpeedUp(1.0f);
    avatar->SetRunning(0.0f, true);
    ASSERT_TRUE(avatar->IsRunning());
    EXPECT_EQ(avatar->GetWalkAnim(), Tracker(FEMALE_JOG));
    EXPECT_EQ(avatar->GetIdleAnim(), Tracker(FEMALE_WALK));
    EXPECT_FLOAT_EQ(Tracker(FEMALE_JOG)->GetWeight(), 0.0f);
    EXPECT_FLOAT_EQ(Tracker(FEMALE_WALK)->GetWeight(), 1.0f);
    EXPECT_FALSE(Tracker(FEMALE_IDLE)->IsActive());
    avatar->SetRunning(1.0f / 9.0f, true);
    avatar->UpdateWalking(0.0f);
    EXPECT_NEAR(Tracker(FEMALE_JOG)->GetWeight(), 0.5f, 1e-5f);
    avatar->SetRunning(1.0f / 9.0f, true);
    avatar->UpdateWalking(0.0f);
    EXPECT_FLOAT_EQ(Tracker(FEMALE_JOG)->GetWeight(), 1.0f);
    EXPECT_FLOAT_EQ(Tracker(FEMALE_WALK)->GetWeight(), 0.0f);
}

// SlowDown is ignored while running. Releasing the button lowers the blend at the same rate, 1 to
// 0.5 after 1/9 s; only at 0 does the avatar return to walk/idle, with jog stopped and walk at
// full weight.
TEST_F(AvatarTest, ReleasingTheRunButtonFallsBackWhenTheJogWeightReachesZero) {
    avatar->SpeedUp(1.0f);
    avatar->SetRunning(0.0f, true);
    avatar->SetRunning(1.0f, true);
    ASSERT_FLOAT_EQ(avatar->GetRunAnimationBlend(), 1.0f);
    avatar->SlowDown(1.0f);  // nothing while running
    EXPECT_FLOAT_EQ(avatar->GetSpeed(), 1.0f);
    avatar->SetRunning(1.0f / 9.0f, false);
    EXPECT_TRUE(avatar->IsRunning());
    EXPECT_NEAR(avatar->GetRunAnimationBlend(), 0.5f, 1e-5f);
    avatar->SetRunning(1.0f / 9.0f, false);
    ASSERT_FALSE(avatar->IsRunning());
    EXPECT_EQ(avatar->GetWalkAnim(), Tracker(FEMALE_WALK));
    EXPECT_EQ(avatar->GetIdleAnim(), Tracker(FEMALE_IDLE));
    EXPECT_FALSE(Tracker(FEMALE_JOG)->IsActive());
    EXPECT_FLOAT_EQ(Tracker(FEMALE_WALK)->GetWeight(), 1.0f);
    EXPECT_FLOAT_EQ(Tracker(FEMALE_IDLE)->GetWeight(), 0.0f);
}

// StopImmediately drops running and speed at once and gives the idle tracker full weight.
TEST_F(AvatarTest, StoppingImmediatelyStandsInTheWalkingPair) {
    avatar->SpeedUp(1.0f);
    avatar->SetRunning(0.0f, true);
    avatar->StopImmediately();
    EXPECT_FALSE(avatar->IsRunning());
    EXPECT_FLOAT_EQ(avatar->GetSpeed(), 0.0f);
    EXPECT_EQ(avatar->GetWalkAnim(), Tracker(FEMALE_WALK));
    EXPECT_FLOAT_EQ(Tracker(FEMALE_IDLE)->GetWeight(), 1.0f);
}

// Orientation 0 looks along +z and π/2 along +x. A point 3 units along -z lies behind, so facing
// it gives ±π.
TEST_F(AvatarTest, OrientationSetsTheLookingDirectionAndFacesPoints) {
    avatar->SetOrientation(HALF_PI);
    EXPECT_NEAR(avatar->GetLookingDirection().x, 1.0f, 1e-6f);
    EXPECT_NEAR(avatar->GetLookingDirection().z, 0.0f, 1e-6f);
    EXPECT_EQ(avatar->GetMatrix().GetRotation(), Matrix3::CreateRotationY(HALF_PI));
    avatar->FacePosition(Position() + Vector3(0.0f, 0.0f, -3.0f), 1.0f);
    EXPECT_NEAR(std::fabs(avatar->GetOrientation()), 2.0f * HALF_PI, 1e-5f);
}

// GetPush sums each contact's normal times its distance and drops y without renormalising: (0.6,
// 0.8, 0) × 0.1 pushes 0.06, not 0.1. Two equal contacts push 2 × 0.1.
TEST(AvatarPush, TheVerticalPartOfAWallNormalIsDropped) {
    CollisionPrimitive::IntersectionInfo wall;
    wall.normal = Vector3(0.6f, 0.8f, 0.0f);
    wall.distance = 0.1f;
    const Vector3 push = Avatar::GetPush({wall});
    EXPECT_NEAR(push.x, 0.06f, 1e-7f);
    EXPECT_EQ(push.y, 0.0f);
    EXPECT_EQ(push.z, 0.0f);
    wall.normal = Vector3(0.0f, 0.0f, -1.0f);
    EXPECT_NEAR(Avatar::GetPush({wall, wall}).z, -0.2f, 1e-7f);
}

TEST_F(AvatarTest, WalkingToAPointEndsExactlyOnIt) {
    const Vector3 destination = Position() + Vector3(1.2f, 0.0f, 1.6f);  // 2 units away
    avatar->WalkTo(destination, 1.5f);
    ASSERT_TRUE(avatar->IsWalking());
    int frames = 0;
    // WalkTo leaves the avatar exactly on the destination and at rest; the 300-frame cap only ends
    // a walk that never arrives.
    for (; frames < 300 && avatar->IsWalking(); ++frames) {
        avatar->Update(FRAME);
    }
    EXPECT_FALSE(avatar->IsWalking());
    EXPECT_EQ(Position(), destination);
    EXPECT_FLOAT_EQ(avatar->GetSpeed(), 0.0f);
    // The walk accelerates over 2/3 s and covers 2.1 units a second at full speed.
    EXPECT_GT(frames, 30);
    EXPECT_LT(frames, 60);
}

// Thirty pushed frames at orientation 0 move along +z with x unchanged and y within 0.1 of the
// ground. Sixty released frames then end the jog and bring speed to 0.
TEST_F(AvatarTest, TheStickWalksTheAvatarOverTheGround) {
    avatar->SetOrientation(0.0f);
    const Vector3 start = Position();
    for (int frame = 0; frame < 30; ++frame) {
        Frame(true, false);
    }
    const Vector3 walked = Position();
    EXPECT_GT(walked.z - start.z, 0.5f);
    EXPECT_NEAR(walked.x, start.x, 1e-3f);
    float height = 0.0f;
    ASSERT_NE(TerrainManager::Instance()->GetGroundDataAt(walked.x, walked.z, height, nullptr, nullptr), nullptr);
    EXPECT_NEAR(walked.y, height, 0.1f);
    // Jogging covers more ground than walking did.
    for (int frame = 0; frame < 30; ++frame) {
        Frame(true, true);
    }
    EXPECT_TRUE(avatar->IsRunning());
    EXPECT_GT(Position().z - walked.z, walked.z - start.z);
    for (int frame = 0; frame < 60; ++frame) {
        Frame(false, false);
    }
    EXPECT_FALSE(avatar->IsRunning());
    EXPECT_FLOAT_EQ(avatar->GetSpeed(), 0.0f);
}

TEST_F(AvatarTest, TheSweepStopsAtTheFirstStepThatMeetsAnObstacle) {
    // The gate's tree at (5, 0, 5): a cylinder of radius 0.6. A frame's move
    // of 4 units through it ends clear of it, so only the sweep (int(4 / 0.45)
    // + 1 = 9 steps) meets it.
    Place(Vector3(3.0f, 0.0f, 5.0f));
    avatar->SetMatrix(Matrix4::CreateTranslation(7.0f, 0.0f, 5.0f));
    avatar->HandleCollisions(FRAME, 0.5f);
    // The tree's centre less both radii: 5 - 0.6 - 0.5 = 3.9.
    EXPECT_NEAR(Position().x, 5.0f - 0.6f - 0.5f, 0.05f);
    EXPECT_NEAR(Position().z, 5.0f, 1e-4f);

    // A sweep that meets nothing leaves the move as it is.
    Place(Vector3(-5.0f, 0.0f, -1.0f));
    avatar->SetMatrix(Matrix4::CreateTranslation(-4.0f, 0.0f, -1.0f));
    avatar->HandleCollisions(FRAME, 0.5f);
    EXPECT_EQ(Position(), Vector3(-4.0f, 0.0f, -1.0f));
}

TEST_F(AvatarTest, AMoveThroughTheLawnsWallEndsARadiusInsideIt) {
    // The lawn's area walls the square from -8 to 8 in from its inside. A
    // slanted move through the wall at z = -8 stops at the sweep step that
    // meets the wall and is pushed back a radius inside it, having gone part
    // of its way along the wall.
    Place(Vector3(-4.0f, 0.0f, -7.0f));
    avatar->SetMatrix(Matrix4::CreateTranslation(-3.0f, 0.0f, -9.0f));
    avatar->HandleCollisions(FRAME, 0.5f);
    // -8 + 0.5 = -7.5, with x between start and target as only part of the move was made.
    EXPECT_NEAR(Position().z, -8.0f + 0.5f, 0.05f);
    EXPECT_GT(Position().x, -4.0f);
    EXPECT_LT(Position().x, -3.0f);
}

// The correction points along -x, away from the tree at x = 5, with no vertical part; it is reset
// to zero when nothing is hit.
TEST_F(AvatarTest, ACapsuleIsPushedOutOfTheTreeInTheGroundPlane) {
    Vector3 correction;
    const Capsule capsule(Vector2(4.0f, 5.0f), Vector2(0.0f, 1.0f), 0.5f, 0.5f);
    ASSERT_TRUE(avatar->CollidesWithLevel(capsule, correction));
    EXPECT_LT(correction.x, 0.0f);
    EXPECT_EQ(correction.y, 0.0f);
    EXPECT_FALSE(avatar->CollidesWithLevel(Capsule(Vector2(-8.0f, -8.0f), Vector2(0.0f, 1.0f), 0.5f, 0.5f), correction));
    EXPECT_EQ(correction, Vector3::ZERO);
}

// IsInFrustum reflects the camera at the last UpdateFrustum: aiming from behind at the avatar puts
// it inside, aiming away along -z does not.
TEST_F(AvatarTest, TheFrustumTestFollowsTheCamera) {
    LookAt(Position() + Vector3(0.0f, 2.0f, -6.0f), Position());
    avatar->UpdateFrustum();
    EXPECT_TRUE(avatar->IsInFrustum());
    LookAt(Position() + Vector3(0.0f, 2.0f, -6.0f), Position() + Vector3(0.0f, 2.0f, -12.0f));
    avatar->UpdateFrustum();
    EXPECT_FALSE(avatar->IsInFrustum());
}

// The setting follows the nested GameElement section and is written back in the same form.
TEST_F(AvatarTest, TheAnimationSpeedIsASetting) {
    ASSERT_TRUE(ReadSettings(*avatar, "[Avatar] \"Avatar\"\n{\n[GameElement] \"Avatar\"\n{\n}\n\"Animation speed\" 2\n}\n",
                             "Avatar"));
    EXPECT_FLOAT_EQ(avatar->GetAnimationSpeed(), 2.0f);
    EXPECT_NE(WriteSettings(*avatar, "Avatar").find("\"Animation speed\" 2"), std::string::npos);
}

// With no animation files, starting to walk reports the missing locomotion, and speeding up,
// running and WalkTo then leave the avatar at the origin.
TEST_F(GameModelTest, AnAvatarWithoutItsLocomotionStandsStill) {
    // The model without any of its animation files.
    Reports();
    Avatar avatar(Models()->CreateRigModel(FEMALE_MODEL, FEMALE_FILE, false));
    avatar.GetModel()->EnableVda(true);
    avatar.StartWalking();
    EXPECT_NE(Reports().find("a locomotion animation is missing"), std::string::npos);
    for (int frame = 0; frame < 10; ++frame) {
        avatar.SpeedUp(FRAME);
        avatar.SetRunning(FRAME, true);
        avatar.Update(FRAME);
    }
    avatar.StopImmediately();
    avatar.WalkTo(Vector3(0.0f, 0.0f, 2.0f), 1.5f);
    avatar.Update(FRAME);
    EXPECT_EQ(avatar.GetMatrix().GetTranslation(), Vector3::ZERO);
}

}  // namespace
