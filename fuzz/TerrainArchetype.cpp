// Terrain pieces from model files, as a level loads them: the archetype
// found, loaded (its meshes, collision shapes and bone settings read), then
// its meshes drawn through the terrain renderer and each collision shape
// placed for an element.
//
// Input: one byte n, n bytes of the piece's name (letters, digits and "_"
// kept), then the model file, written as "common/models/<name>.rig".

#include <string>

#include "Library/Collision/CollisionPrimitive.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Math/Matrix4.h"
#include "Library/Terrain/TerrainArchetype.h"
#include "Library/Terrain/TerrainRenderer.h"
#include "ModelRuntime/FileReader.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(TerrainArchetype) {
    if (size < 1 || size < 1u + data[0]) {
        return;
    }
    std::string name;
    for (size_t i = 1; i <= data[0]; ++i) {
        const char c = static_cast<char>(data[i]);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
            name += c;
        }
    }
    if (name.empty()) {
        name = "fuzz";
    }
    FuzzHost host;
    host.WriteDisc("common/models/" + name + ".rig", data + 1 + data[0], size - 1 - data[0]);
    FileSystem::Instance()->SetShortcut("<CP>", "common");
    GraphicsManager::Instance()->Init(nullptr);
    Rig* scene = Rig::Instance();
    scene->Init();
    {
        TerrainArchetype archetype(name.c_str(), 0);
        if (archetype.Prepare("<CP>/levels/fuzz")) {
            archetype.Load(false);
            TerrainRenderer renderer(TerrainManager::LIGHTING_MODE_NORMAL, nullptr);
            for (int i = 0; i < archetype.GetMeshCount(); ++i) {
                renderer.SetShader(archetype);
                renderer.SetOpacity(0.5f);
                renderer.SetTime(1.0f);
                renderer.SetBlending(1.0f, true);
                renderer.Apply();
                archetype.GetMesh(i)->Render();
            }
            for (int i = 0; i < archetype.GetCollisionPrimitiveCount(); ++i) {
                archetype.GetCollisionPrimitive(i, Matrix4::CreateTranslation(1, 2, 3), Vector3(2, 2, 2))
                    ->IsInside(Vector3::ZERO);
            }
        }
    }
    scene->Exit();
    rig::ResetLog();
    rig::ResetAllocator();
    rig::ResetFileReaders();
}
