#pragma once
// The stack of loaded sound groups: the shared group lives for the whole run
// and every game state adds and removes its own. Each group has a cast
// "<group>SFX" bound to its sound settings file, which the caller loads.
//
// What is here is the stack and its casts; the sound lists, the event lists
// and the archive groups come with the sound layer's front end, which
// completes this class.

#include <vector>

#include "Library/Base/Cast.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"

class AudioRegistry : public Singleton<AudioRegistry> {
public:
    AudioRegistry() = default;
    ~AudioRegistry() override;

    void Create(const char* groupName, const char* castPath, Cast::Group group);
    // Unloads the newest group (its cast, unless its group's casts went first).
    void UnloadLast();
    void Exit();

    int GetRegistryCount() const { return static_cast<int>(groups.size()); }
    const std::vector<String>& GetGroups() const { return groups; }

private:
    std::vector<String> groups;  // in load order
};
