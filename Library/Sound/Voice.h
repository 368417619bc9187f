#pragma once
// One playing instance of a sound event: its own copy of the event, a random
// base volume and pitch drawn from the event's variations, the volume, pitch
// and pan its owner sets, a fade in or out over one second, and a sample slot
// of the console back end bound late: a voice told to play gets its slot at
// the next engine update. Everything that reaches the slot is combined with
// the settings of the event's sound group in the sound engine.
//
// Voices are made, pooled and destroyed by the sound engine only; game code
// holds them between SoundEngine::CreateSfx and SoundEngine::ReleaseSfx.

#include "Library/Sound/AudioEvent.h"

class Sample;

class Voice {
public:
    enum Fade {
        FADE_IN = 0,
        FADE_OUT = 1,
        FADE_NONE = 2,
    };

    // The output line of the first remote's speaker.
    static constexpr int REMOTE_OUTPUT_LINE = 2;

    Voice();
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Copies the event and draws the base volume, then the base pitch.
    void Create(AudioEvent* event);
    void InitVariables();
    // Stops and lets go of the slot.
    void Destroy();

    // Cancels any fade; the slot is bound and started at the next update.
    void Play();
    // Cancels any fade and stops the slot. A start already scheduled stays.
    void Stop();
    // Schedules a voice that does not play; its slot starts at volume 0.
    void FadeIn();
    // Only while the voice plays; it stops once the fade ends.
    void FadeOut();
    bool IsPlaying() const;

    void SetVolume(float value);
    void SetPitch(float value);
    // Clamped to [-1, 1] with the group's pan.
    void SetPan(float value);
    float GetVolume() const { return volume; }
    float GetPitch() const { return pitch; }
    float GetPan() const { return pan; }
    float CalcFadeVolume() const;

    // Binds a slot (applying the settings and starting it when it does not
    // play yet), or with null lets go of the bound one: a loop is stopped, a
    // one-shot is left to finish in its slot unless `force`.
    void SetSample(Sample* sample, bool force);
    // Made anew from its own event copy (new random draws); a playing voice
    // plays on with its volume and pitch.
    void Reset();
    // Binds a scheduled voice, lets go of a finished slot, advances fades.
    void Update(float seconds);

    // The bound sample's length; the console back end reports 0.
    float GetLength() const;
    const char* GetName() const { return audioEvent.GetName(); }
    const AudioEvent& GetAudioEvent() const { return audioEvent; }
    Sample* GetSample() const { return sample; }
    float GetBaseVolume() const { return baseVolume; }
    float GetBasePitch() const { return basePitch; }
    bool IsScheduledToPlay() const { return scheduledToPlay; }
    Fade GetFade() const { return fade; }
    float GetFadeTime() const { return fadeTime; }
    // Forgets the slot without touching it, for a back end that is gone.
    void ForgetSample() { sample = nullptr; }

private:
    // Volume, pitch and pan as they reach the slot.
    void ApplySettings();

    float playPosition = 0.0f;  // seconds since the slot was bound
    AudioEvent audioEvent;
    Sample* sample = nullptr;   // not owned
    float baseVolume = 1.0f;
    float basePitch = 1.0f;
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.0f;
    bool scheduledToPlay = false;
    Fade fade = FADE_NONE;
    float fadeSpeed = 1.0f;  // a fade lasts one second
    float fadeTime = 0.0f;
    bool playRemote = false;
};
