#pragma once
// The model runtime's host and the scene of everything loaded from model
// files. RigScene registers the loaded files, model templates, mesh templates
// and animations, each with the file it came from, so a file unloads with all
// it contributed; model templates and animations find each other by name
// whichever is loaded first. Rig is the one scene and the runtime's owner: it
// installs the runtime's file, log and allocation hooks over the program's
// file system, debug output and heaps, keeps the clock that recentres the
// animation clocks, and converts texture paths, pixel formats and vertex
// layouts between the runtime and the renderer.

#include <vector>

#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"
#include "Library/Base/Uncopyable.h"
#include "Library/Graphics/ImageFormat.h"

class RigAnimation;
class RigFile;
class RigMeshTemplate;
class RigModelTemplate;
class VertexDescriptor;

namespace rig {
struct data_type_definition;
struct file;
struct file_info;
struct file_reader;
struct pixel_layout;
}  // namespace rig

class RigScene : public Uncopyable {
public:
    // What a load takes from a file; a bit set.
    enum RigLoadFlags {
        LOADFLAG_DEFAULT = 0,
        LOADFLAG_IGNORE_TEXTURES = 1,
        LOADFLAG_IGNORE_MATERIALS = 2,
        LOADFLAG_IGNORE_ANIMATIONS = 4,  // only the file is opened and recorded
        LOADFLAG_IGNORE_MODELS = 8,
        LOADFLAG_IGNORE_MESHES = 16,
        LOADFLAG_RENAME_MESHES = 128,  // "<file base name>_Mesh%02d"
    };

    // One entry of a scene list: the object and the file it came from.
    template <typename T>
    struct FileMapping {
        RigFile* file;
        T object;
    };

    RigScene() = default;
    ~RigScene() override;

    // Reads the file whole and registers its meshes, models and animations (a
    // file holding animations contributes only those). Null, with nothing
    // registered, when it cannot be read. With the memory hint the load is
    // served from the second memory area.
    RigFile* Load(const char* name, RigLoadFlags flags, bool memoryHint);
    // One file with everything it contributed; false when not loaded. Names
    // are compared ignoring case.
    bool Unload(const RigFile* file);
    bool Unload(const char* name);
    // Deletes every model template, animation, mesh template and file.
    void UnloadAll();
    // Releases the lists' storage.
    void FreeStl();
    // The converted file under the project path when it exists, else the name.
    String GetDataPath(const char* name) const;

    int GetModelTemplateCount() const { return static_cast<int>(modelTemplates.size()); }
    RigModelTemplate* GetModelTemplate(int index) const;
    RigModelTemplate* GetModelTemplate(const char* name) const;
    bool HasModelTemplate(const char* name) const { return GetModelTemplate(name) != nullptr; }

    int GetMeshTemplateCount() const { return static_cast<int>(meshTemplates.size()); }
    RigMeshTemplate* GetMeshTemplate(int index) const;
    RigMeshTemplate* GetMeshTemplate(const char* name) const;
    // The first mesh template of that name that came from that file.
    RigMeshTemplate* GetMeshTemplate(const char* name, const RigFile* file) const;
    bool HasMeshTemplate(const char* name) const { return GetMeshTemplate(name) != nullptr; }
    // Every mesh template of the file of that name (ignoring case), in list order.
    std::vector<RigMeshTemplate*> GetMeshTemplatesFromFile(const char* fileName) const;

    int GetAnimationCount() const { return static_cast<int>(animations.size()); }
    RigAnimation* GetAnimation(int index) const;
    bool HasAnimation(const char* name) const;

    int GetFileCount() const { return static_cast<int>(files.size()); }
    RigFile* GetFile(int index) const { return files[static_cast<size_t>(index)]; }

    // True when the list holds an object of the same name.
    template <typename T>
    static bool IsInList(const std::vector<FileMapping<T>>& list, const T& object);

private:
    void LoadMeshes(RigFile* file, const char* name, rig::file_info* info, RigLoadFlags flags);
    void LoadModels(RigFile* file, rig::file_info* info);
    void LoadAnimations(RigFile* file, const char* name, rig::file_info* info);

    std::vector<RigFile*> files;
    std::vector<FileMapping<RigModelTemplate*>> modelTemplates;
    std::vector<FileMapping<RigMeshTemplate*>> meshTemplates;
    std::vector<FileMapping<RigAnimation*>> animations;
};

class Rig : public RigScene, public Singleton<Rig> {
public:
    Rig() = default;
    ~Rig() override;

    // Installs the runtime's reader, log and allocation hooks once; restarts the clock.
    void Init();
    // Unloads everything; the next Init installs the hooks again.
    void Exit();
    // Advances the clock; past maxTime it wraps and recentres every animation clock.
    void Update(float seconds);

    // A reader of the file through the program's file system, or null when it
    // cannot be opened. Freed by its close callback.
    rig::file_reader* CreateRigFileReader(const char* sourceFile, int sourceLine, const char* fileName) const;

    // FORMAT_A8R8G8B8 gives the runtime's ARGB8888 layout; other formats null.
    const rig::pixel_layout* ConvertFormat(ImageFormat format) const;
    // The converted texture of a file name stored in a model: the model's
    // sibling folder "<folder>_textures", the file name with ".tga".
    void ConvertTexturePath(const char* modelPath, String& texturePath) const;
    // The renderer's layout of a runtime vertex type.
    void GetVertexDescriptor(const rig::data_type_definition* type, VertexDescriptor& descriptor) const;
    // The runtime vertex type of a renderer layout; freed with operator delete[].
    rig::data_type_definition* CreateRigDataTypeDefinition(const VertexDescriptor& descriptor) const;

    // Diagnostics on the debug output.
    void PrintInfo(const char* fileName) const;
    void PrintFileStatistics(const rig::file* file) const;
    void PrintFileInfoStatistics(const rig::file_info* info) const;
    void PrintRigDataTypeDefinition(const rig::data_type_definition* type) const;
    void PrintModelInformation() const;

    bool IsInitialized() const { return initialized; }
    float GetCurrentTime() const { return currentTime; }

private:
    bool initialized = false;
    float maxTime = 3600.0f;
    float currentTime = 0.0f;
};
