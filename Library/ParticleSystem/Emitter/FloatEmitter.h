#pragma once
// Scalar start values of new particles (life time, size, angle and their
// rates): a constant or a uniform range, chosen by a type number that the
// settings can switch through the holder.
//
// FloatEmitter (abstract) <- ConstantEmitter (type 0), LinearEmitter (type 1);
// FloatEmitterFactory makes and deletes them; GenericFloatEmitter owns one.

#include "Library/Base/Object.h"
#include "Library/ParticleSystem/Emitter/GenericEmitter.h"

class FloatEmitter : public Object {
public:
    // A new value for one particle.
    virtual float Create() = 0;
    virtual int GetType() { return type; }
    virtual void SetType(int newType) { type = newType; }

    int type = 0;  // 0 constant, 1 linear; set by the factory
};

class ConstantEmitter : public FloatEmitter {
public:
    explicit ConstantEmitter(float value) : value(value) {}

    float Create() override { return value; }
    // A section "Constant Emitter" with "Value".
    void Serialize(Serializer* serializer, const char* name) override;
    void SetValue(float newValue) { value = newValue; }

    float value;
};

class LinearEmitter : public FloatEmitter {
public:
    LinearEmitter(float baseValue, float delta) : baseValue(baseValue), delta(delta) {}

    // Uniform in [base - delta, base + delta]: one draw of the shared generator.
    float Create() override;
    // A section "Linear Emitter" with "Base Value" and "Variance".
    void Serialize(Serializer* serializer, const char* name) override;
    void SetRange(float newBase, float newDelta) {
        baseValue = newBase;
        delta = newDelta;
    }

    float baseValue;
    float delta;
};

class FloatEmitterFactory {
public:
    static const char* const hints;

    static FloatEmitter* CreateConstantEmitter(float value);
    static FloatEmitter* CreateLinearEmitter(float baseValue, float delta);
    // 0 a constant 0, 1 a linear (0, 0); any other type is an error and gives a constant 0.
    static FloatEmitter* CreateEmitter(int type);
    // False when the held emitter already has the type; otherwise replaces it
    // by a fresh one of that type and returns true.
    static bool EnsureType(FloatEmitter** emitter, int type);
    static void Delete(FloatEmitter* emitter);
};

// Owns one float emitter and lets the settings switch its kind by number.
class GenericFloatEmitter : public EmitterHolder<FloatEmitter, FloatEmitterFactory, int> {
public:
    using EmitterHolder::EmitterHolder;
};
