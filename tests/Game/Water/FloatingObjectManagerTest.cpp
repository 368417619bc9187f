/*
 * Tests FloatingObjectManager, which places game elements on a WaterSurface. It finds the surface
 * and the elements named "Floating_..." in the casts and records each element's starting heading.
 * On Update it sets each element's matrix from the wave height and normal under it, lifted or
 * lowered by the wave acceleration when asked. CalculatePositionAndRotation has two forms, one
 * querying the surface itself and one taking precomputed WaveSums, and the tests hold them to the
 * same result bit for bit. The fixture builds surfaces from settings text with the clock reset,
 * and clears the CastManager after each test because the casts list objects on the test's stack.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/Water/FloatingObjectManager.h"
#include "Game/Water/WaterSurface.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/GameElements/GameElement.h"
#include "Library/Math/ExtendedMath.h"
#include "Library/Math/Matrix3.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector2.h"
#include "WaterTest.h"

namespace {

// Something placed in a level.
class Buoy : public GameElement {
public:
    // The bodies are empty because the tests only need an element with a matrix.
    void Render() override {}
    void Update(float) override {}
};

class FloatingObjectManagerTest : public WaterTest {
protected:
    void TearDown() override {
        // Clear runs before the base teardown, so no cast outlives the stack objects it lists.
        CastManager::Instance()->Clear();
        WaterTest::TearDown();
    }

    static Cast* MakeCast(const char* name) {
        // Every cast shares one path and the game-state group; only the name differs, and the
        // manager tells casts apart by name.
        return CastManager::Instance()->CreateCast(name, "<CP>/levels/test/level_objects.txt", Cast::GROUP_GAMESTATE,
                                                   false);
    }

    // A surface with the given waves, its clock at 0.
    static void Configure(WaterSurface& surface, const std::vector<std::array<float, 4>>& waves) {
        // The surface has water level 1.5 and cells of 1 by 1; the waves come from the caller's
        // rows of four values.
        ASSERT_TRUE(ReadSettings(surface, WaterText("\"water level\" 1.5\n\"gridSpacing x\" 1\n\"gridSpacing y\" 1\n",
                                                    "", WavesText(waves)),
                                 "WaterSurface"));
        // The clock is set after reading, so every test starts the waves at time 0.
        surface.clock = 0.0f;
    }

    // The body's up axis is the rotation applied to world y.
    static Vector3 Up(const Matrix3& rotation) { return rotation * Vector3(0.0f, 1.0f, 0.0f); }
};

struct HeadingCase {
    Vector3 right;
    float heading;
};

TEST_F(FloatingObjectManagerTest, HeadingFromTheRightVector) {
    // The expected headings all equal atan2(-right.z, right.x). Right along +z gives -π/2 and
    // along -x gives π, while (0.6, 0.5, -0.6) gives atan2(0.6, 0.6) = π/4 and its y of 0.5 plays
    // no part.
    for (const HeadingCase& c : {HeadingCase{{0, 0, 1}, -Math::HALF_PI}, HeadingCase{{0, 0, -1}, Math::HALF_PI},
                                 HeadingCase{{1, 0, 0}, 0.0f}, HeadingCase{{-1, 0, 0}, Math::PI},
                                 // Tilted: only the horizontal part counts.
                                 HeadingCase{{0.6f, 0.5f, -0.6f}, Math::PI / 4.0f}}) {
        Buoy buoy;
        Matrix4 matrix;
        const Vector3 up(0.0f, 1.0f, 0.0f);
        Matrix3 rotation(c.right.x, c.right.y, c.right.z, up.x, up.y, up.z, 0.0f, 0.0f, 1.0f);
        matrix.SetRotation(rotation);
        buoy.SetMatrix(matrix);
        EXPECT_NEAR(FloatingObjectManager::CalculateHeading(buoy), c.heading, 1e-6f)
            << c.right.x << " " << c.right.z;
    }
    // A heading turned back by BuildRotationY.
    Buoy turned;
    Matrix4 matrix;
    // A matrix from BuildRotationY(1.2) must read back as 1.2, so the heading and that builder
    // agree on sign.
    matrix.BuildRotationY(1.2f);
    turned.SetMatrix(matrix);
    EXPECT_NEAR(FloatingObjectManager::CalculateHeading(turned), 1.2f, 1e-5f);
}

// One wave A·sin(F·x) with F = 1 cell and spacing 1: acceleration −A·sin.
// Near x = π/2 it is −A, near x = −π/2 it is +A.
TEST_F(FloatingObjectManagerTest, AccelerationLowersAndLiftsABody) {
    WaterSurface surface;
    Configure(surface, {{0.0f, 1.0f, 0.2f, 1.0f}});
    FloatingObjectManager manager;
    manager.waterSurface = &surface;
    // At x = π/2 the acceleration is -0.2 and the body drops by all of it; at x = -π/2 it is +0.2
    // and the body rises by only 0.1.
    for (const auto& [x, acceleration, lift] :
         std::vector<std::tuple<float, float, float>>{{Math::HALF_PI, -0.2f, -0.2f}, {-Math::HALF_PI, 0.2f, 0.1f}}) {
        float a = 0.0f;
        Vector3 ignored;
        surface.CalculateWaveAccelerationAndAccelerationNormal(Vector2(x, 0.0f), a, ignored, 0.0f);
        ASSERT_NEAR(a, acceleration, 2e-3f);
        Vector3 with;
        Vector3 without;
        Matrix3 rotation;
        manager.CalculatePositionAndRotation(Vector2(x, 4.0f), 0.0f, with, rotation, true);
        // The same point without acceleration gives the baseline, so the difference isolates the
        // acceleration's effect.
        manager.CalculatePositionAndRotation(Vector2(x, 4.0f), 0.0f, without, rotation, false);
        EXPECT_NEAR(with.y - without.y, lift, 2e-3f) << x;
        // The default factors are thus 0.5 upward and 1 downward: +0.2 × 0.5 = 0.1 and -0.2 × 1 =
        // -0.2.
        EXPECT_NEAR(with.y - without.y, a * (a > 0.0f ? 0.5f : 1.0f), 1e-5f);
        // Acceleration moves only the height; x and z are the point itself.
        EXPECT_EQ(with.x, x);
        EXPECT_EQ(with.z, 4.0f);
    }
}

// Without acceleration: the drawn surface's height 0.1 s ago, and the tilt
// of its plain normal after the turn.
TEST_F(FloatingObjectManagerTest, WithoutAccelerationTheBodyFollowsTheSurface) {
    WaterSurface surface;
    // Two waves at a nonzero clock keep the height and normal from being trivial.
    Configure(surface, {{1.0f, 0.33f, 0.5f, 1.0f}, {2.0f, 0.45f, 0.12f, 0.0f}});
    surface.clock = 7.25f;
    FloatingObjectManager manager;
    manager.waterSurface = &surface;
    const Vector2 point(3.3f, -2.7f);
    Vector3 position;
    Matrix3 rotation;
    // 0.8 is the body's heading; acceleration is off, so the height comes from the surface alone.
    manager.CalculatePositionAndRotation(point, 0.8f, position, rotation, false);
    float h = 0.0f;
    Vector3 normal;
    // The same query at -0.1 s must give the body's height bit for bit once waterLevel and K are
    // added.
    surface.CalculateWaveHeightAndNormal(point, h, normal, -0.1f);
    EXPECT_EQ(position.y, surface.waterLevel + surface.K + h);
    // The tilt maps world up onto the surface normal.
    const Vector3 up = Up(rotation);
    EXPECT_NEAR(up.x, normal.x, 1e-5f);
    EXPECT_NEAR(up.y, normal.y, 1e-5f);
    EXPECT_NEAR(up.z, normal.z, 1e-5f);
    // The turn applies first: the body's forward axis, turned by 0.8, then tilted.
    Matrix3 turn;
    turn.BuildRotationY(0.8f);
    const Vector3 forward = rotation * Vector3(0.0f, 0.0f, 1.0f);
    const Vector3 turned = turn * Vector3(0.0f, 0.0f, 1.0f);
    // The bounds are loose because the tilt bends the turned forward axis a little away from the
    // plain turn.
    EXPECT_NEAR(forward.x, turned.x, 0.2f);
    EXPECT_GT(forward.DotProduct(turned), 0.95f);
}

// The pose takes both wave sums in one pass; it must place the body exactly
// where the surface's own two queries put it (waves along both axes, cells
// that are not square, the two time offsets apart).
TEST_F(FloatingObjectManagerTest, OnePassOverTheWavesMatchesTheQueries) {
    WaterSurface surface;
    // Three waves, cells of 0.37 by 0.83 and distinct position and acceleration time offsets make
    // any mix-up of axis, spacing or offset in the one-pass sums show.
    Configure(surface, {{1.0f, 0.33f, 0.5f, 1.0f}, {2.0f, 0.45f, 0.12f, 0.0f}, {0.7f, 1.3f, 0.07f, 0.0f}});
    surface.gridSpacing = Vector2(0.37f, 0.83f);
    surface.clock = 3.5f;
    FloatingObjectManager manager;
    manager.waterSurface = &surface;
    manager.accelerationTimeOffset = 0.05f;
    for (const Vector2& point : {Vector2(0.0f, 0.0f), Vector2(3.3f, -2.7f), Vector2(-41.0f, 17.5f)}) {
        for (const bool useAcceleration : {true, false}) {
            // The expected pose comes from the surface's two separate queries, packed into
            // WaveSums and fed to the other overload.
            WaveSums sums;
            surface.CalculateWaveHeightAndNormal(point, sums.height, sums.normal, manager.positionTimeOffset);
            surface.CalculateWaveAccelerationAndAccelerationNormal(point, sums.acceleration, sums.accelerationNormal,
                                                                   manager.accelerationTimeOffset);
            Vector3 expectedPosition;
            Matrix3 expectedRotation;
            manager.CalculatePositionAndRotation(point, 0.4f, sums, expectedPosition, expectedRotation,
                                                 useAcceleration);
            Vector3 position;
            Matrix3 rotation;
            manager.CalculatePositionAndRotation(point, 0.4f, position, rotation, useAcceleration);
            // The floats must be exactly equal, so the one-pass form has to do the same arithmetic
            // in the same order; reordering it can break this test.
            EXPECT_EQ(position, expectedPosition) << point.x;
            for (int i = 0; i < 9; ++i) {
                EXPECT_EQ(rotation.entry[i], expectedRotation.entry[i]) << point.x << " entry " << i;
            }
        }
    }
}

TEST_F(FloatingObjectManagerTest, WithoutASurfaceTheAnswerIsCalm) {
    FloatingObjectManager manager;
    Vector3 position(9.0f, 9.0f, 9.0f);
    Matrix3 rotation = Matrix3::CreateRotationY(1.0f);
    // With no surface, the pose is the point at height 0 with no rotation, and the incoming
    // position and rotation are overwritten.
    manager.CalculatePositionAndRotation(Vector2(2.0f, -3.0f), 0.5f, position, rotation, true);
    EXPECT_EQ(position, Vector3(2.0f, 0.0f, -3.0f));
    EXPECT_EQ(rotation, Matrix3::IDENTITY);
    // Elements are left alone.
    Buoy buoy;
    buoy.SetMatrix(Matrix4::CreateTranslation(1.0f, 2.0f, 3.0f));
    // The flag is cleared so the check below can tell whether the update touched the element.
    buoy.isMatrixDirty = false;
    // With no surface, the element's matrix and dirty flag are left as they were.
    manager.UpdateFloatingObject(buoy, 0.0f);
    EXPECT_EQ(buoy.GetMatrix().GetTranslation(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(buoy.isMatrixDirty);
}

// Only game elements named "Floating_..." of the cast "Level"; the surface by
// its exact name, the first over every cast.
TEST_F(FloatingObjectManagerTest, CollectsTheLevelsFloatingElements) {
    WaterSurface surface;
    Configure(surface, {});
    Buoy first;
    Buoy second;
    Buoy unnamed;
    Buoy elsewhere;
    Buoy lowerCase;
    // This Object is not a GameElement and, though named like a floating one, must be skipped.
    Object notAnElement;
    Cast* scene = MakeCast("Scene");
    Cast* level = MakeCast("Level");
    Cast* other = MakeCast("Other");
    // The surface sits in another cast; it is found by name across all casts, while floating
    // elements come only from "Level".
    scene->AddMember(&surface, "WaterSurface", false);
    level->AddMember(&first, "Floating_Barrel", false);
    level->AddMember(&notAnElement, "Floating_Note", false);
    level->AddMember(&unnamed, "Rock", false);
    level->AddMember(&lowerCase, "floating_crate", false);
    level->AddMember(&second, "Floating_Buoy", false);
    other->AddMember(&elsewhere, "Floating_Other", false);
    // The manager records this heading of 0.5 when it collects the element.
    first.SetMatrix(Matrix4::CreateRotationY(0.5f) * Matrix4::CreateTranslation(4.0f, 9.0f, -1.0f));

    FloatingObjectManager manager;
    // Collection happens here, after every member is in its cast.
    manager.InitAfterLoadAllSettings();
    EXPECT_EQ(manager.waterSurface, &surface);
    // Of the five Level members only "Floating_Barrel" and "Floating_Buoy" qualify, kept in the
    // order they were added; the lower-case prefix, "Rock" and the plain Object drop out.
    ASSERT_EQ(manager.floatingObjects.size(), 2u);
    EXPECT_EQ(manager.floatingObjects[0]->element, &first);
    EXPECT_EQ(manager.floatingObjects[1]->element, &second);
    EXPECT_NEAR(manager.floatingObjects[0]->initialRotationY, 0.5f, 1e-5f);

    // A flat sea: at the water level, the collected heading, no tilt; x and z kept.
    first.isMatrixDirty = false;
    // With no waves the sea is flat: the element goes to water level 1.5, keeping its x and z,
    // turned by its recorded 0.5 and untilted.
    manager.Update(0.016f);
    EXPECT_TRUE(first.isMatrixDirty);
    const Matrix4& placed = first.GetMatrix();
    EXPECT_EQ(placed.GetTranslation(), Vector3(4.0f, 1.5f, -1.0f));
    const Matrix3 expected = Matrix3::CreateRotationY(0.5f);
    const Matrix3 rotation = placed.GetRotation();
    for (int k = 0; k < 9; ++k) {
        EXPECT_NEAR(rotation.entry[k], expected.entry[k], 1e-6f) << k;
    }
    // An element that was not collected keeps its default matrix.
    EXPECT_EQ(unnamed.GetMatrix(), Matrix4::IDENTITY);

    // Names compare exactly: the first object so named is no surface, so none.
    Object impostor;
    // The impostor is the first object with this exact name, and since it is not a WaterSurface
    // the manager ends up with no surface.
    other->AddMember(&impostor, "watersurface", false);
    manager.waterSurfaceName = "watersurface";
    manager.InitAfterLoadAllSettings();
    EXPECT_EQ(manager.waterSurface, nullptr);
    // With no surface, Update leaves the element's matrix as set here.
    first.SetMatrix(Matrix4::IDENTITY);
    manager.Update(0.016f);
    EXPECT_EQ(first.GetMatrix(), Matrix4::IDENTITY);
}

TEST_F(FloatingObjectManagerTest, NoLevelCastNoObjects) {
    Buoy buoy;
    // With a Floating_ element only outside a "Level" cast and no surface anywhere, nothing is
    // collected.
    MakeCast("Scene")->AddMember(&buoy, "Floating_Buoy", false);
    FloatingObjectManager manager;
    manager.InitAfterLoadAllSettings();
    EXPECT_EQ(manager.waterSurface, nullptr);
    EXPECT_TRUE(manager.floatingObjects.empty());
}

TEST_F(FloatingObjectManagerTest, SettingsKeys) {
    FloatingObjectManager manager;
    ASSERT_TRUE(ReadSettings(manager,
                             "[FloatingObjectManager] \"Floats\"\n{\n\"WaterSurface name\" \"Sea\"\n"
                             "\"Acceleration Up Position Influence Factor\" 0.25\n"
                             "\"Acceleration Down Position Influence Factor\" 0.75\n"
                             "\"Acceleration Rotation Influence Factor\" 0.5\n\"Position Time Offset\" -0.2\n"
                             "\"Acceleration Time Offset\" 0.05\n}\n",
                             "Floats"));
    EXPECT_EQ(std::string(manager.waterSurfaceName), "Sea");
    EXPECT_EQ(manager.accelerationUpPositionInfluenceFactor, 0.25f);
    EXPECT_EQ(manager.accelerationDownPositionInfluenceFactor, 0.75f);
    EXPECT_EQ(manager.accelerationRotationInfluenceFactor, 0.5f);
    EXPECT_FLOAT_EQ(manager.positionTimeOffset, -0.2f);
    EXPECT_FLOAT_EQ(manager.accelerationTimeOffset, 0.05f);
    // WriteSettings emits the same six keys in this order, and KeysOf lists them one per line.
    EXPECT_EQ(KeysOf(WriteSettings(manager, "Floats")),
              "WaterSurface name\nAcceleration Up Position Influence Factor\n"
              "Acceleration Down Position Influence Factor\nAcceleration Rotation Influence Factor\n"
              "Position Time Offset\nAcceleration Time Offset\n");
}

}  // namespace
