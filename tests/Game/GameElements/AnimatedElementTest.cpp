/*
 * Tests an animated element on the female character model, then name handling at registration,
 * scaling kept in settings, and bone picking. The covered playback cases are cross-fades between
 * handles, refused starts, a random choice among files under one handle, one-shot and queued
 * playback, and reset. The fixture registers five files under four handles, activates those four,
 * loads the animations and then the model. Weights, clocks and loop counts are then read back
 * through the model's animation trackers, looked up by animation name. Tests outside the fixture
 * build standalone elements, and these never load a model.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "Game/GameElements/AnimatedElement.h"
#include "Game/GameElements/AnimatedElementBonePicker.h"
#include "Game/GameModelTest.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Rig/AnimationTracker.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Graphics/Rig/RigModel.h"
#include "Library/Math/Quaternion.h"
#include "Library/Math/Random.h"
#include "SettingsText.h"

namespace {

// Handles are plain ints. EITHER carries two files, and UNLOADED is registered in only one test
// and never activated.
enum { IDLE = 1, WALK = 2, JOG = 3, EITHER = 4, UNLOADED = 5 };

// The female figure as an animated element with its idle, walk and jog.
class AnimatedElementTest : public GameModelTest {
protected:
    void SetUp() override {
        GameModelTest::SetUp();
        element.SetModelFileName(FEMALE_FILE, FEMALE_MODEL);
        // EITHER is listed twice, once with the idle file and once with the jog file, so that
        // starting it must pick one of the two.
        const AnimatedElement::AnimationInfo table[] = {
            {IDLE, "<CP>/animations/MainCharacter_Female_Animation_Idle.rig"},
            {WALK, "<CP>/animations/MainCharacter_Female_Animation_Walk_Loop.rig"},
            {JOG, "<CP>/animations/MainCharacter_Female_Animation_Jog_Loop.rig"},
            {EITHER, "<CP>/animations/MainCharacter_Female_Animation_Idle.rig"},
            {EITHER, "<CP>/animations/MainCharacter_Female_Animation_Jog_Loop.rig"},
        };
        // The second argument is the table's entry count.
        element.RegisterAnimations(table, 5);
        // Activation comes before LoadAnimations here. A handle that is registered later and never
        // activated is refused by StartAnimation.
        for (int handle : {IDLE, WALK, JOG, EITHER}) {
            element.ActivateAnimation(handle);
        }
        element.LoadAnimations();
        element.LoadModel();
        ASSERT_NE(element.GetModel(), nullptr);
    }
    void TearDown() override {
        elementOwner.reset();  // its model goes before the model scene
        GameModelTest::TearDown();
    }

    // Needs the model loaded by SetUp, since the tracker is looked up through GetModel.
    AnimationTracker* Tracker(const char* name) const { return element.GetModel()->GetAnimationTracker(name); }
    float Weight(const char* name) const { return Tracker(name)->GetWeight(); }

    // The element lives behind a pointer so that TearDown can destroy it early, while the tests
    // keep a fixed reference. elementOwner must stay declared before element, because the
    // reference is initialised from it in declaration order.
    std::unique_ptr<AnimatedElement> elementOwner = std::make_unique<AnimatedElement>();
    AnimatedElement& element = *elementOwner;
};

// A 0.5 s blend moves both weights linearly. After 0.125 s idle is 1 - 0.125/0.5 = 0.75 and walk
// is 0.25, and after 0.375 s they are 0.25 and 0.75. At 0.5 s the blend ends with walk at full
// weight.
TEST_F(AnimatedElementTest, ACrossFadeMovesBothWeightsLinearly) {
    ASSERT_TRUE(element.StartAnimation(IDLE, 0.0f, true, false));
    EXPECT_FLOAT_EQ(Weight(FEMALE_IDLE), 1.0f);
    ASSERT_TRUE(element.StartAnimation(WALK, 0.5f, true, false));
    EXPECT_TRUE(element.IsAnimationBlending());
    EXPECT_FLOAT_EQ(Weight(FEMALE_WALK), 0.0f);
    element.Update(0.125f);
    EXPECT_NEAR(Weight(FEMALE_IDLE), 0.75f, 1e-5f);
    EXPECT_NEAR(Weight(FEMALE_WALK), 0.25f, 1e-5f);
    // A new start is refused while a blend runs. The same start of JOG succeeds once the blend has
    // finished.
    EXPECT_FALSE(element.StartAnimation(JOG, 0.0f, true, false));
    element.Update(0.25f);
    EXPECT_NEAR(Weight(FEMALE_IDLE), 0.25f, 1e-5f);
    EXPECT_NEAR(Weight(FEMALE_WALK), 0.75f, 1e-5f);
    element.Update(0.125f);
    EXPECT_FALSE(element.IsAnimationBlending());
    EXPECT_FLOAT_EQ(Weight(FEMALE_IDLE), 0.0f);
    EXPECT_FLOAT_EQ(Weight(FEMALE_WALK), 1.0f);
    EXPECT_EQ(element.GetAnimation(), WALK);
    EXPECT_TRUE(element.StartAnimation(JOG, 0.0f, true, false));
}

// With nothing playing, the 0.5 s blend time is not used: the walk starts at full weight, no blend
// runs and its loop count begins at 0.
TEST_F(AnimatedElementTest, AStartWhileIdleBeginsAtFullWeight) {
    EXPECT_EQ(element.GetAnimation(), AnimatedElement::INVALID_HANDLE);
    ASSERT_TRUE(element.StartAnimation(WALK, 0.5f, true, false));
    EXPECT_FALSE(element.IsAnimationBlending());
    EXPECT_FLOAT_EQ(Weight(FEMALE_WALK), 1.0f);
    EXPECT_EQ(Tracker(FEMALE_WALK)->GetLoopCount(), 0);
}

// Restarting the playing handle is refused and must not rewind its tracker's local clock. Handle
// 42 was never registered.
TEST_F(AnimatedElementTest, ThePlayingHandleAndUnknownHandlesAreRefused) {
    ASSERT_TRUE(element.StartAnimation(WALK, 0.0f, true, false));
    element.Update(0.3f);
    const float clock = Tracker(FEMALE_WALK)->GetLocalClock();
    EXPECT_FALSE(element.StartAnimation(WALK, 0.0f, true, false));
    EXPECT_FLOAT_EQ(Tracker(FEMALE_WALK)->GetLocalClock(), clock);
    EXPECT_FALSE(element.StartAnimation(42, 0.0f, true, false));
    // Registered but never activated.
    element.RegisterAnimation(UNLOADED, "<CP>/animations/MainCharacter_Female_Animation_Walk_Loop.rig");
    EXPECT_FALSE(element.StartAnimation(UNLOADED, 0.0f, true, false));
    EXPECT_EQ(element.GetAnimation(), WALK);
}

// With seed 7, sixteen fresh starts of EITHER must pick each of the two files at least once. The
// chosen file is the one whose weight is 1.
TEST_F(AnimatedElementTest, TwoFilesUnderOneHandleAreChosenAtRandom) {
    Random::Seed(7);
    std::set<std::string> chosen;
    for (int start = 0; start < 16; ++start) {
        // Reset leaves no animation playing, so each start begins at full weight instead of being
        // refused or blended.
        element.Reset();
        ASSERT_TRUE(element.StartAnimation(EITHER, 0.0f, true, false));
        for (const char* name : {FEMALE_IDLE, FEMALE_JOG}) {
            if (Weight(name) == 1.0f) {
                chosen.insert(name);
            }
        }
    }
    EXPECT_EQ(chosen.size(), 2u);
}

// A non-looping walk must end within twelve updates of 0.1 s, which is 1.2 s, and leave
// INVALID_HANDLE behind. The loop stops as soon as it does.
TEST_F(AnimatedElementTest, AFinishedOneShotWithoutAQueueLeavesNoAnimation) {
    ASSERT_TRUE(element.StartAnimation(WALK, 0.0f, false, false));
    for (int frame = 0; frame < 12 && element.GetAnimation() != AnimatedElement::INVALID_HANDLE; ++frame) {
        element.Update(0.1f);
    }
    EXPECT_EQ(element.GetAnimation(), AnimatedElement::INVALID_HANDLE);
}

TEST_F(AnimatedElementTest, AQueuedHandleStartsWhenTheCurrentOneFinishes) {
    element.QueueAnimation(WALK, false);  // nothing plays: starts at once
    EXPECT_EQ(element.GetAnimation(), WALK);
    // A handle queued while another plays waits for that one to finish. The idle then begins with
    // a loop count of 0.
    element.QueueAnimation(IDLE, true);
    EXPECT_EQ(element.GetAnimation(), WALK);
    for (int frame = 0; frame < 12 && element.GetAnimation() == WALK; ++frame) {
        element.Update(0.1f);
    }
    EXPECT_EQ(element.GetAnimation(), IDLE);
    EXPECT_EQ(Tracker(FEMALE_IDLE)->GetLoopCount(), 0);
}

// A Reset in the middle of a blend must zero both weights and deactivate both trackers.
TEST_F(AnimatedElementTest, ResetStopsEveryTrackerAndReturnsToIdle) {
    ASSERT_TRUE(element.StartAnimation(IDLE, 0.0f, true, false));
    ASSERT_TRUE(element.StartAnimation(WALK, 0.5f, true, false));
    element.Reset();
    EXPECT_EQ(element.GetAnimation(), AnimatedElement::INVALID_HANDLE);
    EXPECT_FALSE(element.IsAnimationBlending());
    for (const char* name : {FEMALE_IDLE, FEMALE_WALK}) {
        EXPECT_FLOAT_EQ(Weight(name), 0.0f);
        EXPECT_FALSE(Tracker(name)->IsActive());
    }
}

// An animation file that cannot be loaded gives no tracker. Starting that handle is refused and
// reported under the file's name, and Update and Reset must still run on the element.
TEST_F(AnimatedElementTest, AnEntryWithoutATrackerIsNotStarted) {
    AnimatedElement late;
    late.SetModelFileName(FEMALE_FILE, FEMALE_MODEL);
    late.RegisterAnimation(IDLE, "<CP>/animations/NotOnTheDisc.rig");
    late.ActivateAnimation(IDLE);
    late.LoadAnimations();
    late.LoadModel();
    Reports();
    EXPECT_FALSE(late.StartAnimation(IDLE, 0.0f, true, false));
    EXPECT_NE(Reports().find("NotOnTheDisc has no tracker"), std::string::npos);
    late.Update(0.1f);
    late.Reset();
}

// When the model file cannot be loaded, GetModel is null, and Update and Render must still be
// callable.
TEST_F(AnimatedElementTest, AMissingModelLeavesAnElementThatDrawsNothing) {
    AnimatedElement empty;
    empty.SetModelFileName("<CP>/models/Missing.rig", "");
    empty.LoadModel();
    EXPECT_EQ(empty.GetModel(), nullptr);
    empty.Update(0.1f);
    empty.Render();
}

struct NameCase {
    const char* file;
    const char* name;
};

TEST(AnimatedElementNames, RegisteredNamesDropFoldersAndTheExtension) {
    // A backslash is looked for first and only without one does a forward slash count: x/y\z gives
    // z but x\y/z gives y/z. Only the last .rig is dropped, and a null file registers nothing.
    const NameCase cases[] = {
        {"<CP>/animations/MainCharacter_Male_Animation_Talking.rig", "MainCharacter_Male_Animation_Talking"},
        {"<CP>\\animations\\Seal_Swim.rig", "Seal_Swim"},
        {"x/y\\z.rig", "z"},
        {"x\\y/z.rig", "y/z"},
        {"a.rig.rig", "a.rig"},
    };
    for (const NameCase& c : cases) {
        AnimatedElement element;
        element.RegisterAnimation(1, c.file);
        ASSERT_EQ(element.GetRegisteredAnimations().size(), 1u);
        EXPECT_STREQ(element.GetRegisteredAnimations().begin()->second.name.CStr(), c.name) << c.file;
    }
    AnimatedElement element;
    element.RegisterAnimation(1, nullptr);
    EXPECT_TRUE(element.GetRegisteredAnimations().empty());
}

// The file name is copied at registration, so overwriting the buffer afterwards leaves the stored
// name intact.
TEST(AnimatedElementNames, TheFileNameIsKeptAsACopy) {
    AnimatedElement element;
    char buffer[64];
    std::strcpy(buffer, "<CP>/animations/Seal_Swim.rig");
    element.RegisterAnimation(1, buffer);
    std::strcpy(buffer, "overwritten");
    element.ActivateAnimation(1);
    // A handle activates once: later registrations under it are not added.
    element.RegisterAnimation(1, "<CP>/animations/Seal_Dive.rig");
    element.ActivateAnimation(1);
    ASSERT_EQ(element.GetActivatedAnimations().size(), 1u);
    EXPECT_STREQ(element.GetActivatedAnimations().begin()->second.fileName.CStr(), "<CP>/animations/Seal_Swim.rig");
}

// With scale 2 applied to the matrix, settings must record the scale, the flag and the unscaled
// rotation. Since q and -q are the same rotation, the absolute dot product with the expected
// quaternion is compared to 1.
TEST(ScalableGameElementTest, AScaledElementWritesItsUnscaledRotation) {
    AnimatedElement element;
    Matrix4 placed = Matrix4::CreateRotationY(0.5f);
    placed.SetTranslation(1.0f, 2.0f, 3.0f);
    element.SetMatrix(placed);
    element.SetScale(2.0f);
    element.ApplyScale();
    const std::string text = WriteSettings(element, "Seal");
    EXPECT_NE(text.find("\"Is Scaled\" 1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Scale\" 2"), std::string::npos) << text;
    const Quaternion unscaled(Matrix3::CreateRotationY(0.5f));
    const std::string rotation = "\"Rotation\" ";
    const size_t at = text.find(rotation);
    ASSERT_NE(at, std::string::npos);
    float x, y, z, w;
    ASSERT_EQ(std::sscanf(text.c_str() + at + rotation.size(), "%f %f %f %f", &x, &y, &z, &w), 4);
    EXPECT_NEAR(std::fabs(x * unscaled.x + y * unscaled.y + z * unscaled.z + w * unscaled.w), 1.0f, 1e-4f);
    // Scaled again afterwards.
    EXPECT_NEAR(element.GetMatrix().GetRight().GetLength(), 2.0f, 1e-4f);
    EXPECT_TRUE(element.IsScaled());

    // Reading back must restore the scale, the flag, a matrix scaled by 2 and the translation.
    AnimatedElement read;
    ASSERT_TRUE(ReadSettings(read, text, "Seal"));
    EXPECT_FLOAT_EQ(read.GetScale(), 2.0f);
    EXPECT_TRUE(read.IsScaled());
    EXPECT_NEAR(read.GetMatrix().GetRight().GetLength(), 2.0f, 1e-4f);
    EXPECT_NEAR(read.GetMatrix().GetTranslation().z, 3.0f, 1e-5f);
}

// Zero and negative scales are ignored, both by SetScale and when read from settings, and the
// previous value is kept. RevertScale then gives a right axis of unit length.
TEST(ScalableGameElementTest, AScaleOfZeroOrBelowIsRefused) {
    AnimatedElement element;
    element.SetScale(2.0f);
    for (float bad : {0.0f, -1.0f}) {
        element.SetScale(bad);
        EXPECT_FLOAT_EQ(element.GetScale(), 2.0f) << bad;
    }
    // Also from settings.
    AnimatedElement read;
    read.SetScale(3.0f);
    // The return value is not checked, because only the kept scale of 3 matters here.
    ReadSettings(read,
                 "[GameElementProxy] \"Seal\"\n{\n\"Position\" 0 0 0\n\"Scale\" 0\n\"Is Scaled\" 1\n\"Rotation\" 0 0 0 1\n}\n",
                 "Seal");
    EXPECT_FLOAT_EQ(read.GetScale(), 3.0f);
    read.RevertScale();
    EXPECT_NEAR(read.GetMatrix().GetRight().GetLength(), 1.0f, 1e-5f);
}

// A camera 10 units in front of the point, looking at it.
void LookAtFromFront(const Vector3& point) {
    GraphicsManager* gm = GraphicsManager::Instance();
    gm->SetMatrix(Matrix4::CreateLookAt(point + Vector3(0.0f, 0.0f, 10.0f), point, Vector3::Y_AXIS), MATRIXSTACK_VIEW);
    gm->SetMatrix(Matrix4::CreatePerspective(1.0472f, 4.0f / 3.0f, 0.5f, 500.0f, true), MATRIXSTACK_PROJECTION);
}

// Update with no time poses the model so that the head bone has a position about 1.6 up. The
// camera aims 2.5 to one side of the head, so a pick at the screen's middle hits only once the
// scaled pick sphere reaches that far: scale 2 misses and scale 3 hits.
TEST_F(AnimatedElementTest, ABonePickerPicksWithinItsScaledRadius) {
    element.Update(0.0f);
    AnimatedElementBonePicker picker;
    picker.boneName = "bjHead";
    // Init needs boneName set first, since it resolves boneIndex from that name.
    picker.Init(&element);
    ASSERT_GE(picker.boneIndex, 0);
    const Vector3 head = picker.GetBonePosition();
    EXPECT_NEAR(head.y, 1.6f, 0.2f);
    // The camera looks 2.5 units beside the head.
    LookAtFromFront(head + Vector3(2.5f, 0.0f, 0.0f));
    RenderTarget* target = GraphicsManager::Instance()->GetRenderTarget();
    ASSERT_NE(target, nullptr);
    const Vector2 middle(target->GetWidth() / 2.0f, target->GetHeight() / 2.0f);
    element.SetScale(2.0f);
    EXPECT_FALSE(picker.Pick(middle));
    element.SetScale(3.0f);
    EXPECT_TRUE(picker.Pick(middle));
}

// An unknown bone name leaves boneIndex at -1, still marks the picker as initialised and reports
// it. The position is then the element's origin plus the offset: (4,0,0) + (0,1,0).
TEST_F(AnimatedElementTest, APickerOfAMissingBoneWorksOnTheOrigin) {
    element.SetMatrix(Matrix4::CreateTranslation(4.0f, 0.0f, 0.0f));
    AnimatedElementBonePicker picker;
    picker.boneName = "bjTail";
    picker.boneOffset = Vector3(0.0f, 1.0f, 0.0f);
    Reports();
    picker.Init(&element);
    EXPECT_NE(Reports().find("Invalid bone index, is the bone name right for given animatedElement?"),
              std::string::npos);
    EXPECT_EQ(picker.boneIndex, -1);
    EXPECT_TRUE(picker.isInitialized);
    EXPECT_EQ(picker.GetBonePosition(), Vector3(4.0f, 1.0f, 0.0f));
}

// Reads all three keys from text, then checks that writing gives the same keys back in the same
// order.
TEST(AnimatedElementBonePickerSettings, TheKeysAndHintsAreTheEditors) {
    AnimatedElementBonePicker picker;
    ASSERT_TRUE(ReadSettings(picker,
                             "[Animated Element Bone Picker] \"Nose\"\n{\n\"Bone Name\" \"bjHead\"\n\"Sphere Radius\" "
                             "0.5\n\"Bone Offset\" 0 0.1 0.2\n}\n",
                             "Nose"));
    EXPECT_STREQ(picker.boneName.CStr(), "bjHead");
    EXPECT_FLOAT_EQ(picker.sphereRadius, 0.5f);
    EXPECT_EQ(picker.boneOffset, Vector3(0.0f, 0.1f, 0.2f));
    EXPECT_EQ(KeysOf(WriteSettings(picker, "Nose")), "Bone Name\nSphere Radius\nBone Offset\n");
}

}  // namespace
