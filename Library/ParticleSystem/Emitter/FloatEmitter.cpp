/*
 * Defines the draws, settings sections and typed creation of the float emitters. Every factory
 * function allocates an emitter and stamps its type number. The holder compares that number with
 * the one read from settings and swaps emitters through EnsureType and Delete.
 */
#include "Library/ParticleSystem/Emitter/FloatEmitter.h"

#include "Library/Debug/Debug.h"
#include "Library/Math/Random.h"

void ConstantEmitter::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Constant Emitter", name);
    serializer->Update("Value", &value);
    serializer->SectionEnd();
}

// FloatSymmetric lies in [-1, 1], so a base of 4 and a delta of 0.1 give a life in [3.9, 4.1].
float LinearEmitter::Create() { return baseValue + delta * Random::FloatSymmetric(); }

void LinearEmitter::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Linear Emitter", name);
    serializer->Update("Base Value", &baseValue);
    serializer->Update("Variance", &delta);
    serializer->SectionEnd();
}

// ---- FloatEmitterFactory ---------------------------------------------------

const char* const FloatEmitterFactory::hints = "combobox [Constant][Linear]";

FloatEmitter* FloatEmitterFactory::CreateConstantEmitter(float value) {
    FloatEmitter* emitter = new ConstantEmitter(value);
    // The type numbers follow the order of the hints list: Constant is 0 and Linear is 1.
    emitter->SetType(0);
    return emitter;
}

FloatEmitter* FloatEmitterFactory::CreateLinearEmitter(float baseValue, float delta) {
    FloatEmitter* emitter = new LinearEmitter(baseValue, delta);
    emitter->SetType(1);
    return emitter;
}

FloatEmitter* FloatEmitterFactory::CreateEmitter(int type) {
    switch (type) {
        case 0: return CreateConstantEmitter(0.0f);
        case 1: return CreateLinearEmitter(0.0f, 0.0f);
        default:
            Error("FloatEmitterFactory: illegale type (%d)\n", type);
            // The fallback means callers never get null, even for a bad number in the settings.
            return CreateConstantEmitter(0.0f);
    }
}

bool FloatEmitterFactory::EnsureType(FloatEmitter** emitter, int type) {
    return EnsureEmitterType<FloatEmitterFactory>(emitter, type);
}

void FloatEmitterFactory::Delete(FloatEmitter* emitter) { delete emitter; }
