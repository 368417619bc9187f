#pragma once

#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"

// The debug display's settings object in the cast "misc"; its section holds no
// keys and there is nothing to display on this platform.
class DebugDisplay : public Singleton<DebugDisplay>, public Object {
public:
    void Serialize(Serializer* /*serializer*/, const char* /*name*/) override {}
};
