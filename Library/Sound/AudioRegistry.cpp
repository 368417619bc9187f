#include "Library/Sound/AudioRegistry.h"

#include "Console/OS.h"
#include "Library/Base/CastManager.h"
#include "Library/Base/FreeVector.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "Library/Sound/AudioEventList.h"
#include "Library/Sound/SoundEngine.h"
#include "Library/Sound/SoundListReader.h"

AudioRegistry::~AudioRegistry() {
    if (SoundEngine::HasInstance()) {
        Exit();
    }
    // Otherwise the engine went first at the program's end and took its
    // lists with it; nothing is left to unload.
}

void AudioRegistry::Create(const char* groupName, const char* castPath, Cast::Group group) {
    const OSTime start = OSGetTime();
    const String listPath = String::Create(SOUND_LIST_PATH, groupName);
    if (FileSystem::Instance()->FileExists(listPath)) {
        Cast* cast =
            CastManager::Instance()->CreateCast(String::Create("%sSFX", groupName), castPath, group, false);
        AudioEventList* list = CreateAudioEventList(groupName, listPath);
        // The engine owns the list; the cast only tunes it.
        cast->AddMember(list, "SFX", false);
        SoundEngine::Instance()->LoadGroup(groupName);
        groups.emplace_back(groupName);
    }
    OSReport("PERFORMANCE TIMER: %s: %f sec\n", groupName, OSTicksToSeconds(OSGetTime() - start));
}

AudioEventList* AudioRegistry::CreateAudioEventList(const char* groupName, const char* filename) {
    const OSTime start = OSGetTime();
    SoundEngine* engine = SoundEngine::Instance();
    AudioEventList* list = new AudioEventList();
    engine->AddAudioEventList(list);

    File* file = FileSystem::Instance()->Open(filename, "r", FileSystem::OPEN_STANDARD);
    if (file) {
        SoundListReader reader(file, filename);
        // Each line's sample is registered once the next counted line has
        // been added, the last one after the end of the file. An event that
        // the list refused, or one without a name, gets no sample.
        String pending;
        String name;
        while (reader.Next(name)) {
            const bool added = list->AddAudioEvent(name) != nullptr;
            if (!pending.IsEmpty()) {
                engine->LoadSfx(pending, pending, SoundEngine::SAMPLE_FLAGS);
            }
            pending = added ? name : String();
        }
        if (!pending.IsEmpty()) {
            engine->LoadSfx(pending, pending, SoundEngine::SAMPLE_FLAGS);
        }
        FileSystem::Close(file);
    }
    OSReport("Load AudioGroup: %s %f\n", groupName, OSTicksToSeconds(OSGetTime() - start));
    return list;
}

void AudioRegistry::UnloadLast() {
    SoundEngine::Instance()->UnloadGroup();
    if (!groups.empty()) {
        groups.pop_back();
    }
}

void AudioRegistry::Exit() {
    while (!groups.empty()) {
        UnloadLast();
    }
    FreeVector(groups);
}
