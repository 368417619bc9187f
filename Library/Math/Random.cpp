#include "Library/Math/Random.h"

#include <cstdint>

namespace {

// The generator's one word of state (unsynchronised: only the game thread draws).
uint32_t state = 1;

}  // namespace

void Random::Seed(int seed) { state = static_cast<uint32_t>(seed); }

int Random::Int() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & RAW_MAX);
}

int Random::Int(int max) {
    const int raw = Int();
    // An empty range would trap on this host; it gives 0 instead.
    return max != 0 ? raw % max : 0;
}

int Random::Int(int min, int max) {
    const int raw = Int();
    // An empty range would trap on this host; it gives min instead.
    return max != min ? min + raw % (max - min) : min;
}

float Random::Float() { return static_cast<float>(Int()) / static_cast<float>(RAW_MAX); }

float Random::FloatSymmetric() { return (Float() - 0.5f) * 2.0f; }

float Random::Float(float max) { return Float() * max; }

float Random::Float(float min, float max) { return min + Float() * (max - min); }
