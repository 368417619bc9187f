#pragma once
// The sample registry of the console back end: sample names mapped to sound
// archive ids with reference counts, sample slots lent to voices, the music
// streams, and the sound heap kept as a stack of levels, one per loaded
// archive group.

#include <vector>

#include "Console/Types.h"
#include "Library/Base/HashTable.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"

class AudioStream;
class Sample;

struct SampleCollection {
    int refCount = 0;
    u32 id = 0;  // archive sound id
};

class SampleManager : public Singleton<SampleManager> {
public:
    static constexpr int MAPPING_SIZE = 512;
    // CreateSample flag: the sample is a stream, checked but not registered.
    static constexpr int FLAG_STREAMING = 0x10;

    SampleManager() : sampleMapping(MAPPING_SIZE) {}
    ~SampleManager() override;

    // Starts the sound library's set-up; the pointer is not used.
    bool Init(void* handle);
    void Exit();
    void Update(float seconds);

    // Registers a name for an archive label, or counts one more reference to
    // a name registered already. False for a label the archive lacks or a
    // full mapping.
    bool CreateSample(const char* name, const char* filename, int flags);
    // One reference less; the name goes at 0. Unknown names are ignored.
    void UnloadSample(const char* name);
    bool IsRegistered(const char* name) const { return sampleMapping.Contains(String(name)); }
    // A free slot (stealing the first one-shot when all 12 play) set to the
    // name's sound, or null.
    Sample* FindFreeSample(const char* name);

    // A new stream of the label, or null (with an error line).
    AudioStream* CreateStreamingSample(const char* name, const char* filename, int flags);
    // The music stream of the label, kept in `streams` until destroyed.
    AudioStream* CreateAudioStream(const char* label);
    void DestroyAudioStream(AudioStream* stream);
    bool IsStreamValid(AudioStream*) const { return false; }

    // Loads the archive group and saves a heap level over it (also when the
    // load fails, so levels stay paired with groups).
    void LoadGroup(const char* name);
    // Back to the level below the newest group.
    void UnloadGroup();
    int GetHeapLevel() const { return heapLevel; }

    bool isInitialized = false;
    int heapLevel = 0;
    std::vector<AudioStream*> streams;
    HashTable<String, SampleCollection, ObjectCalcHash<String>> sampleMapping;

private:
    void ClearSamples() {}
};
