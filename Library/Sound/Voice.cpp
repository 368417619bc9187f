/*
 * Takes one voice from its event copy to a sample slot: Create draws the base volume and pitch,
 * Play only schedules, and Update binds a free slot from the sample manager, lets go of it when
 * the sample ends and steps the fades. Each setter stores its value and, while a slot is bound,
 * sends it combined with the group settings and the fade; without a slot the values wait until
 * SetSample applies them.
 */
#include "Library/Sound/Voice.h"

#include <algorithm>

#include "Library/Math/MathUtil.h"
#include "Library/Math/Random.h"
#include "Library/Sound/SoundEngine.h"
#include "Library/Sound/wii/Sample.h"
#include "Library/Sound/wii/SampleManager.h"

namespace {

// The settings of the voice's sound group, read at each call.
const SoundEngine::GroupSettings& GroupOf(const AudioEvent& event) {
    return SoundEngine::Instance()->GetGroupSettings(event.soundGroup);
}

}  // namespace

Voice::Voice() { InitVariables(); }

// Forced, so a one-shot is stopped too.
Voice::~Voice() { Destroy(); }

void Voice::InitVariables() {
    sample = nullptr;
    volume = 1.0f;
    pitch = 1.0f;
    baseVolume = 1.0f;
    basePitch = 1.0f;
    pan = 0.0f;
    scheduledToPlay = false;
    playPosition = 0.0f;
    playRemote = false;
    fade = FADE_NONE;
    fadeSpeed = 1.0f;
    fadeTime = 0.0f;
}

void Voice::Create(AudioEvent* event) {
    InitVariables();
    audioEvent = *event;
    const float volumeDraw = Random::FloatSymmetric();
    // Example: volume 0.8, variation 0.3 and a draw of 1 give 1.1, clamped to 1.0.
    baseVolume = Math::Clamp(audioEvent.volume + audioEvent.volumeVariation * volumeDraw, 0.0f, 1.0f);
    SetVolume(1.0f);
    const float pitchDraw = Random::FloatSymmetric();
    // Pitch is only floored at 0, never capped.
    basePitch = std::max(audioEvent.pitch + audioEvent.pitchVariation * pitchDraw, 0.0f);
    SetPitch(1.0f);
    playRemote = audioEvent.playRemote;
}

void Voice::Destroy() { SetSample(nullptr, true); }

void Voice::Play() {
    scheduledToPlay = true;
    fade = FADE_NONE;
    ApplySettings();
}

void Voice::Stop() {
    fade = FADE_NONE;
    if (sample) {
        sample->Stop();
        sample = nullptr;
    }
}

void Voice::FadeIn() {
    if (!IsPlaying()) {
        Play();
    }
    fade = FADE_IN;
    fadeTime = 0.0f;
}

void Voice::FadeOut() {
    if (IsPlaying()) {
        fade = FADE_OUT;
        fadeTime = 0.0f;
    }
}

bool Voice::IsPlaying() const { return sample && sample->IsPlaying(); }

void Voice::SetVolume(float value) {
    volume = value;
    if (sample) {
        // Example: group volume 0.5, volume 1, base 0.8 and a fade-in at 0.25 send 0.5 * 0.8 *
        // 0.25 = 0.1.
        sample->SetVolume(GroupOf(audioEvent).volume * (volume * baseVolume) * CalcFadeVolume());
    }
}

void Voice::SetPitch(float value) {
    pitch = value;
    if (sample) {
        sample->SetPitch(GroupOf(audioEvent).pitch * (pitch * basePitch));
    }
}

void Voice::SetPan(float value) {
    pan = value;
    if (sample) {
        sample->SetPan(Math::Clamp(pan + GroupOf(audioEvent).pan, -1.0f, 1.0f));
    }
}

float Voice::CalcFadeVolume() const {
    switch (fade) {
        case FADE_OUT:
            // Example: a fade-out at fadeTime 0.25 gives 0.75.
            return Math::Clamp(1.0f - fadeTime, 0.0f, 1.0f);
        case FADE_IN:
            return Math::Clamp(fadeTime, 0.0f, 1.0f);
        default:
            return 1.0f;
    }
}

void Voice::ApplySettings() {
    SetVolume(volume);
    SetPitch(pitch);
    SetPan(pan);
}

void Voice::SetSample(Sample* newSample, bool force) {
    if (newSample) {
        sample = newSample;
        ApplySettings();
        // A slot that already plays is not restarted; only the settings are applied.
        if (!sample->IsPlaying()) {
            sample->Play(audioEvent.isLooping);
            // Cleared so that the next Update does not bind another slot.
            scheduledToPlay = false;
            if (playRemote) {
                sample->SetOutput(REMOTE_OUTPUT_LINE);
            }
            // Applied again once the sample is started and routed, so the slot carries them after
            // Play and SetOutput.
            ApplySettings();
        }
        return;
    }
    if (sample) {
        // A one-shot is left to finish in its slot unless forced; a looping one would never end
        // and is stopped.
        if ((sample->IsPlaying() && audioEvent.isLooping) || force) {
            sample->Stop();
        }
        sample = nullptr;
    }
}

void Voice::Reset() {
    const bool wasPlaying = IsPlaying();
    const float oldVolume = volume;
    const float oldPitch = pitch;
    Destroy();
    AudioEvent event = audioEvent;
    Create(&event);
    if (wasPlaying) {
        Play();
        SetVolume(oldVolume);
        SetPitch(oldPitch);
    }
}

void Voice::Update(float seconds) {
    playPosition += seconds;
    if (scheduledToPlay && !sample) {
        // FindFreeSample may give null; scheduledToPlay then stays set and the next update tries
        // again.
        SetSample(SampleManager::Instance()->FindFreeSample(audioEvent.GetName()), false);
        playPosition = 0.0f;
    }
    if (!sample) {
        return;
    }
    if (!sample->IsPlaying()) {
        // A finished one-shot lets go of its slot.
        SetSample(nullptr, false);
        return;
    }
    if (fade == FADE_OUT) {
        // With fadeSpeed 1 and 0.4-second steps, fadeTime runs 0.4, 0.8, then 1.2 clamped to 1.0,
        // which ends the fade.
        fadeTime = Math::Clamp(fadeTime + seconds * fadeSpeed, 0.0f, 1.0f);
        if (fadeTime >= 1.0f) {
            fadeTime = 0.0f;
            // Stop clears the slot, so the SetVolume below only stores the volume.
            Stop();
            fade = FADE_NONE;
        }
        SetVolume(volume);
    } else if (fade == FADE_IN) {
        fadeTime = Math::Clamp(fadeTime + seconds * fadeSpeed, 0.0f, 1.0f);
        if (fadeTime >= 1.0f) {
            fadeTime = 0.0f;
            fade = FADE_NONE;
        }
        SetVolume(volume);
    }
}

float Voice::GetLength() const { return sample ? sample->GetLength() : 0.0f; }
