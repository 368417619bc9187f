/*
 * Loads each sample level's real water settings into a water surface and a floating-object
 * manager, then renders a few frames to check that the surface builds a mesh that draws cleanly.
 * Each case gets a temporary disc holding that level's folder and the shared misc textures. The
 * test adds both objects to a cast and loads its settings, and only then lets the manager look for
 * its surface. It then runs ten updates and renders, and ends by scanning the reports for size,
 * loading and warning messages.
 */
#include <gtest/gtest.h>

#include <string>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "Game/Water/FloatingObjectManager.h"
#include "Game/Water/WaterSurface.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/Mesh.h"
#include "SampleDiscFiles.h"
#include "TempDisc.h"
#include "WaterTest.h"

namespace {

// One level to check: its folder name under common/levels, a camera eye and target over its water,
// the far plane, and the wave count its settings should give.
struct SeaCase {
    const char* level;
    Vector3 eye;
    Vector3 at;
    float farZ;
    int waves;
};

// gtest prints a failing case's parameter through this, so only the level name shows.
void PrintTo(const SeaCase& c, std::ostream* out) { *out << c.level; }

// The sea of the sample disc's levels as a scene sets it up: the surface and
// the manager added to the level-objects cast, its file loaded, a camera over
// the water, a few frames (the camera stands still, so every frame builds the
// same tiles).
class SampleSeaTest : public WaterTest, public ::testing::WithParamInterface<SeaCase> {
protected:
    void SetUp() override {
        WaterTest::SetUp();
        disc.Use();
        // The cast path in the test starts with "<CP>", which this maps to "common", the folder
        // that the copies below fill.
        FileSystem::Instance()->SetShortcut("<CP>", "common");
        // A count of zero means nothing was copied, for example a mistyped level name, and the
        // case stops before loading.
        ASSERT_GT(CopySampleDiscFolder(disc, std::string("common/levels/") + GetParam().level), 0);
        ASSERT_GT(CopySampleDiscFolder(disc, "common/misc_textures"), 0);
    }
    void TearDown() override {
        // The cast holds pointers to the test body's surface and manager, so it is cleared here
        // before the base teardown runs.
        CastManager::Instance()->Clear();
        WaterTest::TearDown();
    }

    TempDisc disc;
};

TEST_P(SampleSeaTest, FramesOverTheSea) {
    const SeaCase& c = GetParam();
    WaterSurface surface;
    FloatingObjectManager manager;
    const std::string path = std::string("<CP>/levels/") + c.level + "/level_objects.txt";
    CastManager* casts = CastManager::Instance();
    Cast* cast = casts->CreateCast("Level", path.c_str(), Cast::GROUP_GAMESTATE, false);
    cast->AddMember(&surface, "WaterSurface", false);
    cast->AddMember(&manager, "FloatingObjectManager", false);
    Reports();
    casts->LoadSettings(cast, nullptr);
    // Called only after LoadSettings, since it is the step that finds the surface; the next check
    // expects it to be the one added to the cast.
    manager.InitAfterLoadAllSettings();
    EXPECT_EQ(manager.waterSurface, &surface);
    EXPECT_EQ(surface.waves.size(), static_cast<size_t>(c.waves));
    EXPECT_NE(std::string(surface.texture1Path).find("water_"), std::string::npos);
    // The near plane is 0.5 and the far plane comes from the case, so the visible water depends on
    // each level's camera.
    LookAt(c.eye, c.at, 0.5f, c.farZ);
    for (int frame = 0; frame < 10; ++frame) {
        surface.Update(1.0f / 60.0f);
        manager.Update(1.0f / 60.0f);
        ASSERT_NE(surface.mesh, nullptr);
        HostGXClearDraws();
        surface.Render();
        // Each frame must produce exactly one draw, which means the surface is drawn as one call
        // and nothing else is recorded.
        ASSERT_EQ(HostGXGetDraws().size(), 1u);
        EXPECT_EQ(HostGXGetDraws().back().primitive, GX_TRIANGLES);
    }
    const std::string reports = Reports();
    EXPECT_EQ(reports.find("maxVertices"), std::string::npos) << reports;
    EXPECT_EQ(reports.find("maxIndices"), std::string::npos) << reports;
    EXPECT_EQ(reports.find("Failed to load"), std::string::npos) << reports;
    EXPECT_EQ(reports.find("WARNING"), std::string::npos) << reports;
}

// The test names come from the level names, e.g. SampleSeaTest.FramesOverTheSea/MainMenu.
INSTANTIATE_TEST_SUITE_P(WaterSurface, SampleSeaTest,
                         ::testing::Values(SeaCase{"MainMenu", {0.0f, 3.0f, -10.0f}, {0.0f, 0.5f, 30.0f}, 300.0f, 3},
                                           SeaCase{"OpenSea_BeachToEmerald",
                                                   {0.0f, 6.0f, -12.0f},
                                                   {0.0f, 0.0f, 15.0f},
                                                   400.0f,
                                                   2}),
                         [](const auto& info) { return std::string(info.param.level); });

}  // namespace
