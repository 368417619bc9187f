// The sea's sections of a level file: the water surface and the floating-object
// manager read from the level-objects cast, then a few frames of the sea built
// for a camera over the water and a floating element placed on it.

#include "Game/Water/FloatingObjectManager.h"
#include "Game/Water/WaterSurface.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/File/FileSystem.h"
#include "Library/GameElements/GameElement.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector3.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

class Crate : public GameElement {
public:
    void Render() override {}
    void Update(float) override {}
};

}  // namespace

FUZZ_TARGET(WaterLevel) {
    FuzzHost host;
    host.WriteDisc("common/levels/Fuzz/level_objects.txt", data, size);
    FileSystem::Instance()->SetShortcut("<CP>", "common");
    GraphicsManager* graphics = GraphicsManager::Instance();
    graphics->Init(nullptr);
    graphics->SetMatrix(Matrix4::CreateLookAt(Vector3(0.0f, 6.0f, -10.0f), Vector3(0.0f, 0.0f, 20.0f),
                                              Vector3(0.0f, 1.0f, 0.0f)),
                        MATRIXSTACK_VIEW);
    Matrix4 projection;
    projection.BuildPerspective(Math::PI / 3.0f, 4.0f / 3.0f, 0.5f, 120.0f, true);
    graphics->SetMatrix(projection, MATRIXSTACK_PROJECTION);
    {
        WaterSurface surface;
        FloatingObjectManager manager;
        Crate crate;
        CastManager* casts = CastManager::Instance();
        Cast* level = casts->CreateCast("Level", "<CP>/levels/Fuzz/level_objects.txt", Cast::GROUP_GAMESTATE, false);
        level->AddMember(&surface, "WaterSurface", false);
        level->AddMember(&manager, "FloatingObjectManager", false);
        level->AddMember(&crate, "Floating_Crate", false);
        casts->LoadSettings(level, nullptr);
        manager.InitAfterLoadAllSettings();
        for (int frame = 0; frame < 3; ++frame) {
            surface.Update(1.0f / 60.0f);
            manager.Update(1.0f / 60.0f);
            surface.Render();
        }
        casts->DestroyGroup(Cast::GROUP_GAMESTATE);
    }
}
