/*
 * Builds models, meshes, sky domes and textures from rig files through the shared model scene.
 * Each Create call looks a template up by name, loads its file only when that name is missing, and
 * instantiates from the template, so a file is read once however often its contents are asked for.
 * Sky domes pair a sky with an optional land model from a table indexed by type. Failures come
 * back as null with a warning or an error.
 */
#include "Game/ModelManager.h"

#include "Game/Character/Avatar.h"
#include "Game/GameData/GameData.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/Material.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Model.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Graphics/Rig/RigMesh.h"
#include "Library/Graphics/Rig/RigMeshTemplate.h"
#include "Library/Graphics/Rig/RigModel.h"
#include "Library/Graphics/Rig/RigModelTemplate.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"

namespace {

struct SkyDomeRow {
    const char* skyName;
    const char* skyFile;
    const char* skyTexture;
    const char* landName;
    const char* landFile;
    const char* landTexture;
};

// One row per TSkyDomeType, in its order; all rows share the sky model and differ in texture, and
// empty land strings mean no land, as in the first row.
const SkyDomeRow SKY_DOMES[SkyDome::ESkyDomeTypeCount] = {
    {"SkydomeA1", "<CP>/models/SkyboxA1.rig", "<CP>/models_textures/skybox_sky.tga", "", "", ""},
    {"SkydomeA1", "<CP>/models/SkyboxA1.rig", "<CP>/models_textures/skybox_sky_beach.tga", "SkyboxBeach",
     "<CP>/models/SkyboxBeach.rig", "<CP>/models_textures/skybox_land_beach.tga"},
    {"SkydomeA1", "<CP>/models/SkyboxA1.rig", "<CP>/models_textures/skybox_sky_fields.tga", "SkydomeFields",
     "<CP>/models/SkyboxFields.rig", "<CP>/models_textures/skybox_land_fields.tga"},
};

RigScene::RigLoadFlags TextureFlags(bool ignoreTextures) {
    return ignoreTextures ? RigScene::LOADFLAG_IGNORE_TEXTURES : RigScene::LOADFLAG_DEFAULT;
}

// The file is loaded only when the scene lacks the name, so once any file has supplied a template
// of that name, a later call naming another file gets the one already loaded. A file without the
// name leaves the lookup failing and returns null with a warning.
RigModelTemplate* ModelTemplate(const char* name, const char* fileName, RigScene::RigLoadFlags flags) {
    Rig* scene = Rig::Instance();
    if (!scene->HasModelTemplate(name)) {
        scene->Load(fileName, flags, false);
    }
    RigModelTemplate* modelTemplate = scene->GetModelTemplate(name);
    if (!modelTemplate) {
        Warning("ModelManager: no model %s in %s", name, fileName);
    }
    return modelTemplate;
}

RigMeshTemplate* MeshTemplate(const char* name, const char* fileName, RigScene::RigLoadFlags flags) {
    Rig* scene = Rig::Instance();
    if (!scene->HasMeshTemplate(name)) {
        scene->Load(fileName, flags, false);
    }
    RigMeshTemplate* meshTemplate = scene->GetMeshTemplate(name);
    if (!meshTemplate) {
        Warning("ModelManager: no mesh %s in %s", name, fileName);
    }
    return meshTemplate;
}

// Stage 0 of every batch material of every mesh.
void SetModelTexture(Model& model, Texture* texture) {
    // Null meshes and null batch materials are skipped; a null texture is set on each material as
    // it is.
    for (int m = 0; m < model.GetMeshCount(); ++m) {
        Mesh* mesh = model.GetMesh(m);
        for (int b = 0; mesh && b < mesh->GetBatchCount(); ++b) {
            if (Material* material = mesh->GetBatchMaterial(b)) {
                material->SetTexture(0, texture);
            }
        }
    }
}

}  // namespace

RigModel* ModelManager::CreateRigModel(const char* modelName, const char* fileName, bool ignoreTextures) {
    RigModelTemplate* modelTemplate = ModelTemplate(modelName, fileName, TextureFlags(ignoreTextures));
    return modelTemplate ? modelTemplate->InstantiateModel() : nullptr;
}

RigMesh* ModelManager::CreateRigMesh(const char* meshName, const char* fileName, bool ignoreTextures) {
    RigMeshTemplate* meshTemplate = MeshTemplate(meshName, fileName, TextureFlags(ignoreTextures));
    return meshTemplate ? meshTemplate->CreateRigMesh() : nullptr;
}

Mesh* ModelManager::CreateMesh(const char* meshName, const char* fileName, bool ignoreTextures) {
    RigMeshTemplate* meshTemplate = MeshTemplate(meshName, fileName, TextureFlags(ignoreTextures));
    return meshTemplate ? meshTemplate->CreateMesh(true, true, true) : nullptr;
}

Model* ModelManager::CreateModel(const char* modelName, const char* fileName, bool ignoreTextures) {
    RigModelTemplate* modelTemplate = ModelTemplate(modelName, fileName, TextureFlags(ignoreTextures));
    return modelTemplate ? modelTemplate->CreateModel(true, true, true) : nullptr;
}

// The cut is the later of the last "/" and the last "\", so mixed separators work:
// "data/models\Tree.rig" gives "Tree".
String ModelManager::GetBaseName(const String& fileName) {
    const int slash = fileName.FindReverse('/');
    const int backslash = fileName.FindReverse('\\');
    const int cut = slash > backslash ? slash : backslash;
    String name = fileName.SubString(cut + 1, fileName.Length());
    name.ReplaceNoCase(".rig", "", 0, false);
    return name;
}

