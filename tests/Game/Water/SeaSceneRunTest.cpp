#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "Game/Water/FloatingObjectManager.h"
#include "Game/Water/WaterSurface.h"
#include "Library/Base/Cast.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/Camera.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Math/MathUtil.h"
#include "SceneRunTest.h"

namespace {

// The title screen's sea in the program's own frame loop: the test scene
// reads the level "MainMenu", creates the surface and the floating-object
// manager in its level-objects cast and looks at the water from a fixed
// camera.
class SeaSceneRunTest : public SceneRunTest {
protected:
    void SetUp() override {
        SceneRunTest::SetUp();
        UseSampleDisc("common/levels/MainMenu");
        SceneHost::levelFolder = "MainMenu";
        camera.viewMatrix = Matrix4::CreateLookAt(Vector3(0.0f, 3.0f, -10.0f), Vector3(0.0f, 0.5f, 30.0f),
                                                  Vector3(0.0f, 1.0f, 0.0f));
        camera.projectionMatrix.BuildPerspective(Math::PI / 3.0f, 4.0f / 3.0f, 0.5f, 300.0f, true);
    }

    BaseCamera camera;
};

// What one 3D pass drew of the water.
struct WaterDraw {
    bool afterUpdate = false;  // the scene had updated the water before
    size_t draws = 0;
    int primitive = -1;
    int drawnIndices = 0;
    int meshIndices = 0;
};

}  // namespace

TEST_F(SeaSceneRunTest, TheTitleScreensSeaIsOneTriangleListEveryFrame) {
    std::unique_ptr<WaterSurface> surface;
    std::unique_ptr<FloatingObjectManager> manager;
    SceneHost::onInitBeforeLoadingSettings = [&](SceneHost& host) {
        surface = std::make_unique<WaterSurface>();
        manager = std::make_unique<FloatingObjectManager>();
        ASSERT_NE(host.GetLevelObjectsCast(), nullptr);
        host.GetLevelObjectsCast()->AddMember(surface.get(), "WaterSurface", false);
        host.GetLevelObjectsCast()->AddMember(manager.get(), "FloatingObjectManager", false);
        host.SetCamera(&camera);
    };
    bool found = false;
    SceneHost::onInitAfterLoadingSettings = [&](SceneHost&) {
        manager->InitAfterLoadAllSettings();
        found = manager->waterSurface == surface.get();
    };
    int updates = 0;
    SceneHost::onUpdate = [&](SceneHost&, float seconds) {
        ++updates;
        surface->Update(seconds);
        manager->Update(seconds);
    };
    std::vector<WaterDraw> passes;
    bool decoded = false;
    bool indicesInRange = true;
    SceneHost::onRender = [&](SceneHost&) {
        // The recorder holds this pass's draws of the water alone.
        HostGXClearDraws();
        surface->Render();
        WaterDraw seen;
        seen.afterUpdate = updates > 0;
        const HostGXDraws& draws = HostGXGetDraws();
        seen.draws = draws.size();
        if (surface->mesh && seen.draws == 1) {
            seen.primitive = draws[0].primitive;
            seen.drawnIndices = draws[0].vertexCount;
            seen.meshIndices = surface->mesh->GetIndexStream()->GetSize();
            // The first drawn mesh whole: every index the processor read is
            // a vertex of the mesh (decoding every frame's would be slow).
            if (!decoded) {
                decoded = true;
                const u32 vertices = static_cast<u32>(surface->mesh->GetVertexUnit()->GetSize());
                for (const std::vector<u32>& vertex : HostGXDecodeDraw(draws[0])) {
                    indicesInRange = indicesInRange && !vertex.empty() && vertex[0] < vertices;
                }
            }
        }
        passes.push_back(seen);
    };
    SceneHost::onExit = [&](SceneHost&) {
        manager.reset();
        surface.reset();
    };
    EXPECT_EQ(RunMain(60), MAINRUN_FRAMES_DONE);

    EXPECT_TRUE(found);
    EXPECT_EQ(surface, nullptr);
    // The scene starts within the first frames; every pass after its first
    // update draws the water once, as a list of triangles over the mesh.
    int drawn = 0;
    for (size_t pass = 0; pass < passes.size(); ++pass) {
        const WaterDraw& seen = passes[pass];
        if (!seen.afterUpdate) {
            continue;
        }
        ++drawn;
        EXPECT_EQ(seen.draws, 1u) << "pass " << pass;
        EXPECT_EQ(seen.primitive, GX_TRIANGLES) << "pass " << pass;
        EXPECT_GT(seen.drawnIndices, 0) << "pass " << pass;
        EXPECT_EQ(seen.drawnIndices, seen.meshIndices) << "pass " << pass;
    }
    EXPECT_GE(drawn, 55);
    EXPECT_TRUE(decoded);
    EXPECT_TRUE(indicesInRange);
    EXPECT_GE(drawn, updates - 1);
    const std::string log = Reports();
    EXPECT_NE(log.find("Create <CP>/levels/MainMenu/level_objects.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("Create common/misc_textures/water_swell.tga"), std::string::npos);
    EXPECT_NE(log.find("Create common/misc_textures/water_ripples.tga"), std::string::npos);
    EXPECT_EQ(log.find("The value of maxVertices was too low"), std::string::npos);
    EXPECT_EQ(log.find("maxIndices"), std::string::npos);
    EXPECT_EQ(log.find("section not valid"), std::string::npos);
}
