/*
 * Keeps the engine's voices in three lists: voicesToUpdate holds every live voice, ownedVoices
 * those the engine plays or was handed back, and voicePool finished voices waiting for reuse.
 * CreateVoice looks an event up, takes a voice from the pool or makes one, and starts updating it;
 * DestroyVoice stops it and returns it to the pool. Update ticks every live voice, destroys owned
 * voices that have stopped, then drives the music player and the sample manager. Group volumes
 * start at 0, so Init must run before anything is heard; Clear frees the pool and the lists, while
 * Reset only recycles the owned voices.
 */
#include "Library/Sound/SoundEngine.h"

#include <algorithm>
#include <cstring>

#include "Console/OS.h"
#include "Library/Base/FreeVector.h"
#include "Library/Base/String.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Math/MathUtil.h"
#include "Library/Sound/AudioEvent.h"
#include "Library/Sound/AudioEventList.h"
#include "Library/Sound/MusicPlayer.h"
#include "Library/Sound/Voice.h"
#include "Library/Sound/wii/SampleManager.h"
#include "Library/Sound/wii/WiiSound.h"

SoundEngine::~SoundEngine() {
    if (!WiiSound::HasInstance()) {
        // The back end went first at the program's end: its slots are gone,
        // so the voices forget theirs instead of stopping them.
        for (Voice* voice : ownedVoices) {
            if (voice) {
                voice->ForgetSample();
            }
        }
        for (Voice* voice : voicesToUpdate) {
            voice->ForgetSample();
        }
    }
    // Clear then moves every owned voice into the pool and deletes the pool, so a voice whose slot
    // was forgotten above is deleted without touching that slot.
    Clear();
}

void SoundEngine::Init() {
    OSReport("IsInitialized true!\n");
    isInitalised = true;
    ApplyVolume();
    iSingleFrameMute = false;
}

void SoundEngine::Exit() { Clear(); }

void SoundEngine::DestroyOwnedVoices() {
    // Each voice once: a voice twice in the pool would be handed out twice.
    std::vector<Voice*> destroyed;
    for (Voice* voice : ownedVoices) {
        // A null entry is never skipped as already done, so each null reaches DestroyVoice, which
        // only prints a message for it.
        if (voice && std::find(destroyed.begin(), destroyed.end(), voice) != destroyed.end()) {
            continue;
        }
        DestroyVoice(voice);
        destroyed.push_back(voice);
    }
    ownedVoices.clear();
}

void SoundEngine::Clear() {
    // Owned voices go into the pool first so that the loop below deletes them too; caller-held
    // voices only leave voicesToUpdate and stay allocated.
    DestroyOwnedVoices();
    for (Voice* voice : voicePool) {
        delete voice;
    }
    FreeVector(voicePool);
    voicesToUpdate.clear();
    for (AudioEventList* list : audioEventLists) {
        delete list;
    }
    FreeVector(audioEventLists);
}

void SoundEngine::Reset() {
    // Unlike Clear, the pool and the event lists survive, so later sounds can still be found and
    // voices reused.
    DestroyOwnedVoices();
    voicesToUpdate.clear();
    iSingleFrameMute = false;
    hasListener = false;
}

void SoundEngine::AddAudioEventList(AudioEventList* list) { audioEventLists.push_back(list); }

// ---- Voices ----------------------------------------------------------------

Voice* SoundEngine::CreateVoice(const char* name) {
    AudioEvent* event = nullptr;
    // Lists are searched oldest first, so a name present in two lists resolves to the earlier
    // list's event.
    for (AudioEventList* list : audioEventLists) {
        event = list->GetAudioEvent(name);
        if (event) {
            break;
        }
    }
    if (!event) {
        OSReport("voice is missing: %s\n", name ? name : "");
        return nullptr;
    }
    Voice* voice;
    // The pool is last in, first out: the most recently destroyed voice is reused first.
    if (!voicePool.empty()) {
        voice = voicePool.back();
        voicePool.pop_back();
    } else {
        voice = new Voice();
    }
    // Create reinitialises every field of a pooled voice, so nothing of its previous event carries
    // over.
    voice->Create(event);
    // Every created voice is updated, whether the engine owns it or a caller holds it.
    voicesToUpdate.push_back(voice);
    return voice;
}

