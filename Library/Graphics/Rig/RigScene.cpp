/*
 * Loads rig files and keeps, for each, the mesh templates, model templates and animations built
 * from it, every list entry paired with the RigFile it came from so Unload can delete exactly that
 * file's objects. Load builds meshes before models, because a model looks up its meshes by name
 * within the same file. Animations and model templates link to each other when a track group name
 * matches a model name, and the link is made by whichever of the two loads second. The scene owns
 * every file and object it creates and deletes them on Unload, UnloadAll or destruction.
 */
#include <algorithm>
#include <cstring>

#include "Library/Debug/Debug.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Graphics/Rig/RigFile.h"
#include "Library/Graphics/Rig/RigMeshTemplate.h"
#include "Library/Graphics/Rig/RigModelTemplate.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Platform/Platform.h"
#include "ModelRuntime/EntryPoints.h"

namespace {

// The name without ".rig" (when it occurs after the start) and without its folders.
String BaseName(const char* name) {
    // E.g. "chars/hero.rig": ".rig" is found at 10, cutting the last four characters gives
    // "chars/hero", and the part after the last "/" is "hero".
    String base(name);
    const int extension = base.FindReverse(String(".rig"));
    if (extension > 0) {
        base = base.Left(base.Length() - 4);
    }
    return base.SubString(base.FindReverse('/') + 1, String::END);
}

// An animation is named after its file: folders cut at the last "\" (or "/"),
// then the last ".rig" cut.
String AnimationName(const char* name) {
    // E.g. "anims\\walk.rig": the backslash is at 5, leaving "walk.rig", and ".rig" at 4 leaves
    // "walk"; with neither separator the search is negative and slash + 1 starts at 0.
    String base(name);
    int slash = base.FindReverse('\\');
    if (slash < 0) {
        slash = base.FindReverse('/');
    }
    base = base.SubString(slash + 1, String::END);
    const int extension = base.FindReverse(String(".rig"));
    return extension >= 0 ? base.Left(extension) : base;
}

template <typename T>
bool FromFile(const RigScene::FileMapping<T>& entry, const RigFile* file) {
    return entry.file == file;
}

// Deletes the objects of the file and erases their entries; the others keep their order.
template <typename T>
void DeleteFromFile(std::vector<RigScene::FileMapping<T>>& list, const RigFile* file) {
    // i advances only when nothing was erased, since erase moves the next entry into slot i.
    for (size_t i = 0; i < list.size();) {
        if (FromFile(list[i], file)) {
            delete list[i].object;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// The first object of that name, or null.
template <typename T>
T FindByName(const std::vector<RigScene::FileMapping<T>>& list, const char* name, const RigFile* file = nullptr) {
    for (const RigScene::FileMapping<T>& entry : list) {
        // A null file matches entries of every file; a null name matches nothing.
        if ((!file || entry.file == file) && name && entry.object->HasName(name)) {
            return entry.object;
        }
    }
    return nullptr;
}

}  // namespace

RigScene::~RigScene() { UnloadAll(); }

template <typename T>
bool RigScene::IsInList(const std::vector<FileMapping<T>>& list, const T& object) {
    // Compares by name only; each caller checks before pushing the new object, so it never matches
    // itself, and a null name never counts as a duplicate.
    const char* name = object->GetName();
    return std::any_of(list.begin(), list.end(),
                       [name](const FileMapping<T>& entry) { return name && entry.object->HasName(name); });
}

RigFile* RigScene::Load(const char* name, RigLoadFlags flags, bool memoryHint) {
    if (!name) {
        return nullptr;
    }
    // The pushed heap hint is popped on both return paths below, the failure branch and the end.
    if (memoryHint) {
        PushHint(HEAPHINT_MEM2);
    }
    RigFile* file = new RigFile;
    rig_file_info* info = nullptr;
    if (file->Open(name)) {
        info = RigGetFileInfo(file->GetRigFile());
    }
    // A file that cannot be opened or has no info is deleted and null returned; nothing is added
    // to any list.
    if (!info) {
        delete file;
        if (memoryHint) {
            PopHint();
        }
        return nullptr;
    }
    // With LOADFLAG_IGNORE_ANIMATIONS nothing is built from the file, yet it is still recorded in
    // files and returned, so it can be unloaded like any other.
    if (!(flags & LOADFLAG_IGNORE_ANIMATIONS)) {
        // A file with animations contributes only its animations.
        if (info->AnimationCount == 0) {
            if (!(flags & LOADFLAG_IGNORE_MESHES)) {
                // Meshes come first: LoadModels finds each model's meshes with
                // GetMeshTemplate(name, file).
                LoadMeshes(file, name, info, flags);
            }
            if (!(flags & LOADFLAG_IGNORE_MODELS)) {
                LoadModels(file, info);
            }
        }
        // Called even when the file has no animations; its loop then does nothing.
        LoadAnimations(file, name, info);
    }
    files.push_back(file);
    if (memoryHint) {
        PopHint();
    }
    // One unit of loading progress per file that loaded.
    GetGameHooks().AddLoadingProgress(1, false);
    return file;
}

void RigScene::LoadMeshes(RigFile* file, const char* name, rig::file_info* info, RigLoadFlags flags) {
    // With LOADFLAG_RENAME_MESHES, base "hero" and mesh index 3 give "hero_Mesh03".
    const String base = BaseName(name);
    for (int i = 0; i < info->MeshCount; ++i) {
        rig::mesh* mesh = info->Meshes[i];
        RigMeshTemplate* meshTemplate = new RigMeshTemplate(mesh);
        if (flags & LOADFLAG_RENAME_MESHES) {
            meshTemplate->SetName(String::Create("%s_Mesh%02d", base.CStr(), i).CStr());
        }
        if (!(flags & LOADFLAG_IGNORE_MATERIALS) && mesh->MaterialBindingCount > 0) {
            const int groupCount = RigGetMeshTriangleGroupCount(mesh);
            const rig_tri_material_group* groups = RigGetMeshTriangleGroups(mesh);
            // Consecutive groups selecting the same binding share one material: bindings 0, 0, 1,
            // 0 add materials for 0, 1, 0, three in all; the g > 0 test makes the first group
            // always add.
            int previous = -1;
            for (int g = 0; g < groupCount; ++g) {
                // Only the low 16 bits of MaterialIndex select the binding.
                const int binding = groups[g].MaterialIndex & 0xFFFF;
                if (g > 0 && binding == previous) {
                    continue;
                }
                previous = binding;
                if (binding >= mesh->MaterialBindingCount) {
                    // The run still counts, so the groups keep their numbering.
                    Warning("RigScene: mesh '%s' group %d selects material binding %d of %d\n",
                            mesh->Name ? mesh->Name : "", g, binding, mesh->MaterialBindingCount);
                    meshTemplate->AddMaterial(nullptr);
                    continue;
                }
                meshTemplate->AddMaterial(new RigMaterial(name, mesh->MaterialBindings[binding].Material,
                                                          (flags & LOADFLAG_IGNORE_TEXTURES) != 0));
            }
        }
        // A duplicate name is only warned about; both templates stay, and name lookups return the
        // earlier one.
        if (IsInList(meshTemplates, meshTemplate)) {
            Warning("Duplicate mesh template name '%s'!", meshTemplate->GetName());
        }
        meshTemplates.push_back({file, meshTemplate});
    }
}

void RigScene::LoadModels(RigFile* file, rig::file_info* info) {
    for (int i = 0; i < info->ModelCount; ++i) {
        rig::model* model = info->Models[i];
        RigModelTemplate* modelTemplate = new RigModelTemplate(model);
        if (IsInList(modelTemplates, modelTemplate)) {
            Warning("Duplicate model template name '%s'!", modelTemplate->GetName());
        }
        modelTemplates.push_back({file, modelTemplate});
        // Mesh bindings resolve only within this file; a null mesh or a name not loaded from this
        // file is skipped without warning.
        for (int b = 0; b < model->MeshBindingCount; ++b) {
            const rig::mesh* mesh = model->MeshBindings[b].Mesh;
            if (const RigMeshTemplate* found = mesh ? GetMeshTemplate(mesh->Name, file) : nullptr) {
                modelTemplate->AddMeshTemplate(found);
            }
        }
        // Animations already loaded, from any file, are attached when one of their track groups
        // carries this model's name; AddAnimation runs once per matching group.
        for (const FileMapping<RigAnimation*>& entry : animations) {
            const rig::animation* animation = entry.object->GetRigAnimation();
            for (int g = 0; g < animation->TrackGroupCount; ++g) {
                const rig::track_group* group = animation->TrackGroups[g];
                if (group && group->Name && modelTemplate->HasName(group->Name)) {
                    modelTemplate->AddAnimation(entry.object);
                }
            }
        }
    }
}

void RigScene::LoadAnimations(RigFile* file, const char* name, rig::file_info* info) {
    // Every animation in a file gets the same name, taken from the file name, so the second and
    // later ones of one file meet the duplicate warning.
    const String animationName = AnimationName(name);
    for (int i = 0; i < info->AnimationCount; ++i) {
        rig::animation* rigAnimation = info->Animations[i];
        RigAnimation* animation = new RigAnimation(rigAnimation);
        animation->SetName(animationName.CStr());
        if (IsInList(animations, animation)) {
            Warning("Duplicate animation name '%s'!", animation->GetName());
        }
        animations.push_back({file, animation});
        for (int g = 0; g < rigAnimation->TrackGroupCount; ++g) {
            const rig::track_group* group = rigAnimation->TrackGroups[g];
            // Links to model templates already loaded, from any file; GetModelTemplate returns
            // only the first of a name.
            if (RigModelTemplate* modelTemplate = group ? GetModelTemplate(group->Name) : nullptr) {
                modelTemplate->AddAnimation(animation);
            }
        }
    }
}

bool RigScene::Unload(const RigFile* file) {
    // Only a file this scene holds is unloaded; another pointer or null returns false and deletes
    // nothing.
    const auto found = std::find(files.begin(), files.end(), file);
    if (!file || found == files.end()) {
        return false;
    }
    // Models and meshes go first, so the loop below detaches animations only from model templates
    // of other files.
    DeleteFromFile(modelTemplates, file);
    DeleteFromFile(meshTemplates, file);
    for (size_t i = 0; i < animations.size();) {
        if (!FromFile(animations[i], file)) {
            ++i;
            continue;
        }
        RigAnimation* animation = animations[i].object;
        const rig::animation* rigAnimation = animation->GetRigAnimation();
        // Each of the file's animations is removed from every remaining model template named by
        // one of its track groups before it is deleted, so templates linked by name keep no
        // pointer to it.
        for (int g = 0; g < rigAnimation->TrackGroupCount; ++g) {
            const rig::track_group* group = rigAnimation->TrackGroups[g];
            for (const FileMapping<RigModelTemplate*>& entry : modelTemplates) {
                if (group && group->Name && entry.object->HasName(group->Name)) {
                    entry.object->RemoveAnimation(animation);
                }
            }
        }
        delete animation;
        animations.erase(animations.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The file leaves the list only after its objects are gone; const is cast away because this is
    // the pointer Load allocated.
    files.erase(std::find(files.begin(), files.end(), file));
    RigFile* owned = const_cast<RigFile*>(file);
    owned->Close();
    delete owned;
    return true;
}

bool RigScene::Unload(const char* name) {
    for (RigFile* file : files) {
        // Case-insensitive; only the first matching file is unloaded.
        if (file->GetFileName().CompareNoCase(name) == 0) {
            return Unload(file);
        }
    }
    return false;
}

void RigScene::UnloadAll() {
    // Everything goes at once, so no animation needs detaching; the lists are cleared after the
    // deletes.
    for (FileMapping<RigModelTemplate*>& entry : modelTemplates) {
        delete entry.object;
    }
    for (FileMapping<RigAnimation*>& entry : animations) {
        delete entry.object;
    }
    for (FileMapping<RigMeshTemplate*>& entry : meshTemplates) {
        delete entry.object;
    }
    for (RigFile* file : files) {
        delete file;
    }
    modelTemplates.clear();
    animations.clear();
    meshTemplates.clear();
    files.clear();
}

void RigScene::FreeStl() {
    // Swapping with empty vectors releases their storage, which clear does not; the objects are
    // not deleted, so UnloadAll comes first when they must be freed.
    std::vector<RigFile*>().swap(files);
    std::vector<FileMapping<RigModelTemplate*>>().swap(modelTemplates);
    std::vector<FileMapping<RigMeshTemplate*>>().swap(meshTemplates);
    std::vector<FileMapping<RigAnimation*>>().swap(animations);
}

String RigScene::GetDataPath(const char* name) const {
    FileSystem* fileSystem = FileSystem::Instance();
    String path = fileSystem->DecodePath(name);
    // When the decoded name contains the decoded "<CP>/" path it is swapped for the decoded
    // "<PP>/" path; if that file exists it is returned, otherwise the name as passed, undecoded.
    const String common = fileSystem->DecodePath("<CP>/");
    const String project = fileSystem->DecodePath("<PP>/");
    path.ReplaceNoCase(common, project, 0, false);
    if (fileSystem->FileExists(path.CStr())) {
        return path;
    }
    return String(name);
}

RigModelTemplate* RigScene::GetModelTemplate(int index) const {
    // No range check: index must be below the model template count.
    return modelTemplates[static_cast<size_t>(index)].object;
}

RigModelTemplate* RigScene::GetModelTemplate(const char* name) const { return FindByName(modelTemplates, name); }

RigMeshTemplate* RigScene::GetMeshTemplate(int index) const { return meshTemplates[static_cast<size_t>(index)].object; }

RigMeshTemplate* RigScene::GetMeshTemplate(const char* name) const { return FindByName(meshTemplates, name); }

RigMeshTemplate* RigScene::GetMeshTemplate(const char* name, const RigFile* file) const {
    // A null file returns null instead of searching every file.
    return file ? FindByName(meshTemplates, name, file) : nullptr;
}

std::vector<RigMeshTemplate*> RigScene::GetMeshTemplatesFromFile(const char* fileName) const {
    std::vector<RigMeshTemplate*> found;
    for (const FileMapping<RigMeshTemplate*>& entry : meshTemplates) {
        // File names compare case-insensitively; meshes of every file with that name are gathered
        // in load order.
        if (entry.file->GetFileName().CompareNoCase(fileName) == 0) {
            found.push_back(entry.object);
        }
    }
    return found;
}

RigAnimation* RigScene::GetAnimation(int index) const { return animations[static_cast<size_t>(index)].object; }

bool RigScene::HasAnimation(const char* name) const {
    // A null name finds nothing.
    return std::any_of(animations.begin(), animations.end(), [name](const FileMapping<RigAnimation*>& entry) {
        return name && entry.object->HasName(name);
    });
}
