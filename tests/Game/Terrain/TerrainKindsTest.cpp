/*
 * Tests the game's three terrain element kinds, obstacle, pick-up and sign, on a terrain world
 * that has a flat "Crate" piece to place them on. Each element is created from its class name and
 * reads its values from key-value settings text, falling back to defaults when keys are missing.
 * The tests check jump values and the jump plane of obstacles, how pick-ups bob, spin and can be
 * taken, and how signs hide or show by their facility's level in the game data. The last test
 * loads the sample main area and checks one of each kind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/GameData/GameData.h"
#include "Game/Terrain/TerrainObstacle.h"
#include "Game/Terrain/TerrainPickUp.h"
#include "Game/Terrain/TerrainSign.h"
#include "Library/Base/Factory.h"
#include "Library/Math/Plane.h"
#include "Library/Math/Random.h"
#include "Library/Math/Sphere.h"
#include "Library/Terrain/TerrainArea.h"
#include "Library/Terrain/TerrainWorldTest.h"
#include "MathExpect.h"

namespace {

constexpr float PI = 3.14159265f;

class TerrainKindsTest : public TerrainWorldTest {
protected:
    void SetUp() override {
        TerrainWorldTest::SetUp();
        // Every test places its elements on this flat piece.
        PutFlatPiece("Crate", {}, 2.0f);
    }
    void TearDown() override {
        TerrainWorldTest::TearDown();
        // Placing vegetation draws from the generator; the game's cases expect its state at program start.
        Random::Seed(1);
    }
    // A penguin shelter sign offering something only at level 1.
    TerrainSign* Sign(const char* name) {
        // The keys are numbered from level + 1: level 0 reads "Upgrade1" 0, which offers nothing,
        // and level 1 reads "Upgrade2" 3, "Price2" 250 and "UpdateTime2" 1.5.
        return Place<TerrainSign>(name, At(0, 0, 0, "Crate", "\"Upgrade1\" 0\n\"Upgrade2\" 3\n\"Price2\" 250\n"
                                                             "\"UpdateTime2\" 1.5\n"),
                                  "TerrainSign");
    }
};

}  // namespace

TEST_F(TerrainKindsTest, TheKindsAreMadeByClassName) {
    for (const char* name : {"TerrainObstacle", "TerrainPickUp", "TerrainSign"}) {
        // The factory returns an object the caller owns, hence the delete below.
        GameElementBase* made = GenericFactory<GameElementBase, String>::Instance().Create(String(name), false);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_NE(dynamic_cast<TerrainElement*>(made), nullptr) << name;
        delete made;
    }
}

TEST_F(TerrainKindsTest, AnObstacleKeepsItsDefaultsAndFacesForward) {
    TerrainObstacle* obstacle = Place<TerrainObstacle>(
        "Log", At(4, 0, 2, "Crate", "\"Rotation\" 0 0.7071068 0 0.7071068\n\"Distance\" 6\n\"JumpType\" 3\n"),
        "TerrainObstacle");
    EXPECT_TRUE(obstacle->IsObstacle());
    // Without an "Angle" key the jump angle is π/4, the threshold 0.4 and the bonus id −1.
    EXPECT_FLOAT_EQ(obstacle->GetJumpAngle(), PI / 4);  // no "Angle" key
    EXPECT_FLOAT_EQ(obstacle->GetJumpDistance(), 6.0f);
    EXPECT_FLOAT_EQ(obstacle->GetJumpThreshold(), 0.4f);
    EXPECT_EQ(obstacle->GetJumpType(), 3);
    EXPECT_FALSE(obstacle->IsAlwaysVisible());
    EXPECT_EQ(obstacle->GetBonusId(), -1);
    EXPECT_TRUE(obstacle->HasLoadedArchetype());

    Plane plane;
    obstacle->CalcJumpPlane(plane);
    const Matrix4& m = obstacle->GetMatrix();
    // The forward vector is the right axis crossed with the up axis of the placed matrix.
    const Vector3 forward = m.GetRight().CrossProduct(m.GetUp());
    EXPECT_NEAR(std::fabs(plane.normal.DotProduct(forward)), 1.0f, 1e-5f);
    EXPECT_NEAR(plane.normal.y, 0.0f, 1e-5f);  // vertical
    // The plane passes through the position when n·(4, 0, 2) + d is zero.
    EXPECT_NEAR(plane.normal.DotProduct(Vector3(4, 0, 2)) + plane.distance, 0.0f, 1e-4f);  // through the position
}

TEST_F(TerrainKindsTest, APickUpBobsAndSpins) {
    TerrainPickUp* pickUp = Place<TerrainPickUp>("Fish", At(3, 1, 4, "Crate"), "TerrainPickUp");
    EXPECT_TRUE(pickUp->IsVisible());
    // The reference point is 2 units from the pick-up.
    pickUp->SetLodDistanceReference(Vector3(3, 1, 6), true);
    pickUp->Update(PI / 10);
    // sin(π/10 · 5) = 1: up by the whole bounce; π/10 s of a quarter turn per second about y.
    const Matrix4& m = pickUp->GetRenderMatrix();
    EXPECT_TRUE(VectorNear(m.GetTranslation(), Vector3(3, 1.1f, 4), 1e-5f));
    const Matrix4 turned = Matrix4::CreateRotationY(PI / 10 * PI / 2) * pickUp->GetAnimMatrix();
    EXPECT_TRUE(VectorNear(m.GetRight(), turned.GetRight(), 1e-5f));
    // Brings the total time to exactly 1 s, for a quarter turn.
    pickUp->Update(1.0f - PI / 10);  // one second: a quarter turn
    EXPECT_TRUE(VectorNear(pickUp->GetRenderMatrix().GetRight(),
                           (Matrix4::CreateRotationY(PI / 2) * pickUp->GetAnimMatrix()).GetRight(), 1e-5f));
}

TEST_F(TerrainKindsTest, APickUpIsTakenStrictlyWithinItsDistance) {
    TerrainPickUp* pickUp = Place<TerrainPickUp>("Fish", At(0, 0, 0, "Crate"), "TerrainPickUp");
    // The take distance is 1.5 and is strict: exactly 1.5 away fails and 1.49 succeeds.
    EXPECT_FALSE(pickUp->CanPickUp(Vector3(1.5f, 0, 0)));
    EXPECT_TRUE(pickUp->CanPickUp(Vector3(0, 1.49f, 0)));
    pickUp->SetVisible(false);
    // A hidden pick-up cannot be taken, even from its centre.
    EXPECT_FALSE(pickUp->CanPickUp(Vector3(0, 0, 0)));
    TerrainPickUp* proxy =
        Place<TerrainPickUp>("Proxy", At(0, 0, 0, "Crate", "\"Is Proxy\" 1\n\"Bonus Id\" 7\n"), "TerrainPickUp");
    EXPECT_TRUE(proxy->IsProxy());
    EXPECT_EQ(proxy->GetBonusId(), 7);
    // A proxy cannot be taken even at zero distance.
    EXPECT_FALSE(proxy->CanPickUp(Vector3(0, 0, 0)));
}

TEST_F(TerrainKindsTest, ASignHidesWhenItsLevelOffersNothing) {
    GameData* data = GameData::Instance();
    data->SetFacilityLevel(FACILITY_SHELTER_PENGUINS, 0);
    TerrainSign* sign = Sign("ShelterPenguins");
    EXPECT_EQ(sign->GetFacility(), FACILITY_SHELTER_PENGUINS);
    // Index 1 returns the "Upgrade2" values exactly as read.
    EXPECT_EQ(sign->GetActivity(1), 3);  // kept as read
    EXPECT_EQ(sign->GetPrice(1), 250);
    EXPECT_FLOAT_EQ(sign->GetUpgradeTime(1), 1.5f);
    EXPECT_TRUE(sign->IsVisible());
    sign->Update(0.1f);
    // Level 0 offers nothing ("Upgrade1" 0), so the update hides the sign.
    EXPECT_FALSE(sign->IsVisible());
    data->SetFacilityLevel(FACILITY_SHELTER_PENGUINS, 1);
    sign->Update(0.1f);
    // Update never shows the sign again; only reading the settings anew does.
    EXPECT_FALSE(sign->IsVisible());  // only reading shows it again
    ReadSettings(*sign, "[TerrainSign] \"ShelterPenguins\"\n{\n}\n", "ShelterPenguins");
    EXPECT_TRUE(sign->IsVisible());
    sign->Update(0.1f);
    EXPECT_TRUE(sign->IsVisible());
    // The game data is shared between tests, so the level goes back to 0.
    data->SetFacilityLevel(FACILITY_SHELTER_PENGUINS, 0);
}

TEST_F(TerrainKindsTest, ASignWithoutAFacilityKeepsItsVisibility) {
    TerrainSign* sign = Sign("Kiosk");
    // FACILITY_COUNT stands for no facility, and the update then leaves the visibility alone.
    EXPECT_EQ(sign->GetFacility(), FACILITY_COUNT);
    sign->Update(0.1f);
    EXPECT_TRUE(sign->IsVisible());
}

// ---- The sample level ------------------------------------------------------------

TEST_F(TerrainKindsTest, TheMainAreaPlacesEachKind) {
    // The level is set before loading so the sign's first update sees level 0.
    GameData::Instance()->SetFacilityLevel(FACILITY_SHELTER_PENGUINS, 0);
    LoadMainArea();
    EXPECT_EQ(Manager()->GetElementCount(), 15);
    const TerrainArea* area = Named<TerrainArea>("Area_Lawn");
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->IsReversedWinding());
    EXPECT_EQ(area->GetWayPointCount(), 4);
    const TerrainObstacle* log = Named<TerrainObstacle>("Obstacle_Log");
    ASSERT_NE(log, nullptr);
    EXPECT_FLOAT_EQ(log->GetJumpAngle(), 0.6f);
    EXPECT_EQ(log->GetBonusId(), 2);
    const TerrainPickUp* fish = Named<TerrainPickUp>("PickUp_Fish");
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->GetBonusValue(), 10);
    EXPECT_TRUE(fish->CanPickUp(Vector3(-3, 0, 2)));
    TerrainSign* sign = Named<TerrainSign>("ShelterPenguins");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->GetFacility(), FACILITY_SHELTER_PENGUINS);
    // The main area's sign offers something at level 0, with a price of 1500 at level 1, so it
    // stays visible.
    EXPECT_EQ(sign->GetPrice(1), 1500);
    sign->Update(0.1f);
    EXPECT_TRUE(sign->IsVisible());  // building is offered at level 0

    // A sphere walking into the lawn's wall from inside is pushed back in.
    std::vector<CollisionPrimitive::IntersectionInfo> contacts;
    // A sphere of radius 0.5 at x 7.6 reaches the lawn's wall; the contact normal points toward
    // −x, back into the area, and stays horizontal.
    ASSERT_TRUE(area->GetSphereIntersection(Sphere(Vector3(7.6f, 0.5f, 0), 0.5f), contacts));
    EXPECT_LT(contacts[0].normal.x, 0.0f);
    EXPECT_EQ(contacts[0].normal.y, 0.0f);
}
