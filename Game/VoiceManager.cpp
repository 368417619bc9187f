/*
 * Keeps a four-slot ring of queued voices. AddToPlaybackList creates a voice in the slot after the
 * newest, and Update, called each frame, plays the oldest pending voice and releases it once it
 * stops, so queued lines play strictly one after another. The shopkeeper's voice is held apart in
 * its own pointer, and animal events go straight to the engine.
 */
#include "Game/VoiceManager.h"

#include "Library/Math/Random.h"
#include "Library/Sound/SoundEngine.h"
#include "Library/Sound/Voice.h"

void VoiceManager::Init(const char* prefix) {
    iLanguagePrefix = prefix;
    iNumPlaybackListEntries = 0;
    iPlaybackListFirst = 0;
    for (TPlaybackListEntry& entry : iPlaybackList) {
        entry = TPlaybackListEntry();
    }
}

void VoiceManager::Exit() {
    SoundEngine* engine = SoundEngine::Instance();
    if (iPreviousShopkeeperSfx) {
        engine->ReleaseSfx(iPreviousShopkeeperSfx);
    }
    // Walks from the oldest entry, so each queued voice is released once, whatever slot it sits
    // in.
    for (int n = 0; n < iNumPlaybackListEntries; ++n) {
        TPlaybackListEntry& entry = iPlaybackList[iPlaybackListFirst];
        engine->ReleaseSfx(entry.iVoice);
        entry.iState = EDone;
        iPlaybackListFirst = (iPlaybackListFirst + 1) % PLAYBACK_LIST_SIZE;
    }
    // With the count left as it was, an update before the next Init would
    // look at a voice the engine owns by now.
    iNumPlaybackListEntries = 0;
}

String VoiceManager::NumberedName(const char* aName, int aMinValue, int aMaxValue) const {
    // The number comes from Random::Int between the two bounds and is appended without padding.
    return String::Create("%s%s%d", iLanguagePrefix.CStr(), aName, Random::Int(aMinValue, aMaxValue));
}

void VoiceManager::PlayAvatarSfx(const char* aName) {
    AddToPlaybackList(String::Create("%s%s", iLanguagePrefix.CStr(), aName));
}

void VoiceManager::PlayAvatarSfx(const char* aName, int aMinValue, int aMaxValue) {
    AddToPlaybackList(NumberedName(aName, aMinValue, aMaxValue));
}

void VoiceManager::PlayCustomerSfx(const char* aName, int aMinValue, int aMaxValue) {
    AddToPlaybackList(NumberedName(aName, aMinValue, aMaxValue));
}

void VoiceManager::PlayShopkeeperSfx(const char* aName, int aMinValue, int aMaxValue) {
    SoundEngine* engine = SoundEngine::Instance();
    if (iPreviousShopkeeperSfx) {
        // A new shopkeeper line is dropped, not queued, while the last one still plays.
        if (iPreviousShopkeeperSfx->IsPlaying()) {
            return;
        }
        engine->ReleaseSfx(iPreviousShopkeeperSfx);
    }
    iPreviousShopkeeperSfx = engine->CreateSfx(NumberedName(aName, aMinValue, aMaxValue));
    if (iPreviousShopkeeperSfx) {
        iPreviousShopkeeperSfx->Play();
    }
}

void VoiceManager::PlayAnimalSfx(const char* aName) { SoundEngine::Instance()->PlaySfx(aName, 1.0f, 0.0f); }

void VoiceManager::AddToPlaybackList(const char* aName) {
    if (iNumPlaybackListEntries >= PLAYBACK_LIST_SIZE) {
        return;
    }
    // With the oldest entry at slot 3 and two entries queued, the new one goes to slot (3 + 2) % 4
    // = 1.
    TPlaybackListEntry& entry = iPlaybackList[(iPlaybackListFirst + iNumPlaybackListEntries) % PLAYBACK_LIST_SIZE];
    entry.iVoice = SoundEngine::Instance()->CreateSfx(aName);
    entry.iState = EPending;
    ++iNumPlaybackListEntries;
}

// Only called with at least one entry queued.
void VoiceManager::ReleaseOldest() {
    TPlaybackListEntry& entry = iPlaybackList[iPlaybackListFirst];
    SoundEngine::Instance()->ReleaseSfx(entry.iVoice);
    entry.iState = EDone;
    iPlaybackListFirst = (iPlaybackListFirst + 1) % PLAYBACK_LIST_SIZE;
    --iNumPlaybackListEntries;
}

void VoiceManager::Update() {
    if (iNumPlaybackListEntries == 0) {
        return;
    }
    TPlaybackListEntry& entry = iPlaybackList[iPlaybackListFirst];
    if (!entry.iVoice) {
        // A line whose event is missing has nothing to play: it counts as
        // finished at once.
        ReleaseOldest();
        return;
    }
    // A voice is started on one Update and checked on later ones, so a line that has stopped frees
    // room for the next only after the Update that notices it.
    if (entry.iState == EPending) {
        entry.iVoice->Play();
        entry.iState = EPlaying;
    } else if (entry.iState == EPlaying && !entry.iVoice->IsPlaying()) {
        ReleaseOldest();
    }
}
