/*
 * Implements a sample slot over one sound handle on the archive player of WiiSound's player 0.
 * Play starts the slot's sound id and sets its priority. The setters record their values and
 * forward them to any attached sound. Once per frame, Update holds a looping sound again and
 * reapplies pan, volume and pitch, then applies or lifts the mute.
 */
#include "Library/Sound/wii/Sample.h"

#include "Console/OS.h"
#include "Library/Platform/wii/HomeButton.h"
#include "Library/Sound/SoundEngine.h"
#include "Library/Sound/wii/WiiSound.h"

Sample::~Sample() { soundHandle.DetachSound(); }

snd::SoundArchivePlayer& Sample::Player() { return WiiSound::Instance()->GetPlayer(0).soundArchivePlayer; }

bool Sample::IsMuted() {
    return (HomeButton::HasInstance() && HomeButton::Instance()->IsShown()) ||
           SoundEngine::Instance()->iSingleFrameMute;
}

// A looping slot counts as playing even while no sound is attached between holds.
bool Sample::IsPlaying() const { return soundHandle.IsAttachedSound() || loop; }

void Sample::SetId(u32 id) {
    sid = id;
    Stop();
}

void Sample::Play(bool shouldLoop) {
    loop = shouldLoop;
    // If the start fails the handle stays empty, and the priority is not applied.
    Player().detail_StartSound(&soundHandle, sid, nullptr);
    if (snd::BasicSound* sound = soundHandle.detail_GetAttachedSound()) {
        sound->SetPlayerPriority(priority);
    }
}

void Sample::Stop() {
    // A stop with no attached sound still clears the loop flag.
    if (snd::BasicSound* sound = soundHandle.detail_GetAttachedSound()) {
        sound->Stop(0);
    }
    loop = false;
}

void Sample::SetVolume(float value) {
    seqVol = value;
    if (snd::BasicSound* sound = soundHandle.detail_GetAttachedSound()) {
        sound->SetVolume(value, 0);
    }
}

void Sample::SetPitch(float value) {
    pitch = value;
    if (snd::BasicSound* sound = soundHandle.detail_GetAttachedSound()) {
        sound->SetPitch(value);
    }
}

void Sample::SetPan(float value) {
    pan = value;
    if (snd::BasicSound* sound = soundHandle.detail_GetAttachedSound()) {
        sound->SetPan(value);
    }
}

void Sample::SetOutput(OutputChannel channel) {
    if (snd::BasicSound* sound = soundHandle.detail_GetAttachedSound()) {
        sound->SetOutputLine(channel);
    }
}

void Sample::Update(float) {
    if (sid == INVALID_ID) {
        return;
    }
    if (loop) {
        // Starts the sound again when a one-shot of the archive has ended.
        const snd::SoundStartable::StartResult result = Player().detail_HoldSound(&soundHandle, sid, nullptr);
        if (result != snd::SoundStartable::START_SUCCESS) {
            // A failed hold is only reported. The settings below then reach only a sound that is
            // still attached.
            OSReport("RESULT: %d\n", result);
        }
        SetPan(pan);
        SetVolume(seqVol);
        SetPitch(pitch);
    }
    if (IsMuted()) {
        // The sound is silent, but the owner's volume stays: a sample the
        // engine owns (a looping ambience) sounds again once the mute ends,
        // without its owner having to set a volume.
        if (snd::BasicSound* sound = soundHandle.detail_GetAttachedSound()) {
            sound->SetVolume(0.0f, 0);
        }
    } else {
        // Restores the owner's last volume once the mute has ended.
        SetVolume(seqVol);
    }
}
