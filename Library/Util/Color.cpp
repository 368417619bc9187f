/*
 * Sets and combines Color values: the setters clamp each component to 0 to 1 (ints go through
 * FromByte, dividing by 255 first), the binary operators build their results through Unflagged,
 * and the compound operators clamp in place.
 */
#include "Library/Util/Color.h"

#include "Library/Math/MathUtil.h"

// Only the three colour components change; alpha and hasAlpha keep their values, which the
// four-argument overloads rely on before they set them.
void Color::Set(float r, float g, float b) {
    red = Math::Clamp(r, 0.0f, 1.0f);
    green = Math::Clamp(g, 0.0f, 1.0f);
    blue = Math::Clamp(b, 0.0f, 1.0f);
}

// Ints are divided by 255 before clamping, so 128 gives about 0.502 and 300 gives 1.
void Color::Set(int r, int g, int b) {
    red = FromByte(r);
    green = FromByte(g);
    blue = FromByte(b);
}

void Color::Set(float r, float g, float b, float a) {
    Set(r, g, b);
    alpha = Math::Clamp(a, 0.0f, 1.0f);
    hasAlpha = true;
}

void Color::Set(int r, int g, int b, int a) {
    Set(r, g, b);
    alpha = FromByte(a);
    hasAlpha = true;
}

void Color::SetAlpha(float a) {
    alpha = a;
    hasAlpha = true;
}

void Color::SetAlpha(int a) {
    alpha = FromByte(a);
    hasAlpha = true;
}

// The four-float constructor clamps every component and sets hasAlpha, which is then cleared.
Color Color::Unflagged(float r, float g, float b, float a) {
    Color color(r, g, b, a);
    color.hasAlpha = false;
    return color;
}

Color Color::operator+(const Color& other) const {
    return Unflagged(red + other.red, green + other.green, blue + other.blue, alpha + other.alpha);
}

Color Color::operator-(const Color& other) const {
    return Unflagged(red - other.red, green - other.green, blue - other.blue, alpha - other.alpha);
}

Color Color::operator*(float factor) const {
    return Unflagged(red * factor, green * factor, blue * factor, alpha * factor);
}

Color& Color::operator+=(const Color& other) {
    red = Math::Clamp(red + other.red, 0.0f, 1.0f);
    green = Math::Clamp(green + other.green, 0.0f, 1.0f);
    blue = Math::Clamp(blue + other.blue, 0.0f, 1.0f);
    alpha = Math::Clamp(alpha + other.alpha, 0.0f, 1.0f);
    return *this;
}

Color& Color::operator-=(const Color& other) {
    red = Math::Clamp(red - other.red, 0.0f, 1.0f);
    green = Math::Clamp(green - other.green, 0.0f, 1.0f);
    blue = Math::Clamp(blue - other.blue, 0.0f, 1.0f);
    alpha = Math::Clamp(alpha - other.alpha, 0.0f, 1.0f);
    return *this;
}

// t of 1 gives a and t of 0 gives b; with t 0.25, reds of 1 and 0 blend to 0.25, and the
// constructor clamps anything a t outside 0 to 1 pushes out of range.
Color Color::AlphaBlend(const Color& a, const Color& b, float t) {
    const float s = 1.0f - t;
    return Color(t * a.red + s * b.red, t * a.green + s * b.green, t * a.blue + s * b.blue, t * a.alpha + s * b.alpha);
}
