#pragma once
// The rhythm in which the outdoor scenes ring the phone for a pending call:
// the member "Phone Call Settings" of the cast "global".

#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"

class PhoneCallSettings : public Singleton<PhoneCallSettings>, public Object {
public:
    PhoneCallSettings() = default;

    // Section "PhoneCallSettings" with the nested "TimeOut Values".
    void Serialize(Serializer* serializer, const char* name) override;

    bool PhoneKeepsRinging() const { return phoneKeepsRinging; }
    int GetTimeBeforeCallAtStartOfState() const { return timeBeforeCallAtStartOfState; }
    int GetDyingAnimalTimeOut() const { return dyingAnimalTimeOut; }
    // Whole seconds drawn evenly from the minimum to the maximum, both included.
    int GetRandomTimeBetweenCalls() const;
    int GetRandomRingingTime() const;

    bool phoneKeepsRinging = false;
    int timeBeforeCallAtStartOfState = 2;  // seconds
    int minTimeBetweenCalls = 10;
    int maxTimeBetweenCalls = 20;
    int minRingingTime = 5;
    int maxRingingTime = 10;
    int dyingAnimalTimeOut = 300;
};
