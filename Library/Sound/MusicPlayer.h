#pragma once
// Plays one music stream of the sound archive at a time. A piece is named by
// its music name, which the music list maps to itself: the stream label is
// the name. A switch to another piece fades the current one out and the new
// one in; a switch to the piece already playing cancels a pending change.
// The stream plays in sound group 0, so the player's music volume applies.

#include "Library/Base/HashTable.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"

class AudioStream;

class MusicPlayer : public Singleton<MusicPlayer> {
public:
    static constexpr int MAPPING_SIZE = 64;
    // The stream's volume at full fade volume.
    static constexpr float STREAM_VOLUME = 0.6f;
    // Fade progress per second of a switch: 2.5 s out, then 2.5 s in.
    static constexpr float SWITCH_FADE_SPEED = 0.4f;

    enum PlayState {
        PLAYSTATE_STEADY = 0,
        PLAYSTATE_FADING_IN = 1,
        PLAYSTATE_FADING_OUT = 2,
    };

    MusicPlayer() : mapping(MAPPING_SIZE) {}
    // The stream belongs to the back end's list, which deletes it.
    ~MusicPlayer() override = default;

    // Reads the music list ("<CP>/Sfx/music.txt"); the table is emptied first
    // and refuses names once full.
    void LoadMapping(const char* fileName);
    // Exact and case-sensitive.
    bool Contains(const char* name) const;
    // Starts the piece at once, at full volume.
    void Play(const char* musicStreamName, bool shouldLoop);
    // Fades the current piece out and the next one in; at once (and paused)
    // while the program has paused the music.
    void Switch(const char* musicStreamName, bool shouldLoop);
    void Stop();
    // The loading screen's pause, without a fade.
    void Pause(bool pause);
    void FadeIn(float speed);
    void FadeOut(float speed);
    void Update(float seconds);
    bool IsPlaying() const;
    bool HasLooped() const;
    // Re-applies the group's volume after the player changed it.
    void UpdateVolume();
    void Exit();

    // Inspection.
    AudioStream* GetMusicStream() const { return musicStream; }
    const String& GetCurrentMusic() const { return currentMusic; }
    const String& GetNextMusic() const { return nextMusic; }
    int GetPlayState() const { return playState; }
    float GetVolume() const { return volume; }
    float GetFadeSpeed() const { return fadeSpeed; }
    float GetPlayPosition() const { return playPosition; }
    int GetMappingSize() const { return mapping.GetSize(); }

private:
    // The stream at `STREAM_VOLUME` times the fade volume.
    void ApplyFadeVolume();

    HashTable<String, String, ObjectCalcHash<String>> mapping;
    AudioStream* musicStream = nullptr;
    bool hasLooped = false;
    float playPosition = 0.0f;
    float fadeSpeed = 0.1f;
    float volume = 1.0f;
    int playState = PLAYSTATE_STEADY;
    String currentMusic;
    String nextMusic;
    bool nextLoop = false;
};