void SoundEngine::DestroyVoice(Voice* voice) {
    if (!voice) {
        OSReport("Destroying NULL voice pointer!!!\n");
        return;
    }
    voice->Stop();
    voice->Destroy();
    // Erase-remove drops every occurrence of the voice, so it is no longer updated.
    voicesToUpdate.erase(std::remove(voicesToUpdate.begin(), voicesToUpdate.end(), voice), voicesToUpdate.end());
    voicePool.push_back(voice);
}

void SoundEngine::TidyUpOwnedVoices() {
    // The index advances only when nothing was erased, because after an erase the next voice has
    // moved into slot i.
    for (size_t i = 0; i < ownedVoices.size();) {
        Voice* voice = ownedVoices[i];
        // Update runs this after the voices' own updates, so a voice scheduled by PlaySfx has
        // already had its chance to bind a slot; one that found no free slot is not playing and is
        // destroyed here.
        if (voice && !voice->IsPlaying()) {
            ownedVoices.erase(ownedVoices.begin() + static_cast<std::ptrdiff_t>(i));
            DestroyVoice(voice);
        } else {
            ++i;
        }
    }
}

void SoundEngine::PlaySfx(const char* name, float volume, float pan) {
    Voice* voice = CreateVoice(name);
    if (voice) {
        // Play only schedules the voice; the volume and pan set afterwards are stored and reach
        // the slot when SetSample applies them.
        voice->Play();
        voice->SetVolume(volume);
        voice->SetPan(pan);
    }
    // A missing event leaves a null entry, which only Clear and Reset remove.
    ownedVoices.push_back(voice);
}

void SoundEngine::PlaySfx3d(const char* name, const Vector3& position, bool centerPan, float volume) {
    if (!hasListener) {
        return;
    }
    // Example: a sound 3 units away played at volume 0.8 gets 0.8 / (1 + 3) = 0.2; a sound at the
    // listener keeps its full volume.
    const float distance = (position - listenerPosition).GetLength();
    const float gain = volume * (1.0f / (1.0f + distance));
    float pan = 0.0f;
    // The epsilon test avoids dividing by a zero distance; a sound on the listener stays centred.
    // Example: 2 units straight to the left, plane value 2, gives 2 / -2 = -1.
    if (!centerPan && distance > Math::FLOAT_EPSILON) {
        // The plane's normal points to the listener's left: a sound on the
        // left pans negative, one on the right positive.
        pan = (listenerPlane.normal.DotProduct(position) + listenerPlane.distance) / -distance;
    }
    PlaySfx(name, gain, pan);
}

void SoundEngine::FadeIn(const char* name) {
    Voice* voice = CreateVoice(name);
    if (voice) {
        voice->FadeIn();
    }
    ownedVoices.push_back(voice);
}

Voice* SoundEngine::CreateSfx(const char* name) { return CreateVoice(name); }

Voice* SoundEngine::FadeCreateSfx(const char* name) {
    Voice* voice = CreateSfx(name);
    if (voice) {
        voice->FadeIn();
    }
    return voice;
}

void SoundEngine::ReleaseSfx(Voice*& voice) {
    if (voice) {
        // The voice stays in voicesToUpdate and TidyUpOwnedVoices destroys it at the first update
        // where it no longer plays.
        ownedVoices.push_back(voice);
    }
    voice = nullptr;
}

void SoundEngine::FadeReleaseSfx(Voice*& voice) {
    if (voice) {
        // FadeOut does nothing on a voice that does not play; a playing one stops after its
        // one-second fade, and tidying then collects it.
        voice->FadeOut();
        ReleaseSfx(voice);
    }
}

bool SoundEngine::IsSfxPlaying(const char* name) const {
    for (const Voice* voice : ownedVoices) {
        const char* voiceName = voice ? voice->GetName() : nullptr;
        // Null entries and nameless voices never match.
        if (voiceName && name && std::strcmp(voiceName, name) == 0 && voice->IsPlaying()) {
            return true;
        }
    }
    return false;
}

