/*
 * Deals the values 0..maxValue-1 in shuffled order, and redraws the whole deck with a Fisher–Yates
 * pass whenever it has been dealt out.
 */
#include "Game/Util/NumberShuffler.h"

#include "Library/Math/Random.h"

namespace {

int ClampMax(int value) {
    return value < 1 ? 1 : (value > NumberShuffler::MAX_VALUE ? NumberShuffler::MAX_VALUE : value);
}

}  // namespace

int NumberShuffler::UniformIndex(int n) {
    const int range = Random::RAW_MAX + 1;
    // Raw values at or past the largest multiple of n are redrawn. With a range of 10 and n of 3,
    // limit is 9, so raw 9 is redrawn and each residue keeps three raws.
    const int limit = range - range % n;
    int raw;
    do {
        raw = Random::Int();
    } while (raw >= limit);
    return raw % n;
}

void NumberShuffler::SetMaxValue(int value, bool forceReshuffle) {
    const int wanted = ClampMax(value);
    if (wanted == maxValue && !forceReshuffle) {
        return;
    }
    maxValue = wanted;
    nextValueIndex = 0;
    for (int i = 0; i < CAPACITY; ++i) {
        values[i] = i < maxValue ? i : -1;
    }
    // Slot p swaps with a uniform pick from slots p..maxValue-1.
    for (int p = 0; p + 1 < maxValue; ++p) {
        const int j = UniformIndex(maxValue - p);
        const int swapped = values[p];
        values[p] = values[p + j];
        values[p + j] = swapped;
    }
}

int NumberShuffler::GetValue() {
    if (maxValue < 1 || maxValue > MAX_VALUE) {
        SetMaxValue(maxValue, true);
    }
    const int value = values[nextValueIndex];
    ++nextValueIndex;
    if (nextValueIndex >= maxValue) {
        SetMaxValue(maxValue, true);
    }
    return value;
}
