// A level's terrain settings as a scene reads them: the input is the level's
// cast file (sectors, elements and triggers named by class), read with the
// sample disc's terrain pieces beside it while delayed loading is on; then
// the pieces are loaded, the tree built, and a few frames culled and drawn
// around a walker that moves through the triggers, with heights, ground data,
// element picks and collision candidates asked on the way.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Base/IPositionable.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"
#include "Library/Terrain/TerrainElement.h"
#include "Library/Terrain/TerrainManager.h"
#include "Library/Util/Color.h"
#include "ModelRuntime/FileReader.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"
#include "tools/writers/ModelFileBuilder.h"
#include "tools/writers/SampleTerrainPieces.h"

namespace {

class Walker : public IPositionable {
public:
    const Matrix4& GetMatrix() const override { return matrix; }
    void SetMatrix(const Matrix4& m) override { matrix = m; }
    Matrix4 matrix;
};

// Written once: the pieces do not change from run to run.
const std::vector<std::pair<std::string, std::vector<uint8_t>>>& PieceFiles() {
    static const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = [] {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> made;
        for (const rigw::TerrainPieceDescription& piece : rigw::SampleTerrainPieces()) {
            std::vector<uint8_t> bytes;
            if (rigw::MakeModelFile(rigw::TerrainPiece(piece), rigw::ModelFileOptions(), bytes)) {
                made.emplace_back("common/models/" + piece.name + ".rig", std::move(bytes));
            }
        }
        return made;
    }();
    return files;
}

}  // namespace

FUZZ_TARGET(TerrainLevel) {
    FuzzHost host;
    for (const auto& [path, bytes] : PieceFiles()) {
        host.WriteDisc(path, bytes.data(), bytes.size());
    }
    host.WriteDisc("common/levels/Fuzz/level.txt", data, size);
    FileSystem* files = FileSystem::Instance();
    files->SetShortcut("<CP>", "common");
    files->SetShortcut("<LP>", "common/levels/Fuzz");
    GraphicsManager* graphics = GraphicsManager::Instance();
    graphics->Init(nullptr);
    graphics->SetMatrix(Matrix4::CreateLookAt(Vector3(0.0f, 10.0f, -30.0f), Vector3(0.0f, 0.0f, 0.0f), Vector3::Y_AXIS),
                        MATRIXSTACK_VIEW);
    graphics->SetMatrix(Matrix4::CreatePerspective(Math::PI / 3.0f, 4.0f / 3.0f, 0.5f, 300.0f, true),
                        MATRIXSTACK_PROJECTION);
    Rig* scene = Rig::Instance();
    scene->Init();
    TerrainManager* terrain = TerrainManager::Instance();
    terrain->Init();
    {
        CastManager* casts = CastManager::Instance();
        Cast* level = casts->CreateCast("Level", "<LP>/level.txt", Cast::GROUP_GAMESTATE, false);
        terrain->Init();
        terrain->SetSectorPath("<LP>");
        terrain->EnableDelayedLoading(true);
        casts->LoadSettings(level, nullptr);
        terrain->LoadDelayedData();
        terrain->EnableDelayedLoading(false);
        terrain->RebuildTree(true);
        Walker walker;
        std::vector<TerrainElement*> found;
        for (int frame = 0; frame < 3; ++frame) {
            const float x = -20.0f + 20.0f * static_cast<float>(frame);
            walker.matrix.SetTranslation(x, terrain->GetHeightAt(x, x), x);
            terrain->UpdateTriggers(1.0f / 30.0f, &walker);
            terrain->Update(1.0f / 30.0f);
            terrain->RenderOpaque();
            terrain->RenderTransparent();
            float height = 0.0f;
            Color color;
            Vector3 normal;
            terrain->GetGroundDataAt(x, -x, height, &color, &normal);
            Vector3 position;
            terrain->PickElement(Ray(Vector3(x, 50.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 100.0f), false, position,
                                 &color, &normal);
            terrain->FindCollisions(Sphere(Vector3(x, 1.0f, x), 3.0f), found);
            for (TerrainElement* element : found) {
                element->IntersectsSphere(Sphere(Vector3(x, 1.0f, x), 3.0f));
            }
        }
        casts->DestroyGroup(Cast::GROUP_GAMESTATE);
        terrain->Exit();
    }
    terrain->Exit();
    scene->Exit();
    rig::ResetLog();
    rig::ResetAllocator();
    rig::ResetFileReaders();
}
