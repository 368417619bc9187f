#pragma once
// One sample slot of the console back end: a sound of the sound archive, by
// id, played through one sound handle of the sound library on the program's
// one archive player.

#include "Console/SND.h"
#include "Console/Types.h"

// Output lines of the sound library: 1 the television, 2 the first remote's
// speaker.
typedef int OutputChannel;

class Sample {
public:
    static constexpr u32 INVALID_ID = snd::SoundArchive::INVALID_ID;

    Sample() = default;
    virtual ~Sample();
    Sample(const Sample&) = delete;
    Sample& operator=(const Sample&) = delete;

    // A sound is attached to the handle, or the slot loops.
    virtual bool IsPlaying() const;
    virtual void Play(bool loop);
    virtual void Stop();
    virtual void SetPitch(float value);
    // Records the volume and passes it to the sound at once.
    virtual void SetVolume(float value);
    virtual void SetPan(float value);
    virtual float GetPitch() const { return pitch; }
    virtual float GetVolume() const { return seqVol; }
    virtual float GetPan() const { return pan; }
    // Holds a looping sound and re-applies its settings; silences every
    // sound while the Home-button menu is shown or the engine mutes a frame.
    virtual void Update(float seconds);
    virtual bool HasLooped() const { return hasLooped; }

    // Takes the id and stops whatever the slot played.
    void SetId(u32 id);
    int GetOriginalFrequency() const { return originalFrequency; }
    float GetLength() const { return 0.0f; }
    void SetOutput(OutputChannel channel);

    u32 sid = INVALID_ID;
    snd::SoundHandle soundHandle;
    float seqVol = 1.0f;  // the owner's last volume; a mute leaves it alone
    bool hasLooped = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    int originalFrequency = 0;
    bool loop = false;
    bool playing = false;    // declared for the sound layer; the back end neither sets nor reads it
    bool allocated = false;  // likewise
    int priority = 50;

protected:
    // The Home-button menu is shown or the sound engine mutes this frame.
    static bool IsMuted();
    static snd::SoundArchivePlayer& Player();
};
