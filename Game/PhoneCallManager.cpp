/*
 * Owns the queued calls in the order added; Update expires calls and picks the pending one, the
 * only pointer into the list kept outside it. Every path that deletes a call clears that pointer
 * when it matches. Handles count up from 0 and restart at Reset, so an old handle can then name a
 * new call.
 */
#include "Game/PhoneCallManager.h"

PhoneCallManager::~PhoneCallManager() { DeleteCalls(); }

int PhoneCallManager::AddPhoneCall(Priority priority, float timeOut, Dialog::Id dialog,
                                   std::initializer_list<ParamString::Param*> params) {
    const int handle = nextHandle++;
    phoneCalls.push_back(new PhoneCall(priority, timeOut, dialog, ParamString::CreateParamList(params), handle));
    return handle;
}

int PhoneCallManager::AddPhoneCall(Priority priority, float timeOut, Dialog::Id dialog) {
    return AddPhoneCall(priority, timeOut, dialog, {});
}

bool PhoneCallManager::IsPhoneCallDone(int handle) const {
    for (const PhoneCall* call : phoneCalls) {
        if (call->handle == handle) {
            return false;
        }
    }
    return true;
}

void PhoneCallManager::RemovePhoneCall(int handle) {
    for (auto it = phoneCalls.begin(); it != phoneCalls.end(); ++it) {
        if ((*it)->handle == handle) {
            // Cleared before the delete so the pending pointer never refers to a freed call.
            if (*it == pendingPhoneCall) {
                pendingPhoneCall = nullptr;
            }
            delete *it;
            phoneCalls.erase(it);
            return;
        }
    }
}

void PhoneCallManager::GetPendingPhoneCall(Dialog::Id& dialog, ParamString::ParamList*& params) const {
    dialog = pendingPhoneCall ? pendingPhoneCall->dialogId : Dialog::ID_NONE;
    params = pendingPhoneCall ? pendingPhoneCall->dialogParams : nullptr;
}

void PhoneCallManager::SetPendingPhoneCallPlayed() {
    if (!pendingPhoneCall) {
        return;
    }
    phoneCalls.remove(pendingPhoneCall);
    delete pendingPhoneCall;
    pendingPhoneCall = nullptr;
}

void PhoneCallManager::DeleteCalls() {
    for (PhoneCall* call : phoneCalls) {
        delete call;
    }
    phoneCalls.clear();
    pendingPhoneCall = nullptr;
}

void PhoneCallManager::Reset() {
    DeleteCalls();
    nextHandle = 0;
}

void PhoneCallManager::Update(float seconds) {
    // Cleared first because the loop below may delete the call it pointed to. A call with exactly
    // NO_TIME_OUT left is never counted down; others go once at or below zero, so 0.5 seconds left
    // and an update of 0.5 drops it.
    pendingPhoneCall = nullptr;
    for (auto it = phoneCalls.begin(); it != phoneCalls.end();) {
        PhoneCall* call = *it;
        if (call->timeLeft != NO_TIME_OUT) {
            call->timeLeft -= seconds;
            if (call->timeLeft <= 0.0f) {
                delete call;
                it = phoneCalls.erase(it);
                continue;
            }
        }
        ++it;
    }
    for (PhoneCall* call : phoneCalls) {
        // Strict less-than keeps the oldest of equal priority: with A queued at priority 1, then B
        // and C at 0, B becomes pending.
        if (!pendingPhoneCall || call->priority < pendingPhoneCall->priority) {
            pendingPhoneCall = call;
        }
    }
}
