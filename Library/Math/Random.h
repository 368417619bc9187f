#pragma once
// The one source of pseudo-random numbers of the program: a 15-bit linear
// congruential generator (state·1103515245 + 12345, raw values 0 to 32767).
// The state is global to the game thread and starts at 1; the same seed always
// gives the same sequence, which the grass placement relies on to rebuild a
// patch. Each call draws exactly one raw value.

class Random {
public:
    static constexpr int RAW_MAX = 32767;

    // Replaces the state.
    static void Seed(int seed);
    // The next raw value, 0 to 32767.
    static int Int();
    // 0 to max − 1 (the raw value modulo max).
    static int Int(int max);
    // min to max − 1; max is excluded.
    static int Int(int min, int max);
    // Raw value / 32767: 0 to 1, both ends included.
    static float Float();
    // −1 to 1.
    static float FloatSymmetric();
    // 0 to max.
    static float Float(float max);
    // min to max.
    static float Float(float min, float max);
};
