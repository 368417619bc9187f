#pragma once
// Spoken lines of the characters. A line's event name is the language prefix,
// a base name and, for lines with variants, a random number. The avatar's and
// the customers' lines queue (at most four) and play one after another; the
// shopkeeper speaks one line at a time outside the queue; animals need no
// prefix and are not queued.

#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"

class Voice;

class VoiceManager : public Singleton<VoiceManager> {
public:
    static constexpr int PLAYBACK_LIST_SIZE = 4;

    enum TState {
        EInvalid = -1,
        EPending = 0,
        EPlaying = 1,
        EDone = 2,
        ECount = 3,
    };

    struct TPlaybackListEntry {
        Voice* iVoice = nullptr;
        TState iState = EInvalid;
    };

    // Stores the prefix and empties the queue.
    void Init(const char* prefix);
    // Hands every voice back to the sound engine and empties the queue.
    void Exit();

    // Queues "<prefix><name>".
    void PlayAvatarSfx(const char* aName);
    // Queue "<prefix><name><n>", n from aMinValue to aMaxValue - 1.
    void PlayAvatarSfx(const char* aName, int aMinValue, int aMaxValue);
    void PlayCustomerSfx(const char* aName, int aMinValue, int aMaxValue);
    // "<prefix><name><n>" at once, unless the shopkeeper's line still plays.
    void PlayShopkeeperSfx(const char* aName, int aMinValue, int aMaxValue);
    // The event of that name, without prefix, fire and forget.
    void PlayAnimalSfx(const char* aName);
    // Queues a voice of the event; a full queue drops the request.
    void AddToPlaybackList(const char* aName);
    // Starts the oldest queued voice, or hands it back once it has finished.
    void Update();

    // Inspection.
    const String& GetLanguagePrefix() const { return iLanguagePrefix; }
    Voice* GetShopkeeperVoice() const { return iPreviousShopkeeperSfx; }
    int GetQueuedCount() const { return iNumPlaybackListEntries; }
    // The n-th queued entry, from the oldest.
    const TPlaybackListEntry& GetQueued(int n) const {
        return iPlaybackList[(iPlaybackListFirst + n) % PLAYBACK_LIST_SIZE];
    }

private:
    // "<prefix><name><n>" with n drawn from [aMinValue, aMaxValue).
    String NumberedName(const char* aName, int aMinValue, int aMaxValue) const;
    // Hands the oldest entry's voice back and drops the entry.
    void ReleaseOldest();

    String iLanguagePrefix;
    Voice* iPreviousShopkeeperSfx = nullptr;
    TPlaybackListEntry iPlaybackList[PLAYBACK_LIST_SIZE];
    int iNumPlaybackListEntries = 0;
    int iPlaybackListFirst = 0;
};