RigModel* ModelManager::CreateRigModelFromFileName(const String& fileName, const String& modelName) {
    const String name = modelName.IsEmpty() ? GetBaseName(fileName) : modelName;
    return CreateRigModel(name, fileName, false);
}

RigMesh* ModelManager::CreateRigMeshFromFileName(const String& fileName, const String& meshName) {
    // Meshes default to the base name with "Shape" appended, so "<CP>/models/bird.rig" looks for
    // "birdShape".
    const String name = meshName.IsEmpty() ? GetBaseName(fileName) + "Shape" : meshName;
    return CreateRigMesh(name, fileName, false);
}

Avatar* ModelManager::CreateAvatar() {
    Avatar::LoadAnimations();
    const AvatarData& avatarData = GameData::Instance()->GetAvatarData();
    const String name = avatarData.GetModelName();
    const String file = avatarData.GetModelFilename();
    RigModel* model = CreateRigModel(name, file, false);
    if (!model) {
        Error("ModelManager: the avatar model %s of %s is missing", name.CStr(), file.CStr());
        return nullptr;
    }
    return new Avatar(model);
}

RigModel* ModelManager::CreateBird() {
    // The flight animation comes from its own file, loaded once and before the bird model.
    if (!Rig::Instance()->HasAnimation("bird_fly")) {
        Rig::Instance()->Load("<CP>/animations/bird_fly.rig", RigScene::LOADFLAG_DEFAULT, false);
    }
    return CreateRigModel("Bird", "<CP>/models/bird.rig", false);
}

SkyDome* ModelManager::CreateSkyDome(SkyDome::TSkyDomeType type) {
    if (type < 0 || type >= SkyDome::ESkyDomeTypeCount) {
        Error("ModelManager: no sky dome of type %d", static_cast<int>(type));
        return nullptr;
    }
    const SkyDomeRow& row = SKY_DOMES[type];
    // Textures in the rig file are ignored; the row's texture goes on stage 0 of every material
    // instead.
    Model* sky = CreateModel(row.skyName, row.skyFile, true);
    if (!sky) {
        Error("ModelManager: the sky model %s of %s is missing", row.skyName, row.skyFile);
        return nullptr;
    }
    Texture* texture = CreateTexture(row.skyTexture, false);
    SetModelTexture(*sky, texture);
    // CreateTexture gives the caller one reference, released here once the texture is set; a
    // failed load leaves the materials with a null texture.
    if (texture) {
        texture->Release();
    }
    Model* land = nullptr;
    // The land is built only when all three of its strings are non-empty. If its model is missing,
    // the sky already built is deleted so a failed dome leaves nothing behind.
    if (*row.landName && *row.landFile && *row.landTexture) {
        land = CreateModel(row.landName, row.landFile, true);
        if (!land) {
            Error("ModelManager: the land model %s of %s is missing", row.landName, row.landFile);
            delete sky;
            return nullptr;
        }
        Texture* landTexture = CreateTexture(row.landTexture, false);
        SetModelTexture(*land, landTexture);
        if (landTexture) {
            landTexture->Release();
        }
    }
    return new SkyDome(sky, land);
}

SkyDome* ModelManager::CreateSkyDome(const char* skyFile, const char* landFile) {
    // Neither model is checked for null, and the files' textures are kept. The names are fixed, so
    // when "SkydomeA1" is already in the scene the sky file is not read.
    return new SkyDome(CreateModel("SkydomeA1", skyFile, false), CreateModel("SkydomeA2", landFile, false));
}

String ModelManager::GetLowPath(const String& path) {
    const int slash = path.FindReverse('/');
    const int backslash = path.FindReverse('\\');
    const int fileStart = (slash > backslash ? slash : backslash) + 1;
    const int dot = path.FindReverse('.');
    // A dot in a folder name does not count: "data.v2/grass" comes back unchanged, while
    // "tex/grass.tga" becomes "tex/grass_low.tga".
    if (dot < fileStart) {
        return path;  // nothing to replace
    }
    return path.Left(dot) + "_low" + path.SubString(dot, path.Length());
}

Texture* ModelManager::CreateTexture(const char* path, bool preferLoaded) {
    TextureManager* textures = TextureManager::Instance();
    // Without preferLoaded the path is loaded as given; with it, an already loaded texture under
    // the data path is returned, and only otherwise is its "_low" file loaded.
    if (!preferLoaded) {
        return textures->Load(path, 1);
    }
    const String dataPath = textures->GetDataPath(path);
    if (Texture* loaded = textures->Find(dataPath)) {
        return loaded;
    }
    return textures->Load(GetLowPath(dataPath), 1);
}

void ModelManager::ReplaceMaterialTexture(RigMesh& mesh, const char* prefix, Texture* texture) {
    const RigMeshTemplate& meshTemplate = mesh.GetMeshTemplate();
    const String start(prefix);
    // Template material i is taken to drive batch i; a matching index past the mesh's batch count
    // is skipped.
    for (int i = 0; i < meshTemplate.GetMaterialCount(); ++i) {
        const RigMaterial* material = meshTemplate.GetMaterial(i);
        if (!material || !String(material->GetName()).StartsWith(start)) {
            continue;
        }
        if (i < mesh.GetBatchCount()) {
            if (Material* batchMaterial = mesh.GetBatchMaterial(i)) {
                batchMaterial->SetTexture(0, texture);
            }
        }
    }
}
