/*
 * Gives game elements their shared status bits: Reset copies the start value back, loading through
 * Serialize resets, and SerializeState carries the current bits.
 */
#include "Library/GameElements/GameElementBase.h"

#include <cstdio>

#include "Console/OS.h"

void GameElementBase::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("GameElement", name);
    serializer->SectionEnd();
    if (serializer->IsReading()) {
        Reset();
    }
}

void GameElementBase::Reset() { statusFlags = startStatusFlags; }

void GameElementBase::SerializeState(Serializer* serializer, const char* name) {
    serializer->Section("GameElement", name);
    serializer->Update("statusFlags", &statusFlags);
    serializer->SectionEnd();
}

// Every other message gets 0. The bits are set only when data begins with a decimal number, and
// any other bits are kept.
int GameElementBase::OnMessage(int message, void* data) {
    if (message != MESSAGE_SET_STATUS) {
        return 0;
    }
    OSReport("Here! Todo!\n");
    int number = 0;
    if (data && std::sscanf(static_cast<const char*>(data), "%d", &number) == 1) {
        statusFlags |= START_STATUS_FLAGS;
    }
    return 0;
}
