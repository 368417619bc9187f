#pragma once
// An RGBA colour of four floats from 0 to 1, with a flag saying whether its
// alpha was given explicitly. Every value is clamped to 0 to 1 (int
// components are divided by 255 first), except where an operation says not.

class Color {
public:
    float red;
    float green;
    float blue;
    float alpha;
    bool hasAlpha;

    static const Color WHITE;
    static const Color BLACK;
    static const Color RED;
    static const Color GREEN;
    static const Color BLUE;
    static const Color YELLOW;
    static const Color MAGENTA;
    static const Color CYAN;

    // Black, alpha 1, no explicit alpha.
    constexpr Color() : red(0.0f), green(0.0f), blue(0.0f), alpha(1.0f), hasAlpha(false) {}
    constexpr Color(float r, float g, float b)
        : red(ClampUnit(r)), green(ClampUnit(g)), blue(ClampUnit(b)), alpha(1.0f), hasAlpha(false) {}
    constexpr Color(float r, float g, float b, float a)
        : red(ClampUnit(r)), green(ClampUnit(g)), blue(ClampUnit(b)), alpha(ClampUnit(a)), hasAlpha(true) {}
    constexpr Color(int r, int g, int b)
        : red(FromByte(r)), green(FromByte(g)), blue(FromByte(b)), alpha(1.0f), hasAlpha(false) {}
    constexpr Color(int r, int g, int b, int a)
        : red(FromByte(r)), green(FromByte(g)), blue(FromByte(b)), alpha(FromByte(a)), hasAlpha(true) {}

    // Red, green and blue; alpha and its flag stay.
    void Set(float r, float g, float b);
    void Set(int r, int g, int b);
    void Set(float r, float g, float b, float a);
    void Set(int r, int g, int b, int a);
    // Not clamped.
    void SetAlpha(float a);
    void SetAlpha(int a);

    bool HasAlpha() const { return hasAlpha; }
    void EnableAlpha() { hasAlpha = true; }
    void DisableAlpha() { hasAlpha = false; }

    // Weights of ITU-R BT.601.
    float GetLuma() const { return 0.299f * red + 0.587f * green + 0.114f * blue; }
    // Weights of the Rec. 709 / sRGB primaries.
    float GetLuminance() const { return 0.212671f * red + 0.71516f * green + 0.072169f * blue; }
    float GetAverage() const { return (red + green + blue) / 3.0f; }

    // All four components, clamped, into a new colour without explicit alpha.
    Color operator+(const Color& other) const;
    Color operator-(const Color& other) const;
    Color operator*(float factor) const;
    // All four components, clamped, in place; the alpha flag stays.
    Color& operator+=(const Color& other);
    Color& operator-=(const Color& other);

    // t·a + (1 − t)·b on all four components, with explicit alpha.
    static Color AlphaBlend(const Color& a, const Color& b, float t);

private:
    // As Math::Clamp(value, 0, 1): the minimum is applied first.
    static constexpr float ClampUnit(float value) {
        if (value < 0.0f) {
            value = 0.0f;
        }
        if (value > 1.0f) {
            value = 1.0f;
        }
        return value;
    }
    static constexpr float FromByte(int value) { return ClampUnit(static_cast<float>(value / 255.0)); }
    static Color Unflagged(float r, float g, float b, float a);
};

inline constexpr Color Color::WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::BLACK{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::RED{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::GREEN{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::BLUE{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::YELLOW{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::MAGENTA{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::CYAN{0.0f, 1.0f, 1.0f, 1.0f};