void SoundEngine::SetListenerPosition(const Vector3& position, const Vector3& direction) {
    listenerPosition = position;
    // The cross product of the view direction with the Y axis lies sideways to the view; PlaySfx3d
    // reads the side of a sound from the plane it defines.
    listenerPlane.Set(position, direction.CrossProduct(Vector3::Y_AXIS));
}

// ---- Frames and volumes ----------------------------------------------------

void SoundEngine::Update(float seconds) {
    // A disabled engine updates nothing, not even the music player or the back end.
    if (!isEnabled) {
        return;
    }
    // By index: a voice's update never changes the list.
    for (size_t i = 0; i < voicesToUpdate.size(); ++i) {
        voicesToUpdate[i]->Update(seconds);
    }
    TidyUpOwnedVoices();
    MusicPlayer::Instance()->Update(seconds);
    SampleManager::Instance()->Update(seconds);
    // The mute lasts through exactly one update and is cleared here.
    iSingleFrameMute = false;
}

void SoundEngine::SingleFrameMute(bool mute) {
    if (!isInitalised || !isEnabled) {
        return;
    }
    iSingleFrameMute = mute;
    if (mute) {
        // Silences every sample now; the next regular update runs muted too.
        Update(0.0f);
        // Update(0.0f) cleared the flag at its end; setting it again keeps the next regular update
        // muted, and that update clears it.
        iSingleFrameMute = true;
    }
}

void SoundEngine::ApplyVolume() {
    GroupSettings settings;
    settings.volume = GetGameHooks().GetSfxVolume();
    // A default GroupSettings carries pitch 1 and pan 0, so only the volume differs between
    // groups.
    for (int group : {1, 4, 2, 3}) {
        groupSettings[group] = settings;
        UpdateVolumes();
    }
    settings.volume = GetGameHooks().GetMusicVolume();
    groupSettings[MUSIC_GROUP] = settings;
    UpdateVolumes();
}

void SoundEngine::UpdateVolumes() {
    for (Voice* voice : voicesToUpdate) {
        // Setting a voice's own volume again recomputes what reaches its slot from the current
        // group settings.
        voice->SetVolume(voice->GetVolume());
    }
    MusicPlayer::Instance()->UpdateVolume();
}

// ---- Groups ----------------------------------------------------------------

void SoundEngine::LoadSfx(const String& name, const String& label, int flags) {
    SampleManager::Instance()->CreateSample(name, label, flags);
    GetGameHooks().AddLoadingProgress(1, false);
}

bool SoundEngine::Contains(const char* name) const { return SampleManager::Instance()->IsRegistered(name); }

void SoundEngine::LoadGroup(const char* group) {
    SampleManager::Instance()->LoadGroup(group);
    GetGameHooks().AddLoadingProgress(1, false);
}

void SoundEngine::UnloadGroup() {
    // Caller-held voices are stopped too; they stay with their callers but are no longer updated.
    for (Voice* voice : voicesToUpdate) {
        voice->Stop();
    }
    // Every engine-owned voice has stopped now and goes to the pool.
    TidyUpOwnedVoices();
    voicesToUpdate.clear();
    SampleManager* samples = SampleManager::Instance();
    samples->UnloadGroup();
    if (audioEventLists.empty()) {
        return;
    }
    // Only the newest list is undone: the samples named by its events are unloaded, then the list
    // is deleted.
    AudioEventList* list = audioEventLists.back();
    for (int i = 0; i < list->GetCount(); ++i) {
        samples->UnloadSample(list->GetAudioEvent(i)->GetName());
    }
    delete list;
    audioEventLists.pop_back();
}

void SoundEngine::Serialize(Serializer* serializer, const char* name) {
    // Two nested sections with no keys in either.
    serializer->Section("SoundEngine", name);
    serializer->Section("SoundGroup", name);
    serializer->SectionEnd();
    serializer->SectionEnd();
}

void SoundEngine::GroupSettings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("GroupSettings", name);
    // Reads or writes each value under its own key inside the section.
    serializer->Update("volume", &volume);
    serializer->Update("pitch", &pitch);
    serializer->Update("pan", &pan);
    serializer->SectionEnd();
}
