#pragma once
// The model runtime's wrapper: its allocator, file and log callbacks, and the
// scene of everything loaded from model files (files, model templates, mesh
// templates, animations), which every loader of the game goes through.
//
// Starting and stopping are here, and the scene's loading entry: model files
// cannot be read yet, so a load fails with an error and no template exists.
// The model layer completes both classes.

#include "Library/Base/Singleton.h"

class RigFile;
class RigModelTemplate;

class RigScene {
public:
    // What a load takes from a file; a bit set.
    enum RigLoadFlags {
        LOADFLAG_DEFAULT = 0,
        LOADFLAG_IGNORE_TEXTURES = 1,
        LOADFLAG_IGNORE_MATERIALS = 2,
        LOADFLAG_IGNORE_ANIMATIONS = 4,
        LOADFLAG_IGNORE_MODELS = 8,
        LOADFLAG_IGNORE_MESHES = 16,
        LOADFLAG_RENAME_MESHES = 128,
    };

    virtual ~RigScene() = default;

    // The loaded file, or null when it cannot be read (logged as an error).
    RigFile* Load(const char* name, RigLoadFlags flags, bool memoryHint);
    // The model template of that name, or null.
    RigModelTemplate* GetModelTemplate(const char* name) const;
};

class Rig : public RigScene, public Singleton<Rig> {
public:
    void Init() {
        initialized = true;
        time = 0.0f;
    }
    void Exit() { initialized = false; }
    // Advances the animation clock of everything the runtime plays.
    void Update(float seconds) { time += seconds; }
    float GetTime() const { return time; }

    bool initialized = false;
    float time = 0.0f;  // seconds since Init
};
