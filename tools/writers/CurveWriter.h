#pragma once
// The curve quantiser: the stored fields of a curve record in any of the 19
// formats, from float knot times and controls. A record is laid out as the
// header (Format, Degree), the 16-bit header word, the inline floats, then
// the arrays in the order knots, floats, values, each stored as a count and a
// pointer; CurveLayout tells which of them a format has.
//
// Input: knotCount knot times (non-negative and non-decreasing for formats
// that quantise them) and knotCount x dimension controls. Fixed-dimension
// formats take their dimension (3, 4 or 9; D4n unit quaternions x, y, z, w;
// D9 row-major 3x3 matrices whose diagonal is stored; D3I1 points on a line).

#include <cstdint>
#include <vector>

struct CurveLayout {
    int inlineFloats;  // floats after the header word
    bool knots;        // a float knot array (DaK32fC32f)
    bool floats;       // a float array
    int valueBits;     // 16 or 8: an integer KnotsControls array; 0: none
};

struct WrittenCurve {
    uint8_t format = 0;
    uint8_t degree = 0;
    // Dimension, Padding, OneOverKnotScaleTrunc or ScaleOffsetTableEntries.
    uint16_t headerWord = 0;
    std::vector<float> inlineFloats;
    std::vector<float> knots;
    std::vector<float> floats;
    std::vector<uint16_t> values;  // 8-bit formats keep each value below 256
};

CurveLayout GetCurveLayout(int format);
// The dimension a format stores (3, 4 or 9), or 0 for the formats of any dimension.
int GetCurveFormatDimension(int format);

// False for a format out of range, a dimension the format cannot store or
// knots that cannot be quantised.
bool WriteCurve(int format, int degree, int dimension, int knotCount, const float* knots, const float* controls,
                WrittenCurve& out);

// The upper 16 bits of the float32: the stored form of a knot scale, never
// larger than the scale itself.
uint16_t TruncateKnotScale(float oneOverKnotScale);
