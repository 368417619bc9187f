#pragma once
// The one front end through which the game plays sound effects. Game code
// names a sound event; the engine finds its settings in the loaded event
// lists (oldest first), hands out a voice for it, updates every live voice
// each frame, recycles finished ones, applies the five sound-group settings
// and the player's music and effect volumes, places one-shots in 3D around
// a listener, loads and unloads the sound groups of the console back end,
// and drives the music player and the back end once a frame.
//
// The engine owns the event lists, the voices it plays itself (and those
// handed back to it) and the pool of finished voices. A voice from CreateSfx
// or FadeCreateSfx belongs to its caller until it comes back through
// ReleaseSfx or FadeReleaseSfx; callers never delete voices.

#include <vector>

#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"
#include "Library/Math/Plane.h"
#include "Library/Math/Vector3.h"

class AudioEventList;
class String;
class Voice;

class SoundEngine : public Singleton<SoundEngine>, public Object {
public:
    static constexpr int GROUP_COUNT = 5;
    // Group 0 carries the music stream.
    static constexpr int MUSIC_GROUP = 0;
    // Sample registration flags of the sound lists: an ordinary sample.
    static constexpr int SAMPLE_FLAGS = 7;

    // Volume, pitch and pan of one sound group: group 0 carries the music,
    // groups 1 to 4 the sound effects.
    class GroupSettings : public Object {
    public:
        void Serialize(Serializer* serializer, const char* name) override;

        float volume = 0.0f;
        float pitch = 1.0f;
        float pan = 0.0f;
    };

    SoundEngine() = default;
    ~SoundEngine() override;

    // Applies the player's volumes; nothing is audible before it.
    void Init();
    // The same as Clear.
    void Exit();
    // Destroys the engine's voices, deletes the pool and the event lists and
    // stops updating caller-held voices (which stay allocated).
    void Clear();
    // Destroys the engine's voices; clears the mute and the listener.
    void Reset();

    // Appends a list; the engine owns it.
    void AddAudioEventList(AudioEventList* list);

    // Fire and forget. A missing event prints its name and plays nothing.
    void PlaySfx(const char* name, float volume, float pan);
    // Fire and forget, at 1 / (1 + distance) of the volume, panned by the
    // side of the listener the sound lies on; nothing without a listener.
    void PlaySfx3d(const char* name, const Vector3& position, bool centerPan, float volume);
    // Fire and forget, fading in.
    void FadeIn(const char* name);
    // A voice for the caller, or null when the event is missing.
    Voice* CreateSfx(const char* name);
    Voice* FadeCreateSfx(const char* name);
    // The engine takes the voice over, destroys it once it has stopped, and
    // clears the caller's pointer.
    void ReleaseSfx(Voice*& voice);
    void FadeReleaseSfx(Voice*& voice);
    // Whether a voice of the engine's own plays the event; caller-held
    // voices are not looked at.
    bool IsSfxPlaying(const char* name) const;

    // The camera's position and viewing direction, every frame.
    void SetListenerPosition(const Vector3& position, const Vector3& direction);

    void Update(float seconds);
    // Mutes every sample and the music for this frame and the next update.
    void SingleFrameMute(bool mute);
    // The player's effect volume into groups 1 to 4 and the music volume into
    // group 0, each with pitch 1 and pan 0.
    void ApplyVolume();
    // Re-applies every live voice's volume and the music's.
    void UpdateVolumes();
    // No range test: 0 to GROUP_COUNT - 1.
    const GroupSettings& GetGroupSettings(int group) const { return groupSettings[group]; }
    GroupSettings& GetGroupSettings(int group) { return groupSettings[group]; }

    // Registers a sample with the back end; one loading step.
    void LoadSfx(const String& name, const String& label, int flags);
    // The back end holds a sample of that name.
    bool Contains(const char* name) const;
    // Loads the archive group onto the sound heap; one loading step.
    void LoadGroup(const char* group);
    // Unloads the newest group: stops every voice, unloads the archive group
    // and the samples of the newest event list, and deletes the list.
    void UnloadGroup();

    // Section "SoundEngine" with a section "SoundGroup" inside; no keys.
    void Serialize(Serializer* serializer, const char* name) override;

    // Inspection.
    int GetAudioEventListCount() const { return static_cast<int>(audioEventLists.size()); }
    AudioEventList* GetAudioEventList(int index) const { return audioEventLists[static_cast<size_t>(index)]; }
    const std::vector<Voice*>& GetVoicesToUpdate() const { return voicesToUpdate; }
    const std::vector<Voice*>& GetOwnedVoices() const { return ownedVoices; }
    const std::vector<Voice*>& GetVoicePool() const { return voicePool; }
    const Vector3& GetListenerPosition() const { return listenerPosition; }
    const Plane& GetListenerPlane() const { return listenerPlane; }

    bool isInitalised = false;
    bool isEnabled = true;
    bool iSingleFrameMute = false;
    GroupSettings groupSettings[GROUP_COUNT];
    // Set by the scene every frame before SetListenerPosition.
    bool hasListener = false;

private:
    // A voice for the event from the pool (or new), made and updated; null
    // with a message when no list holds the event.
    Voice* CreateVoice(const char* name);
    // Stops the voice, lets go of its slot and puts it into the pool.
    void DestroyVoice(Voice* voice);
    // Destroys the engine's voices that no longer play.
    void TidyUpOwnedVoices();
    // Destroys every voice of `ownedVoices` once and empties it.
    void DestroyOwnedVoices();

    std::vector<AudioEventList*> audioEventLists;  // oldest first
    std::vector<Voice*> voicesToUpdate;             // every live voice, in creation order
    std::vector<Voice*> ownedVoices;                // may hold null entries
    std::vector<Voice*> voicePool;                  // last in, first out
    Vector3 listenerPosition = Vector3::ZERO;
    Plane listenerPlane;
};
