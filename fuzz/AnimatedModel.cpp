// Model files made into animated models: every model of the file
// instantiated with its skinned meshes bound to its skeleton (the vertices'
// bone indices checked against the bindings), posed, skinned and drawn; and
// a sampler made for it.

#include "Library/File/FileSystem.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Graphics/Rig/RigAnimationSampler.h"
#include "Library/Graphics/Rig/RigModel.h"
#include "Library/Graphics/Rig/RigModelTemplate.h"
#include "Library/Math/Matrix4.h"
#include "ModelRuntime/FileReader.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(AnimatedModel) {
    FuzzHost host;
    host.WriteDisc("common/models/fuzz.rig", data, size);
    FileSystem::Instance()->SetShortcut("<CP>", "common");
    GraphicsManager::Instance()->Init(nullptr);
    Rig* scene = Rig::Instance();
    scene->Init();
    if (scene->Load("<CP>/models/fuzz.rig", RigScene::LOADFLAG_DEFAULT, false)) {
        for (int i = 0; i < scene->GetModelTemplateCount(); ++i) {
            RigModelTemplate* modelTemplate = scene->GetModelTemplate(i);
            if (RigModel* model = modelTemplate->InstantiateModel()) {
                model->Update(0.1f);
                Matrix4 bone;
                model->GetPosedBoneMatrix(0, bone);
                model->PoseBone(0, bone);
                model->Render();
                delete model;
            }
            if (RigAnimationSampler* sampler = modelTemplate->InstantiateAnimationSampler()) {
                sampler->Update(0.1f);
                delete sampler;
            }
        }
    }
    scene->Exit();
    rig::ResetLog();
    rig::ResetAllocator();
    rig::ResetFileReaders();
}
