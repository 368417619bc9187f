// Model files through the model scene, as a game state loads them: the file
// read and checked, its meshes, materials (embedded textures copied or
// decoded, external ones loaded), skeletons and models registered; then every
// model drawn once and bone 0's attributes read.

#include "Library/File/FileSystem.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Model.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Graphics/Rig/RigModelTemplate.h"
#include "ModelRuntime/FileReader.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(ModelScene) {
    FuzzHost host;
    host.WriteDisc("common/models/fuzz.rig", data, size);
    FileSystem::Instance()->SetShortcut("<CP>", "common");
    GraphicsManager::Instance()->Init(nullptr);
    Rig* scene = Rig::Instance();
    scene->Init();
    if (scene->Load("<CP>/models/fuzz.rig", RigScene::LOADFLAG_DEFAULT, false)) {
        for (int i = 0; i < scene->GetModelTemplateCount(); ++i) {
            const RigModelTemplate* modelTemplate = scene->GetModelTemplate(i);
            Model* model = modelTemplate->CreateModel(true, true, true);
            model->Render();
            delete model;
            const RigSkeleton* skeleton = modelTemplate->GetSkeleton();
            skeleton->FindBoneAttributeInt(0, "ISWALKABLE", 0);
            skeleton->FindBoneAttributeFloat(0, "WATERLEVEL", 0.0f);
            skeleton->FindBoneAttributeString(0, "ANIMTYPE", "");
            skeleton->FindBone("bj", 2);
        }
    }
    scene->Exit();
    rig::ResetLog();
    rig::ResetAllocator();
    rig::ResetFileReaders();
}
