#pragma once
// The calls waiting to be answered while the player walks outside: which one
// to offer next (the most urgent, of equals the oldest) and which have timed
// out. The outdoor scenes ring the phone and play the offered call's dialog.
// A member of the game data; not saved.

#include <initializer_list>
#include <list>

#include "Game/Character/Dialog.h"
#include "Game/Text/ParamString.h"

class PhoneCallManager {
public:
    // A lower value is more urgent.
    enum Priority {
        PRIORITY_IMMEDIATE = 0,
        PRIORITY_GAME_PROGRESS = 1,
        PRIORITY_OPTIONAL = 2,
    };
    // A call with exactly this time left never times out.
    static constexpr float NO_TIME_OUT = 0.0f;

    struct PhoneCall {
        PhoneCall(Priority callPriority, float timeOut, Dialog::Id dialog, ParamString::ParamList* params,
                  int callHandle)
            : priority(callPriority), timeLeft(timeOut), dialogId(dialog), dialogParams(params), handle(callHandle) {}
        // The parameter list goes with the call.
        ~PhoneCall() { delete dialogParams; }
        PhoneCall(const PhoneCall&) = delete;
        PhoneCall& operator=(const PhoneCall&) = delete;

        Priority priority;
        float timeLeft;  // seconds until the call is dropped unanswered
        Dialog::Id dialogId;
        ParamString::ParamList* dialogParams;  // owned
        int handle;
    };

    PhoneCallManager() = default;
    ~PhoneCallManager();
    PhoneCallManager(const PhoneCallManager&) = delete;
    PhoneCallManager& operator=(const PhoneCallManager&) = delete;

    // Queues a call with copies of the parameters (in order) and returns its
    // handle. It can be offered from the next update on.
    int AddPhoneCall(Priority priority, float timeOut, Dialog::Id dialog,
                     std::initializer_list<ParamString::Param*> params);
    int AddPhoneCall(Priority priority, float timeOut, Dialog::Id dialog);
    // No queued call has this handle: answered, dropped, removed or never given.
    bool IsPhoneCallDone(int handle) const;
    // Deletes the first queued call with this handle; when it was the pending
    // call there is none until the next update.
    void RemovePhoneCall(int handle);
    bool HasPendingPhoneCall() const { return pendingPhoneCall != nullptr; }
    // The pending call's dialog and parameters (still the call's); ID_NONE
    // and null when there is none.
    void GetPendingPhoneCall(Dialog::Id& dialog, ParamString::ParamList*& params) const;
    // Deletes the pending call with its parameters; the caller has finished with them.
    void SetPendingPhoneCallPlayed();
    // No calls, handles from 0 again.
    void Reset();
    // Counts the time-outs down, drops the calls whose time has run out and
    // picks the pending call.
    void Update(float seconds);

    const std::list<PhoneCall*>& GetPhoneCalls() const { return phoneCalls; }
    int GetNextHandle() const { return nextHandle; }

private:
    void DeleteCalls();

    std::list<PhoneCall*> phoneCalls;  // owned, in the order added
    int nextHandle = 0;
    PhoneCall* pendingPhoneCall = nullptr;  // one of the queued calls, or null
};
