#pragma once
// The game's factory of models: it loads the model file holding a named model
// or mesh only when the model scene lacks it, and builds the avatar, the bird,
// the sky domes, skinned and static models, meshes and model textures.
// Everything it returns belongs to the caller; the templates behind it belong
// to the model scene.

#include "Game/Weather/SkyDome.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"

class Avatar;
class Mesh;
class Model;
class RigMesh;
class RigModel;
class Texture;

class ModelManager : public Singleton<ModelManager> {
public:
    void Init() {}
    void Exit() {}

    // Null when the file cannot be loaded or holds nothing of that name.
    RigModel* CreateRigModel(const char* modelName, const char* fileName, bool ignoreTextures);
    RigMesh* CreateRigMesh(const char* meshName, const char* fileName, bool ignoreTextures);
    Mesh* CreateMesh(const char* meshName, const char* fileName, bool ignoreTextures);
    Model* CreateModel(const char* modelName, const char* fileName, bool ignoreTextures);
    // An empty name means the one named after the file.
    RigModel* CreateRigModelFromFileName(const String& fileName, const String& modelName);
    RigMesh* CreateRigMeshFromFileName(const String& fileName, const String& meshName);

    // The profile avatar's model with the locomotion animations; null with an
    // error when the model is missing.
    Avatar* CreateAvatar();
    RigModel* CreateBird();
    // Null with an error when a model of the type is missing.
    SkyDome* CreateSkyDome(SkyDome::TSkyDomeType type);
    SkyDome* CreateSkyDome(const char* skyFile, const char* landFile);
    // One reference for the caller. preferLoaded: the texture when it is
    // loaded, else its "_low." variant.
    Texture* CreateTexture(const char* path, bool preferLoaded);
    // Stage 0 of each batch material whose template material name begins with the prefix.
    void ReplaceMaterialTexture(RigMesh& mesh, const char* prefix, Texture* texture);

    // The file name without folders ("/" or "\") and without ".rig".
    static String GetBaseName(const String& fileName);
    // The path with the last "." of its file name replaced by "_low.".
    static String GetLowPath(const String& path);
};
