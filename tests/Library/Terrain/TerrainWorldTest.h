#pragma once
// Fixture of the terrain manager's tests: the terrain pieces' fixture with
// the manager initialised for the program, elements placed from settings
// text, a camera, a hook object the cases may answer through, and the
// sample disc's main-area level loaded as a scene loads it.

#include <memory>
#include <string>
#include <vector>

#include "Console/Host/GXHost.h"
#include "Library/Base/CastManager.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Math/Matrix4.h"
#include "Library/Terrain/TerrainElement.h"
#include "Library/Terrain/TerrainManager.h"
#include "Library/Terrain/TerrainSector.h"
#include "Library/Terrain/TerrainTrigger.h"
#include "SettingsText.h"
#include "TerrainTest.h"

// Answers the terrain's two services of the game as a case sets them.
class TerrainHooks : public MainCallbacks {
public:
    bool IsTerrainElementVisible(const char* name, int upgrades) override {
        asked.push_back(std::string(name) + ":" + std::to_string(upgrades));
        return upgrades == 0 || upgrades == allowedUpgrades;
    }
    bool UseShadows() override { return shadows; }

    int allowedUpgrades = 0;
    bool shadows = true;
    std::vector<std::string> asked;
};

class TerrainWorldTest : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        Manager()->Init();
    }
    void TearDown() override {
        // Elements leave the manager before it exits; the level's casts own theirs.
        placed.clear();
        if (levelLoaded) {
            CastManager::Instance()->DestroyGroup(Cast::GROUP_GAMESTATE);
        }
        while (Manager()->IsInitialised()) {
            Manager()->Exit();
        }
        TerrainTest::TearDown();
    }

    static TerrainManager* Manager() { return TerrainManager::Instance(); }

    // A piece of one mesh bone ("<name>_L0", a grid of `size` at `height`) and the given properties.
    void PutFlatPiece(const std::string& name, std::vector<rigw::BoneAttribute> properties = {}, float size = 10.0f,
                      float height = 0.0f) {
        rigw::TerrainPieceDescription piece;
        piece.name = name;
        piece.properties = std::move(properties);
        piece.bones = {{name + "_L0", {0, 0, 0}, {}}};
        piece.size = size;
        piece.height = height;
        PutPiece(piece);
    }

    // A distribution mesh: file and mesh bear the name, which ends in "L" and a digit.
    void PutDistributionMesh(const std::string& name) {
        rigw::TerrainPieceDescription piece;
        piece.name = name;
        piece.bones = {{name, {0, 0, 0}, {}}};
        piece.size = 0.5f;
        piece.cells = 1;
        PutPiece(piece);
    }

    // Created, named and read from "[Section] name { keys }" as a cast reads it.
    template <class T = TerrainElement>
    T* Place(const char* name, const std::string& keys, const char* section = "TerrainElement") {
        T* element = new T();
        placed.emplace_back(element);
        element->SetName(name);
        ReadSettings(*element, std::string("[") + section + "] \"" + name + "\"\n{\n" + keys + "}\n", name);
        return element;
    }
    // Keys of an element at a position with an archetype.
    static std::string At(float x, float y, float z, const std::string& archetype, const std::string& more = "") {
        return "\"Position\" " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) +
               "\n\"Archetype\" \"" + archetype + "\"\n" + more;
    }
    // Deletes a placed element (it leaves the manager).
    void Remove(TerrainElement* element) {
        for (auto it = placed.begin(); it != placed.end(); ++it) {
            if (it->get() == element) {
                placed.erase(it);
                return;
            }
        }
    }

    // A camera at `eye` looking at `target`, 60 degrees wide, far plane 500.
    static void LookAt(const Vector3& eye, const Vector3& target) {
        GraphicsManager* gm = GraphicsManager::Instance();
        gm->SetMatrix(Matrix4::CreateLookAt(eye, target, Vector3::Y_AXIS), MATRIXSTACK_VIEW);
        gm->SetMatrix(Matrix4::CreatePerspective(1.0472f, 4.0f / 3.0f, 0.5f, 500.0f, true), MATRIXSTACK_PROJECTION);
    }

    // Meshes drawn since the count began.
    static u64 DrawCalls() { return HostGXTotalCount(HOST_GX_GXBegin) + HostGXTotalCount(HOST_GX_GXCallDisplayList); }

    // The main area of the sample disc, loaded as a scene with a level loads it.
    void LoadMainArea() {
        CopySampleDiscFolder(disc, "common/models");
        CopySampleDiscFolder(disc, "common/levels/MainArea");
        CopySampleDiscFolder(disc, "common/particle_textures");
        Files()->SetShortcut("<LP>", "common/levels/MainArea");
        Files()->SetShortcut("<TP>", "Textures");
        CastManager* casts = CastManager::Instance();
        Cast* sectors = casts->CreateCast("MainAreaSectors", "<LP>/sector.txt", Cast::GROUP_GAMESTATE, false);
        Cast* level = casts->CreateCast("MainAreaLevel", "<LP>/level.txt", Cast::GROUP_GAMESTATE, false);
        levelLoaded = true;
        Manager()->Init();
        Manager()->SetSectorPath("<LP>");
        Manager()->EnableDelayedLoading(true);
        casts->LoadSettings(sectors, nullptr);
        casts->LoadSettings(level, nullptr);
        Manager()->LoadDelayedData();
        Manager()->EnableDelayedLoading(false);
        Manager()->RebuildTree(true);
    }
    template <class T = TerrainElement>
    static T* Named(const char* name) {
        for (int group = 0; group < 2; ++group) {
            Cast* cast = CastManager::Instance()->GetCast(group == 0 ? "MainAreaSectors" : "MainAreaLevel");
            if (CastMember* member = cast ? cast->FindMember(name) : nullptr) {
                return dynamic_cast<T*>(member->object);
            }
        }
        return nullptr;
    }

    std::vector<std::unique_ptr<TerrainElement>> placed;
    bool levelLoaded = false;
};
