#include "Library/Sound/AudioRegistry.h"

#include "Library/Base/CastManager.h"

AudioRegistry::~AudioRegistry() = default;

void AudioRegistry::Create(const char* groupName, const char* castPath, Cast::Group group) {
    const String name(groupName ? groupName : "");
    CastManager::Instance()->CreateCast(name + "SFX", castPath, group, false);
    groups.push_back(name);
}

void AudioRegistry::UnloadLast() {
    if (groups.empty()) {
        return;
    }
    const String castName = groups.back() + "SFX";
    groups.pop_back();
    if (CastManager::HasInstance()) {
        CastManager* casts = CastManager::Instance();
        if (Cast* cast = casts->GetCast(castName)) {
            casts->DestroyCast(cast);
        }
    }
}

void AudioRegistry::Exit() {
    while (!groups.empty()) {
        UnloadLast();
    }
}
