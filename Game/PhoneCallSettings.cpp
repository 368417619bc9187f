/*
 * Passes the phone timing settings through a serializer and draws random call intervals and
 * ringing times from their ranges.
 */
#include "Game/PhoneCallSettings.h"

#include "Library/Math/Random.h"

void PhoneCallSettings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("PhoneCallSettings", name);
    serializer->Update("Phone Keeps Ringing", &phoneKeepsRinging);
    serializer->Update("Time Before Call At Start Of State", &timeBeforeCallAtStartOfState);
    serializer->Update("Min Time Between Calls", &minTimeBetweenCalls);
    serializer->Update("Max Time Between Calls", &maxTimeBetweenCalls);
    serializer->Update("Min Ringing Time", &minRingingTime);
    serializer->Update("Max Ringing Time", &maxRingingTime);
    // The time-out section is nested in the settings section; the first SectionEnd closes it, the
    // second the outer one.
    serializer->Section("TimeOut Values", name);
    serializer->Update("Dying Animal", &dyingAnimalTimeOut);
    serializer->SectionEnd();
    serializer->SectionEnd();
}

int PhoneCallSettings::GetRandomTimeBetweenCalls() const {
    // One more than the maximum is passed as the upper bound: a range of 10 to 20 is drawn as
    // Random::Int(10, 21).
    return Random::Int(minTimeBetweenCalls, maxTimeBetweenCalls + 1);
}

int PhoneCallSettings::GetRandomRingingTime() const { return Random::Int(minRingingTime, maxRingingTime + 1); }
