#pragma once
// A shuffled deck of the values 0 to maxValue - 1, dealt one at a time and
// shuffled again once dealt out. Deals come from the shared generator, so a
// seeded run deals the same every time.

class NumberShuffler {
public:
    static constexpr int CAPACITY = 128;
    static constexpr int MAX_VALUE = CAPACITY - 1;

    // Empty: the first GetValue fills the deck.
    NumberShuffler() = default;

    // Kept to 1..127; the same maximum reshuffles only when forced.
    void SetMaxValue(int value, bool forceReshuffle);
    int GetValue();

    int GetMaxValue() const { return maxValue; }

private:
    // Uniform in [0, n) from the generator's raw values, by rejection.
    static int UniformIndex(int n);

    int maxValue = 0;
    int nextValueIndex = 0;
    int values[CAPACITY] = {};
};
