/*
 * Maps sample names to archive sound ids with reference counts, and hands out free sample slots
 * from WiiSound with the id set. Streaming music becomes AudioStream objects; those made by
 * CreateAudioStream are listed and owned here until they are destroyed or until Exit and the
 * destructor. Init and Exit bring WiiSound up and down. LoadGroup and UnloadGroup track a heap
 * level that WiiSound saves after a group load and restores on unload.
 */
#include "Library/Sound/wii/SampleManager.h"

#include <algorithm>

#include "Console/OS.h"
#include "Library/Base/FreeVector.h"
#include "Library/Sound/SoundEngine.h"
#include "Library/Sound/wii/AudioStream.h"
#include "Library/Sound/wii/WiiSound.h"

namespace {

// Resolves the label in archive 0; an unknown label gives INVALID_ID.
u32 SoundIdOf(const char* label) { return WiiSound::Instance()->GetArchive(0).soundArchive.ConvertLabelStringToSoundId(label); }

}  // namespace

SampleManager::~SampleManager() {
    for (AudioStream* stream : streams) {
        delete stream;
    }
}

bool SampleManager::Init(void*) {
    OSReport("Init SoundSystem!\n");
    WiiSound::Instance()->Init();
    OSReport("SampleManager::Init done...\n");
    isInitialized = true;
    return true;
}

void SampleManager::Exit() {
    OSReport("!!! SoundEngine::Exit !!!!\n");
    ClearSamples();
    sampleMapping.Clear();
    for (AudioStream* stream : streams) {
        delete stream;
    }
    // The listed pointers are dangling after the loop, so the list is handed to FreeVector.
    FreeVector(streams);
    WiiSound::Instance()->Exit();
    isInitialized = false;
}

void SampleManager::Update(float seconds) { WiiSound::Instance()->Update(seconds); }

bool SampleManager::CreateSample(const char* name, const char* filename, int flags) {
    const String key(name);
    // A known name only gains a reference; the new filename and flags are ignored.
    if (SampleCollection* known = sampleMapping.Get(key)) {
        ++known->refCount;
        return true;
    }
    if (flags & FLAG_STREAMING) {
        // The stream is made only to prove the label exists and is deleted at once. Nothing is
        // added to the mapping, so UnloadSample later finds nothing for this name.
        AudioStream* stream = CreateStreamingSample(name, filename, flags);
        delete stream;
        return stream != nullptr;
    }
    const u32 id = SoundIdOf(filename);
    if (id == Sample::INVALID_ID) {
        OSReport("!!!SOUNDWARNING!!! COULDN't load sample: %s\n", filename);
        return false;
    }
    SampleCollection collection;
    collection.refCount = 1;
    collection.id = id;
    // A full mapping refuses the name with its own error line.
    return sampleMapping.Add(key, collection);
}

void SampleManager::UnloadSample(const char* name) {
    const String key(name);
    SampleCollection* known = sampleMapping.Get(key);
    // A reference count reaching 0 removes the name; unknown names are ignored.
    if (known && --known->refCount <= 0) {
        sampleMapping.Remove(key);
    }
}

Sample* SampleManager::FindFreeSample(const char* name) {
    const SampleCollection* known = sampleMapping.Get(String(name));
    if (!known) {
        OSReport("Error: sample could not be found %s\n", name);
        return nullptr;
    }
    Sample* slot = WiiSound::Instance()->FindFreeSample();
    if (!slot) {
        return nullptr;
    }
    // SetId also stops whatever the slot was playing before.
    slot->SetId(known->id);
    return slot;
}

AudioStream* SampleManager::CreateStreamingSample(const char*, const char* filename, int) {
    const u32 id = SoundIdOf(filename);
    if (id == Sample::INVALID_ID) {
        OSReport("Error: music could not be found %s\n", filename);
        return nullptr;
    }
    return new AudioStream(id);
}

AudioStream* SampleManager::CreateAudioStream(const char* label) {
    // The name and flags are ignored by CreateStreamingSample; only the label counts.
    AudioStream* stream = CreateStreamingSample("_music_", label, 21);
    if (stream) {
        streams.push_back(stream);
    }
    return stream;
}

void SampleManager::DestroyAudioStream(AudioStream* stream) {
    // While the screen is dimmed (engine disabled) the stream is left alive
    // and listed; Exit deletes it with the rest.
    if (!SoundEngine::Instance()->isEnabled) {
        return;
    }
    // A stream missing from the list is still stopped and deleted.
    auto it = std::find(streams.begin(), streams.end(), stream);
    if (it != streams.end()) {
        streams.erase(it);
    }
    if (stream) {
        if (stream->IsPlaying()) {
            stream->Stop();
        }
        delete stream;
    }
}

void SampleManager::LoadGroup(const char* name) {
    WiiSound* sound = WiiSound::Instance();
    sound->LoadGroup(0, name);
    // The heap level is saved after the group is loaded, so UnloadGroup can return to it.
    heapLevel = sound->SaveHeap();
    OSReport("HeapLevel: %d\n", heapLevel);
}

void SampleManager::UnloadGroup() {
    // The level drops by one but never below 0, and the heap is restored to that level.
    heapLevel = std::max(heapLevel - 1, 0);
    OSReport("Unload HeapLevel: %d\n", heapLevel);
    WiiSound::Instance()->SetHeapLevel(heapLevel);
}
