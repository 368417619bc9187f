// Particle effects as settings and level files give them: the input read as
// each kind of particle object (the section type decides which takes it; the
// scene element copies its settings into a clone, the terrain's files itself
// with the terrain manager), then a few frames emitted, moved and drawn.

#include "Library/Base/AsciiSerializer.h"
#include "Library/File/FileSystem.h"
#include "Library/File/MemFile.h"
#include "Library/GameElements/GeParticleSystem.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/SpriteParticleSystem.h"
#include "Library/ParticleSystem/ParticleSystem.h"
#include "Library/Terrain/TerrainManager.h"
#include "Library/Terrain/TerrainParticles.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

void Read(Object& object, const uint8_t* data, size_t size) {
    MemFile* file = FuzzHost::MemoryFile(data, size);
    {
        AsciiSerializer reader(file, false);
        object.Serialize(&reader, AsciiSerializer::ANY_NAME);
    }
    FileSystem::Close(file);
}

}  // namespace

FUZZ_TARGET(ParticleSettings) {
    FuzzHost host;
    FileSystem::Instance()->SetShortcut("<CP>", "common");
    FileSystem::Instance()->SetShortcut("<TP>", "Textures");
    if (!GraphicsManager::Instance()->Init(nullptr) || !SpriteManager::Instance()->Init()) {
        return;
    }
    ParticleSystem world(0, "");
    SpriteParticleSystem screen;
    ProgressParticleEffect progress;
    GeParticleSystem element;
    TerrainManager::Instance()->Init();
    TerrainParticles terrain;
    Read(terrain, data, size);
    Read(world, data, size);
    Read(screen, data, size);
    Read(progress, data, size);
    GeParticleSystem* clone = element.Clone();
    Read(element, data, size);
    progress.Start(Vector2(100.0f, 100.0f));
    for (int frame = 0; frame < 4; ++frame) {
        world.doGenerateParticles = true;
        screen.doGenerateParticles = true;
        world.Update(0.25f);
        screen.Update(0.25f);
        progress.Update(2.0f);
        world.Render();
        element.Update(0.25f);
        element.Render();
        clone->Update(0.25f);
        clone->Render();
        terrain.Update(0.25f);
        terrain.Render();
        SpriteManager::Instance()->BeginRender();
        screen.Render();
        progress.Render();
        SpriteManager::Instance()->EndRender();
    }
    element.RemoveFromList(clone);
    delete clone;
    terrain.Reset();
    TerrainManager::Instance()->Exit();
}
