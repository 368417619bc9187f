#pragma once
// What the float and vector emitters share: the holder that owns one emitter
// and lets the settings switch its kind by number, and the factories' swap of
// an emitter for a fresh one of another kind.

#include "Library/Base/Object.h"

// Replaces the held emitter by the factory's default of `type` unless it has
// that type already; whether it was replaced.
template <class Factory, class Emitter, class TypeValue>
bool EnsureEmitterType(Emitter** emitter, TypeValue type) {
    if (*emitter && (*emitter)->GetType() == type) {
        return false;
    }
    Factory::Delete(*emitter);
    *emitter = Factory::CreateEmitter(type);
    return true;
}

template <class Emitter, class Factory, class TypeValue>
class EmitterHolder : public Object {
public:
    explicit EmitterHolder(Emitter* emitter) : emitter(emitter) {}
    ~EmitterHolder() override { Factory::Delete(emitter); }
    EmitterHolder(const EmitterHolder&) = delete;
    EmitterHolder& operator=(const EmitterHolder&) = delete;

    // Deletes the held emitter and takes the new one.
    void Set(Emitter* newEmitter) {
        if (newEmitter != emitter) {
            Factory::Delete(emitter);
            emitter = newEmitter;
        }
    }
    Emitter* Get() const { return emitter; }
    Emitter* operator->() const { return emitter; }

    // A section "Emitter" with the kind's number under "Type"; a number that
    // differs from the held kind replaces the emitter by a fresh one of the
    // new kind (from the factory's defaults) before the kind's own keys are read.
    void Serialize(Serializer* serializer, const char* name) override {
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

    Emitter* emitter;  // owned
};
