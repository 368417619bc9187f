#include "Library/Graphics/Rig/Rig.h"

#include "Library/Debug/Debug.h"

RigFile* RigScene::Load(const char* name, RigLoadFlags, bool) {
    Error("RigScene::Load: cannot read model file %s\n", name ? name : "");
    return nullptr;
}

RigModelTemplate* RigScene::GetModelTemplate(const char*) const { return nullptr; }
