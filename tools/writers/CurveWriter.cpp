/*
 * Turns a curve's float knots and controls into the stored form of one curve format, filling a
 * WrittenCurve with its header word, float arrays and quantised 8- or 16-bit values. WriteCurve
 * checks the format and dimension, then decides per format how controls are reduced (quaternions
 * lose their largest component, 3x3 matrices keep their diagonal or its mean, 3D points become
 * positions along one line) and how they are stored. Quantised formats push every knot integer
 * into out.values first and the control integers after them, each as round((value - offset) /
 * scale) clamped to the format's largest integer, with the scales and offsets kept in the floats
 * or inline floats.
 */
#include "tools/writers/CurveWriter.h"

#include <cmath>
#include <cstring>

#include "ModelRuntime/CurveFormat.h"

using namespace rig;

namespace {

// Inverse of TruncateKnotScale: the 16 bits become the float's top half and the low mantissa bits
// are zero, so the result is exactly the scale the header word holds.
float FloatOf(uint16_t trunc) {
    const uint32_t bits = static_cast<uint32_t>(trunc) << 16;
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// True for the formats stored in 8 bits; it sets the largest stored integer (255, else 65535) and
// the layout's bit count.
bool Is8Bit(int format) {
    switch (format) {
        case DaK8uC8uFormat:
        case D4nK8uC7uFormat:
        case D3K8uC8uFormat:
        case D9I1K8uC8uFormat:
        case D9I3K8uC8uFormat:
        case D3I1K8uC8uFormat: return true;
        default: return false;
    }
}

// Steps of scale above offset, rounded to nearest and clamped to 0..largest: value 1.3, offset
// 1.0, scale 0.1 gives 3. A zero, negative or NaN scale gives 0, which is what a component whose
// values are all equal gets, since its offset then holds the value exactly.
uint32_t Quantise(float value, float offset, float scale, uint32_t largest) {
    if (!(scale > 0.0f)) {
        return 0;
    }
    const double steps = std::nearbyint((static_cast<double>(value) - offset) / scale);
    return steps <= 0.0 ? 0u : steps >= largest ? largest : static_cast<uint32_t>(steps);
}

// Knot times as stored integers; returns the knot scale used.
float QuantiseKnots(int knotCount, const float* knots, uint32_t largest, bool truncated, WrittenCurve& out) {
    // With no knots, or a last knot not above 0, the scale falls back to 1; otherwise the last
    // knot lands on largest: last knot 2.0 with largest 65535 gives 32767.5 steps per time unit.
    const float last = knotCount > 0 ? knots[knotCount - 1] : 0.0f;
    float oneOverKnotScale = last > 0.0f ? static_cast<float>(largest) / last : 1.0f;
    // The scale is cut to the header word's 16 bits and rebuilt from them, so the knots are
    // quantised with the value the header word holds: 32767.5 becomes 32640 and knot 2.0 then
    // stores 65280. Cutting mantissa bits never raises a positive scale, so the last knot stays
    // within largest.
    if (truncated) {
        out.headerWord = TruncateKnotScale(oneOverKnotScale);
        oneOverKnotScale = FloatOf(out.headerWord);
    }
    for (int k = 0; k < knotCount; ++k) {
        out.values.push_back(static_cast<uint16_t>(Quantise(knots[k], 0.0f, 1.0f / oneOverKnotScale, largest)));
    }
    return oneOverKnotScale;
}

// Per component: offset the smallest value, scale one step of the range.
void ScaleOffset(const std::vector<float>& values, int components, uint32_t largest, float* scales, float* offsets) {
    // Values are interleaved by component, so component d is every components-th value from d, and
    // its first value seeds both low and high. Values 2 and 6 with largest 255 give offset 2 and
    // scale 4/255; with no values both stay 0.
    for (int d = 0; d < components; ++d) {
        float low = 0.0f, high = 0.0f;
        for (size_t i = d; i < values.size(); i += components) {
            low = i == static_cast<size_t>(d) || values[i] < low ? values[i] : low;
            high = i == static_cast<size_t>(d) || values[i] > high ? values[i] : high;
        }
        offsets[d] = low;
        scales[d] = (high - low) / static_cast<float>(largest);
    }
}

void QuantiseValues(const std::vector<float>& values, int components, const float* scales, const float* offsets,
                    uint32_t largest, WrittenCurve& out) {
    for (size_t i = 0; i < values.size(); ++i) {
        const int d = static_cast<int>(i % components);
        out.values.push_back(static_cast<uint16_t>(Quantise(values[i], offsets[d], scales[d], largest)));
    }
}

// The diagonal (elements 0, 4, 8) of each 3x3 control.
std::vector<float> Diagonals(int knotCount, const float* controls) {
    // Controls hold nine floats per knot, so 9k + 4d reads elements 0, 4 and 8 of knot k; the
    // other six are not stored.
    std::vector<float> diagonal;
    for (int k = 0; k < knotCount; ++k) {
        for (int d = 0; d < 3; ++d) {
            diagonal.push_back(controls[9 * k + 4 * d]);
        }
    }
    return diagonal;
}

// Points on a line: origin, direction and each point's position along it.
void FitLine(int knotCount, const float* controls, float origin[3], float direction[3], std::vector<float>& along) {
    // The first point is the origin and the direction runs to the point farthest from it by
    // squared distance, the first of equals winning.
    for (int d = 0; d < 3; ++d) {
        origin[d] = knotCount > 0 ? controls[d] : 0.0f;
        direction[d] = 0.0f;
    }
    float farthest = 0.0f;
    for (int k = 0; k < knotCount; ++k) {
        float distance = 0.0f;
        for (int d = 0; d < 3; ++d) {
            distance += (controls[3 * k + d] - origin[d]) * (controls[3 * k + d] - origin[d]);
        }
        if (distance > farthest) {
            farthest = distance;
            for (int d = 0; d < 3; ++d) {
                direction[d] = controls[3 * k + d] - origin[d];
            }
        }
    }
    // Each position is the projection over that squared length, 0 at the origin and 1 at the
    // farthest point: points (0,0,0), (2,0,0), (4,0,0) give direction (4,0,0) and 0, 0.5, 1.
    // Points off the line keep only their projection; if all points coincide every position is 0.
    for (int k = 0; k < knotCount; ++k) {
        float dot = 0.0f;
        for (int d = 0; d < 3; ++d) {
            dot += (controls[3 * k + d] - origin[d]) * direction[d];
        }
        along.push_back(farthest > 0.0f ? dot / farthest : 0.0f);
    }
}

void WriteD4n(int knotCount, const float* controls, uint32_t largestPayload, WrittenCurve& out) {
    // The flag is the bit just above the payload, 32768 for the 16-bit form and 128 for the 8-bit
    // one.
    const uint32_t flag = largestPayload + 1;
    // Each knot drops its largest component; its sign and index go into the flags.
    std::vector<float> unit(controls, controls + 4 * knotCount);
    std::vector<int> omitted(knotCount);
    for (int k = 0; k < knotCount; ++k) {
        float* q = &unit[4 * k];
        // A zero-length quaternion becomes (0, 0, 0, 1); the omitted index is the first component
        // of largest magnitude.
        const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        int largest = 0;
        for (int j = 0; j < 4; ++j) {
            q[j] = length > 0.0f ? q[j] / length : (j == 3 ? 1.0f : 0.0f);
            largest = std::fabs(q[j]) > std::fabs(q[largest]) ? j : largest;
        }
        omitted[k] = largest;
    }
    // Each component takes the finest of table rows 0-7 whose range holds its stored values.
    const float step = largestPayload == 32767 ? D4N_K16_STEP : D4N_K8_STEP;
    float scales[4], offsets[4];
    for (int j = 0; j < 4; ++j) {
        float low = 0.0f, high = 0.0f;
        bool any = false;
        for (int k = 0; k < knotCount; ++k) {
            if (omitted[k] != j) {
                const float v = unit[4 * k + j];
                low = any && low < v ? low : v;
                high = any && high > v ? high : v;
                any = true;
            }
        }
        // Row 0 is the default; a row from 1 to 7 replaces it only if its range [offset, offset +
        // width] holds the component's lowest and highest stored values and its width is below the
        // chosen row's. A component omitted on every knot keeps row 0.
        int chosen = 0;
        for (int row = 1; row < 8 && any; ++row) {
            const float rowLow = QuaternionCurveScaleOffsetTable[2 * row + 1];
            const float rowHigh = rowLow + QuaternionCurveScaleOffsetTable[2 * row];
            if (rowLow <= low && high <= rowHigh &&
                QuaternionCurveScaleOffsetTable[2 * row] < QuaternionCurveScaleOffsetTable[2 * chosen]) {
                chosen = row;
            }
        }
        // Component j's row number takes the four bits at bit 4j of the header word.
        out.headerWord = static_cast<uint16_t>(out.headerWord | chosen << (4 * j));
        scales[j] = QuaternionCurveScaleOffsetTable[2 * chosen] * step;
        offsets[j] = QuaternionCurveScaleOffsetTable[2 * chosen + 1];
    }
    for (int k = 0; k < knotCount; ++k) {
        const float* q = &unit[4 * k];
        const int m = omitted[k];
        uint32_t stored[3];
        for (int i = 0; i < 3; ++i) {
            // The three kept components follow the omitted one cyclically: omitted 2 stores
            // components 3, 0 and 1.
            const int j = (m + 1 + i) & 3;
            stored[i] = Quantise(q[j], offsets[j], scales[j], largestPayload);
        }
        // The first value's flag carries the omitted component's sign and the next two carry its
        // index in binary: index 2 (binary 10) flags the second value only.
        stored[0] |= q[m] < 0.0f ? flag : 0;
        stored[1] |= (m >> 1) ? flag : 0;
        stored[2] |= (m & 1) ? flag : 0;
        for (uint32_t value : stored) {
            out.values.push_back(static_cast<uint16_t>(value));
        }
    }
}

bool KnotsQuantisable(int knotCount, const float* knots) {
    for (int k = 0; k < knotCount; ++k) {
        // Knots must be non-negative, not NaN and non-decreasing, since they are stored as steps
        // above 0.
        if (!(knots[k] >= 0.0f) || (k > 0 && knots[k] < knots[k - 1])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Keeps the float's sign, exponent and top seven mantissa bits: 1.0f (bits 0x3F800000) gives
// 0x3F80.
uint16_t TruncateKnotScale(float oneOverKnotScale) {
    uint32_t bits;
    std::memcpy(&bits, &oneOverKnotScale, sizeof(bits));
    return static_cast<uint16_t>(bits >> 16);
}

// 0 means the format takes any dimension; WriteCurve checks the dimension only against a non-zero
// answer.
int GetCurveFormatDimension(int format) {
    switch (format) {
        case D3Constant32fFormat:
        case D3K16uC16uFormat:
        case D3K8uC8uFormat:
        case D3I1K32fC32fFormat:
        case D3I1K16uC16uFormat:
        case D3I1K8uC8uFormat: return 3;
        case D4Constant32fFormat:
        case D4nK16uC15uFormat:
        case D4nK8uC7uFormat: return 4;
        case D9I1K16uC16uFormat:
        case D9I3K16uC16uFormat:
        case D9I1K8uC8uFormat:
        case D9I3K8uC8uFormat: return 9;
        default: return 0;
    }
}

CurveLayout GetCurveLayout(int format) {
    // Float and constant formats get 0 as the last member, the rest the bit count from Is8Bit.
    const int bits = Is8Bit(format) ? 8 : 16;
    switch (format) {
        case DaKeyframes32fFormat:
        case DaConstant32fFormat: return {0, false, true, 0};
        case DaK32fC32fFormat: return {0, true, true, 0};
        case DaIdentityFormat: return {0, false, false, 0};
        case D3Constant32fFormat: return {3, false, false, 0};
        case D4Constant32fFormat: return {4, false, false, 0};
        case DaK16uC16uFormat:
        case DaK8uC8uFormat: return {0, false, true, bits};
        case D4nK16uC15uFormat:
        case D4nK8uC7uFormat: return {1, false, false, bits};
        case D9I1K16uC16uFormat:
        case D9I1K8uC8uFormat: return {2, false, false, bits};
        case D3I1K32fC32fFormat: return {6, false, true, 0};
        default: return {6, false, false, bits};
    }
}

bool WriteCurve(int format, int degree, int dimension, int knotCount, const float* knots, const float* controls,
                WrittenCurve& out) {
    // Clearing out first means no earlier result survives and headerWord starts at 0 for
    // WriteD4n's row fields.
    out = WrittenCurve{};
    if (format < 0 || format >= CurveFormatCount || knotCount < 0 || dimension < 0 ||
        (GetCurveFormatDimension(format) != 0 && dimension != GetCurveFormatDimension(format))) {
        return false;
    }
    out.format = static_cast<uint8_t>(format);
    out.degree = static_cast<uint8_t>(degree);
    const uint32_t largest = Is8Bit(format) ? 255u : 65535u;
    // Knots are quantised for every format from DaK16uC16uFormat on in the format numbering except
    // D3I1K32fC32fFormat, which keeps float knots.
    const bool quantisedKnots = format >= DaK16uC16uFormat && format != D3I1K32fC32fFormat;
    if (quantisedKnots && !KnotsQuantisable(knotCount, knots)) {
        return false;
    }
    const std::vector<float> all(controls, controls + static_cast<size_t>(knotCount) * dimension);
    // With no knots the constant formats copy nothing, so D3 and D4 constants stay zero; otherwise
    // only the first knot's controls are kept.
    const int constantCount = knotCount > 0 ? dimension : 0;
    switch (format) {
        case DaKeyframes32fFormat:
            out.headerWord = static_cast<uint16_t>(dimension);
            out.floats = all;
            break;
        case DaK32fC32fFormat:
            out.knots.assign(knots, knots + knotCount);
            out.floats = all;
            break;
        case DaIdentityFormat: out.headerWord = static_cast<uint16_t>(dimension); break;
        case DaConstant32fFormat: out.floats.assign(controls, controls + constantCount); break;
        case D3Constant32fFormat:
        case D4Constant32fFormat:
            out.inlineFloats.assign(dimension, 0.0f);
            for (int d = 0; d < constantCount; ++d) {
                out.inlineFloats[d] = controls[d];
            }
            break;
        case DaK16uC16uFormat:
        case DaK8uC8uFormat: {
            // floats holds the dimension scales followed by the dimension offsets.
            out.floats.assign(2 * static_cast<size_t>(dimension), 0.0f);
            ScaleOffset(all, dimension, largest, out.floats.data(), out.floats.data() + dimension);
            QuantiseKnots(knotCount, knots, largest, true, out);
            QuantiseValues(all, dimension, out.floats.data(), out.floats.data() + dimension, largest, out);
            break;
        }
        case D4nK16uC15uFormat:
        case D4nK8uC7uFormat: {
            // The full float knot scale goes inline here, because the header word holds the row
            // numbers.
            const float oneOverKnotScale = QuantiseKnots(knotCount, knots, largest, false, out);
            out.inlineFloats = {oneOverKnotScale};
            WriteD4n(knotCount, controls, format == D4nK16uC15uFormat ? 32767u : 127u, out);
            break;
        }
        case D3K16uC16uFormat:
        case D3K8uC8uFormat:
        case D9I3K16uC16uFormat:
        case D9I3K8uC8uFormat: {
            // Nine-dimensional controls store only their diagonal; inlineFloats is three scales
            // then three offsets.
            const std::vector<float> values = dimension == 9 ? Diagonals(knotCount, controls) : all;
            out.inlineFloats.assign(6, 0.0f);
            ScaleOffset(values, 3, largest, out.inlineFloats.data(), out.inlineFloats.data() + 3);
            QuantiseKnots(knotCount, knots, largest, true, out);
            QuantiseValues(values, 3, out.inlineFloats.data(), out.inlineFloats.data() + 3, largest, out);
            break;
        }
        case D9I1K16uC16uFormat:
        case D9I1K8uC8uFormat: {
            // A uniform scale: the mean of the diagonal.
            std::vector<float> uniform;
            for (int k = 0; k < knotCount; ++k) {
                uniform.push_back((controls[9 * k] + controls[9 * k + 4] + controls[9 * k + 8]) / 3.0f);
            }
            out.inlineFloats.assign(2, 0.0f);
            ScaleOffset(uniform, 1, largest, &out.inlineFloats[0], &out.inlineFloats[1]);
            QuantiseKnots(knotCount, knots, largest, true, out);
            QuantiseValues(uniform, 1, &out.inlineFloats[0], &out.inlineFloats[1], largest, out);
            break;
        }
        case D3I1K32fC32fFormat:
        case D3I1K16uC16uFormat:
        case D3I1K8uC8uFormat: {
            float origin[3], direction[3];
            std::vector<float> along;
            FitLine(knotCount, controls, origin, direction, along);
            out.inlineFloats.assign(6, 0.0f);
            // The float form stores direction then origin inline, and all knots followed by all
            // positions along the line in floats.
            if (format == D3I1K32fC32fFormat) {
                for (int d = 0; d < 3; ++d) {
                    out.inlineFloats[d] = direction[d];
                    out.inlineFloats[3 + d] = origin[d];
                }
                out.floats.assign(knots, knots + knotCount);
                out.floats.insert(out.floats.end(), along.begin(), along.end());
                break;
            }
            // Quantising positions as one component gives step and low; since point = origin +
            // direction * (low + step * n), storing direction * step and origin + direction * low
            // rebuilds each point from its integer n with one multiply-add per component.
            float step = 0.0f, low = 0.0f;
            ScaleOffset(along, 1, largest, &step, &low);
            for (int d = 0; d < 3; ++d) {
                out.inlineFloats[d] = direction[d] * step;
                out.inlineFloats[3 + d] = origin[d] + direction[d] * low;
            }
            QuantiseKnots(knotCount, knots, largest, true, out);
            QuantiseValues(along, 1, &step, &low, largest, out);
            break;
        }
        default: return false;
    }
    return true;
}
