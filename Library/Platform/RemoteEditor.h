#pragma once

#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"

// Remote editing client: nothing is sent on this platform and no object of it
// is created by the game; its settings can still be read.
class RemoteEditor : public Singleton<RemoteEditor>, public Object {
public:
    static constexpr const char* DEFAULT_CLIENT_IP = "192.168.0.100";

    bool SendMessage(const char*) { return true; }
    bool SendObject(Object*) { return true; }
    bool SendCamera(Object*) { return true; }
    void Update(float) {}
    void Serialize(Serializer* serializer, const char* name) override;

    bool overrideCamera = false;
    String ps2ClientIp = DEFAULT_CLIENT_IP;
};
