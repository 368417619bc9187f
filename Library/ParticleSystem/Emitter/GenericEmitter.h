#pragma once
// The settings of an emitter holder, shared by the float and vector holders:
// section "Emitter" with the kind's number under "Type"; a number that
// differs from the held kind replaces the emitter by a fresh one of the new
// kind (from the factory's defaults) before the kind's own keys are read.

#include "Library/Base/Object.h"

template <class Factory, class Emitter, class TypeValue>
void SerializeEmitterHolder(Serializer* serializer, const char* name, Emitter*& emitter) {
    serializer->Section("Emitter", name);
    int type = static_cast<int>(emitter->GetType());
    serializer->Hint(Factory::hints, nullptr);
    serializer->Update("Type", &type);
    if (Factory::EnsureType(&emitter, static_cast<TypeValue>(type))) {
        serializer->Hint("changed", nullptr);
    }
    serializer->Hint("notitle", nullptr);
    serializer->Update("", emitter);
    serializer->SectionEnd();
}
