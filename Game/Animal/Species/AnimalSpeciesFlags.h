#pragma once
// A set of species as a bit mask: bit s stands for species s. Settings name
// the species that a trigger or a draw allows this way.

#include <cstdint>

#include "Game/Animal/Species/Animal.h"
#include "Library/Base/Object.h"

class AnimalSpeciesFlags : public Object {
public:
    static const AnimalSpeciesFlags ALL;   // 255
    static const AnimalSpeciesFlags NONE;  // 0

    AnimalSpeciesFlags() = default;
    explicit AnimalSpeciesFlags(uint8_t flags) : flags(flags) {}
    AnimalSpeciesFlags(const AnimalSpeciesFlags& other) : Object(), flags(other.flags) {}
    AnimalSpeciesFlags& operator=(const AnimalSpeciesFlags& other) {
        flags = other.flags;
        return *this;
    }

    bool IsSet(Animal::Species species) const {
        const int bit = species;
        return bit >= 0 && bit < 8 && (flags & (1u << bit)) != 0;
    }

    // Section "AnimalSpeciesFlags": one bool per species under its name; a
    // key that is missing keeps the bit it had.
    void Serialize(Serializer* serializer, const char* name) override;

    uint8_t flags = 0;
};
