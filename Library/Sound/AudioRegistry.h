#pragma once
// The stack of loaded sound groups. Each group is one sound list read into an
// event list of the sound engine, one cast ("<group>SFX", member "SFX") whose
// settings file tunes the events, one archive group on the sound heap and one
// heap level. The newest group is unloaded first; "Shared" lives for the whole
// run and every game state adds and removes its own.

#include <vector>

#include "Library/Base/Cast.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"

class AudioEventList;

class AudioRegistry : public Singleton<AudioRegistry> {
public:
    // "<CP>\Sfx\<group>.txt".
    static constexpr const char* SOUND_LIST_PATH = "<CP>\\Sfx\\%s.txt";

    AudioRegistry() = default;
    // Unloads every group still loaded.
    ~AudioRegistry() override;

    // Loads the group's sound list, cast and archive group. A group without a
    // sound list pushes nothing. The cast's settings are loaded by the caller.
    void Create(const char* groupName, const char* castPath, Cast::Group group);
    // Reads the sound list into a new event list of the sound engine,
    // registering one sample per event.
    AudioEventList* CreateAudioEventList(const char* groupName, const char* filename);
    // Unloads the newest group.
    void UnloadLast();
    void Exit();

    // The number of groups loaded.
    int GetRegistryCount() const { return static_cast<int>(groups.size()); }
    const std::vector<String>& GetGroups() const { return groups; }

private:
    std::vector<String> groups;  // in load order
};
