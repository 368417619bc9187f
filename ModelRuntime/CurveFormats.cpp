// The per-format operations of the curve format table: dimension, knot
// count, knot search and extraction, one set per storage format.

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "ModelRuntime/BasicTypes.h"
#include "ModelRuntime/Curve.h"

namespace rig {

namespace {

// Reinterprets an opaque record pointer as the given format's record. Nothing is checked, so the
// caller must pass a record of the format whose table entry holds the calling function.
template <typename Record>
const Record& As(const void* record) {
    return *static_cast<const Record*>(record);
}

// The float32 whose upper half is `trunc`.
float UntruncateKnotScale(uint16_t trunc) {
    // The 16 stored bits become the sign, exponent and top mantissa bits, and the low 16 mantissa
    // bits are zero. For example 0x3F80 gives the bits 0x3F800000, which is 1.0f.
    const uint32_t bits = static_cast<uint32_t>(trunc) << 16;
    float value;
    // Copying the bits with memcpy, rather than casting a pointer, reinterprets them without
    // breaking aliasing rules.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The knot whose stored time is the key floor(t * oneOverKnotScale). A time
// before every knot gives 0 and one past the largest storable key that key,
// where the stored integer would otherwise wrap.
template <typename Value>
int32_t FindQuantisedKnot(int32_t knotCount, const Value* knots, float t, float oneOverKnotScale) {
    // p is the time in key units. For example t = 0.5 with oneOverKnotScale = 30 gives p = 15.
    const float p = t * oneOverKnotScale;
    // The negated comparison also catches NaN, so a NaN time takes the same path as a negative one
    // and gives knot 0.
    if (!(p >= 0.0f)) {
        return 0;
    }
    constexpr Value LARGEST = std::numeric_limits<Value>::max();
    // The clamp comes before the conversion because converting a float beyond the integer's range
    // is undefined. For uint8_t, p = 300 gives key 255. For p >= 0 the truncating cast equals
    // floor, so 15.7 gives 15.
    const Value key = p >= static_cast<float>(LARGEST) ? LARGEST : static_cast<Value>(p);
    // The width is chosen at compile time: two-byte values go to the 16-bit search and every other
    // width goes to the 8-bit one.
    if constexpr (sizeof(Value) == 2) {
        return FindKnotUint16(knotCount, knots, key);
    } else {
        return FindKnotUint8(knotCount, knots, key);
    }
}

// Turns stored integer keys knots[first .. first+count) into times by multiplying each by
// knotScale. For example key 15 with knotScale 1/30 gives 0.5. A null knotResults or a count of 0
// or less writes nothing.
template <typename Value>
void ExtractKnotTimes(const Value* knots, int32_t first, int32_t count, float knotScale, float* knotResults) {
    if (knotResults) {
        for (int32_t k = 0; k < count; ++k) {
            knotResults[k] = static_cast<float>(knots[first + k]) * knotScale;
        }
    }
}

// A constant has a single knot at time 0. One knot time and dimension floats are written whatever
// count the caller asked for, and a dimension of 0 or less copies no controls.
void ExtractConstant(const float* constant, int32_t dimension, float* knotResults, float* controlResults) {
    if (knotResults) {
        knotResults[0] = 0.0f;
    }
    if (controlResults && dimension > 0) {
        std::memcpy(controlResults, constant, sizeof(float) * static_cast<size_t>(dimension));
    }
}

// ---- DaKeyframes32f ----

int32_t KeyframesDimension(const void* r) { return As<curve_data_da_keyframes32f>(r).Dimension; }

// Each frame holds Dimension floats, and integer division drops a trailing partial frame: 10
// controls with dimension 3 give 3 knots. A dimension of 0 or less gives 0 instead of dividing by
// zero.
int32_t KeyframesKnotCount(const void* r) {
    const curve_data_da_keyframes32f& c = As<curve_data_da_keyframes32f>(r);
    return c.Dimension > 0 ? c.ControlCount / c.Dimension : 0;
}

// Used by formats whose knots are implicit or single: the search always answers knot 0.
int32_t NoKnotSearch(const void*, float) { return 0; }

// Keyframe times are implicit, so the knot output is never written. Count whole frames are copied
// starting at frame first: first 2 with dimension 3 starts at Controls[6]. The 64-bit product
// keeps first * Dimension from overflowing.
void KeyframesExtract(const void* r, int32_t first, int32_t count, float*, float* controls, const float*, int32_t) {
    const curve_data_da_keyframes32f& c = As<curve_data_da_keyframes32f>(r);
    if (controls && c.Dimension > 0 && count > 0) {
        std::memcpy(controls, c.Controls + static_cast<int64_t>(first) * c.Dimension,
                    sizeof(float) * static_cast<size_t>(count) * static_cast<size_t>(c.Dimension));
    }
}

// ---- DaK32fC32f ----

int32_t K32fDimension(const void* r) {
    // A record with KnotCount 0 is keyframed and reports dimension 0 here. K32fExtract then relies
    // on the caller's dimension instead.
    const curve_data_da_k32f_c32f& c = As<curve_data_da_k32f_c32f>(r);
    return c.KnotCount > 0 ? c.ControlCount / c.KnotCount : 0;
}

int32_t K32fKnotCount(const void* r) { return As<curve_data_da_k32f_c32f>(r).KnotCount; }

int32_t K32fFindKnot(const void* r, float t) {
    const curve_data_da_k32f_c32f& c = As<curve_data_da_k32f_c32f>(r);
    // The knot times are stored as floats, so they are searched directly with no key conversion.
    return FindKnot(c.KnotCount, c.Knots, t);
}

void K32fExtract(const void* r, int32_t first, int32_t count, float* knots, float* controls, const float*,
                 int32_t dimension) {
    const curve_data_da_k32f_c32f& c = As<curve_data_da_k32f_c32f>(r);
    // A record without knots stores only controls. The frame index and the caller's dimension
    // locate each frame, and no knot times are written.
    if (c.KnotCount == 0) {
        // Keyframed: one control per frame, of the caller's dimension; only
        // whole frames that the controls hold are read.
        for (int32_t k = 0; controls && dimension > 0 && k < count; ++k) {
            const int64_t start = static_cast<int64_t>(first + k) * dimension;
            // Copying stops at the first frame that is negative or does not fit in the controls,
            // and later output frames are left untouched. With ControlCount 7 and dimension 3,
            // frames 0 and 1 are copied and frame 2 (floats 6..8) is not.
            if (first + k < 0 || start + dimension > c.ControlCount) {
                break;
            }
            std::memcpy(controls + static_cast<int64_t>(k) * dimension, c.Controls + start,
                        sizeof(float) * static_cast<size_t>(dimension));
        }
        return;
    }
    // The stride is the per-knot control count, which is the same quotient K32fDimension returns.
    const int32_t stride = c.ControlCount / c.KnotCount;
    if (knots && count > 0) {
        // The stored knot times are floats already, so they are copied unscaled.
        std::memcpy(knots, c.Knots + first, sizeof(float) * static_cast<size_t>(count));
    }
    // When ControlCount is smaller than KnotCount the stride is 0 and no controls are written.
    if (controls && stride > 0 && count > 0) {
        std::memcpy(controls, c.Controls + static_cast<int64_t>(first) * stride,
                    sizeof(float) * static_cast<size_t>(count) * static_cast<size_t>(stride));
    }
}

// ---- DaIdentity ----

int32_t IdentityDimension(const void* r) { return As<curve_data_da_identity>(r).Dimension; }

// Identity curves store no knots at all.
int32_t NoKnots(const void*) { return 0; }

// Copies the record's dimension, but never more than the caller's identity holds.
void IdentityExtract(const void* r, int32_t, int32_t count, float* knots, float* controls, const float* identity,
                     int32_t dimension) {
    const int32_t stored = As<curve_data_da_identity>(r).Dimension;
    // A caller dimension of 0 or less sets no limit, and the stored dimension is used. Stored 4
    // with caller 3 gives 3; stored 4 with caller 0 gives 4.
    CurveExtractIdentity(count, knots, controls, identity, dimension > 0 && dimension < stored ? dimension : stored);
}

// ---- Constants ----

int32_t ConstantDimension(const void* r) { return As<curve_data_da_constant32f>(r).ControlCount; }

// Constant formats always report exactly one knot.
int32_t OneKnot(const void*) { return 1; }

// first and count are ignored, because the single constant is always the answer. ControlCount
// serves as the dimension here.
void ConstantExtract(const void* r, int32_t, int32_t, float* knots, float* controls, const float*, int32_t) {
    const curve_data_da_constant32f& c = As<curve_data_da_constant32f>(r);
    ExtractConstant(c.Controls, c.ControlCount, knots, controls);
}

// Formats whose dimension is fixed by the format itself report N without reading the record.
template <int N>
int32_t FixedDimension(const void*) {
    return N;
}

// The N controls sit inline in the record rather than behind a reference.
template <int N>
void FixedConstantExtract(const void* r, int32_t, int32_t, float* knots, float* controls, const float*, int32_t) {
    ExtractConstant(As<curve_data_dn_constant32f<N>>(r).Controls, N, knots, controls);
}

// ---- DaK16uC16u, DaK8uC8u ----

template <typename Value>
int32_t DaQuantisedDimension(const void* r) {
    // ControlScaleOffsets holds one scale per component followed by one offset per component, so
    // half its count is the dimension: 6 entries give dimension 3.
    return As<curve_data_da_quantised<Value>>(r).ControlScaleOffsetCount / 2;
}

template <typename Value>
int32_t DaQuantisedKnotCount(const void* r) {
    // KnotsControls holds all knot keys first, then dimension values per knot.
    const curve_data_da_quantised<Value>& c = As<curve_data_da_quantised<Value>>(r);
    const int32_t dimension = c.ControlScaleOffsetCount / 2;
    // Each knot takes dimension + 1 entries, so 20 entries with dimension 3 give 5 knots. A
    // negative dimension gives 0 knots, since dividing by dimension + 1 could then divide by zero.
    return dimension >= 0 ? c.KnotControlCount / (dimension + 1) : 0;
}

template <typename Value>
int32_t DaQuantisedFindKnot(const void* r, float t) {
    const curve_data_da_quantised<Value>& c = As<curve_data_da_quantised<Value>>(r);
    // The keys occupy the first knotCount entries of KnotsControls, so the search runs over them
    // in place.
    return FindQuantisedKnot(DaQuantisedKnotCount<Value>(r), c.KnotsControls, t,
                             UntruncateKnotScale(c.OneOverKnotScaleTrunc));
}

template <typename Value>
void DaQuantisedExtract(const void* r, int32_t first, int32_t count, float* knots, float* controls, const float*,
                        int32_t) {
    const curve_data_da_quantised<Value>& c = As<curve_data_da_quantised<Value>>(r);
    const int32_t dimension = c.ControlScaleOffsetCount / 2;
    const int32_t knotCount = DaQuantisedKnotCount<Value>(r);
    // The knot scale is the reciprocal of the untruncated stored value, so the times are only as
    // exact as its upper 16 bits allow.
    ExtractKnotTimes(c.KnotsControls, first, count, 1.0f / UntruncateKnotScale(c.OneOverKnotScaleTrunc), knots);
    if (!controls) {
        return;
    }
    const float* scales = c.ControlScaleOffsets;
    // The offsets begin right after the dimension scales.
    const float* offsets = c.ControlScaleOffsets + dimension;
    for (int32_t k = 0; k < count; ++k) {
        // Controls start after every knot key. With knotCount 5, dimension 3, first 1 and k 0, the
        // values start at entry 5 + 3 = 8.
        const Value* values = c.KnotsControls + knotCount + static_cast<int64_t>(first + k) * dimension;
        for (int32_t d = 0; d < dimension; ++d) {
            // Each component is dequantised with its own scale and offset: value 100, scale 0.01
            // and offset -0.5 give 0.5.
            controls[k * dimension + d] = static_cast<float>(values[d]) * scales[d] + offsets[d];
        }
    }
}

// ---- D4nK16uC15u, D4nK8uC7u ----

template <typename Value>
int32_t QuarterKnotCount(const void* r) {
    // Each knot takes one key plus three packed values, so four entries per knot.
    return As<curve_data_d4n_quantised<Value>>(r).KnotControlCount / 4;
}

template <typename Value>
int32_t D4nFindKnot(const void* r, float t) {
    const curve_data_d4n_quantised<Value>& c = As<curve_data_d4n_quantised<Value>>(r);
    // These formats store the full float reciprocal scale instead of its truncated upper half.
    return FindQuantisedKnot(c.KnotControlCount / 4, c.KnotsControls, t, c.OneOverKnotScale);
}

// One stored quaternion: the three payloads fill components J0, J1 and J2
// in turn; the omitted component OMITTED is the root of what is left of 1.
template <int32_t PAYLOAD_BITS, int J0, int J1, int J2, int OMITTED>
inline void D4nDecode(uint32_t a, uint32_t b, uint32_t c, const float* scales, const float* offsets, float* q) {
    // The mask keeps the low PAYLOAD_BITS bits of each stored value. The bit above them is a flag
    // that D4nExtract reads as part of the omitted index or, for a, as the sign.
    constexpr uint32_t mask = (1u << PAYLOAD_BITS) - 1;
    const float v0 = static_cast<float>(a & mask) * scales[J0] + offsets[J0];
    const float v1 = static_cast<float>(b & mask) * scales[J1] + offsets[J1];
    const float v2 = static_cast<float>(c & mask) * scales[J2] + offsets[J2];
    q[J0] = v0;
    q[J1] = v1;
    q[J2] = v2;
    const float sum = v0 * v0 + v1 * v1 + v2 * v2;
    // Quantisation can push the sum past 1: the root is then taken of 0.
    // The float root equals the double root rounded to float.
    const float rest = 1.0f - sum;
    const float value = std::sqrt(rest > 0.0f ? rest : 0.0f);
    // The flag bit of a gives the omitted component's sign. With 15 payload bits, an a of 0x8000
    // or above yields a negative value.
    q[OMITTED] = (a >> PAYLOAD_BITS) ? -value : value;
}

template <typename Value>
void D4nExtract(const void* r, int32_t first, int32_t count, float* knots, float* controls, const float*, int32_t) {
    const curve_data_d4n_quantised<Value>& c = As<curve_data_d4n_quantised<Value>>(r);
    const int32_t knotCount = c.KnotControlCount / 4;
    ExtractKnotTimes(c.KnotsControls, first, count, 1.0f / c.OneOverKnotScale, knots);
    if (!controls) {
        return;
    }
    // A 16-bit value carries 15 payload bits and one flag, and an 8-bit value carries 7 and one.
    constexpr int32_t PAYLOAD_BITS = sizeof(Value) == 2 ? 15 : 7;
    constexpr float STEP = sizeof(Value) == 2 ? D4N_K16_STEP : D4N_K8_STEP;
    float scales[4];
    float offsets[4];
    for (int32_t j = 0; j < 4; ++j) {
        // ScaleOffsetTableEntries packs four 4-bit table rows, with the lowest nibble for
        // component 0. For example 0x3210 selects rows 0, 1, 2 and 3 for components 0 to 3.
        const int32_t row = (c.ScaleOffsetTableEntries >> (4 * j)) & 15;
        // Each table row is a scale, offset pair. Only the scale is multiplied by the format's
        // step.
        scales[j] = QuaternionCurveScaleOffsetTable[2 * row] * STEP;
        offsets[j] = QuaternionCurveScaleOffsetTable[2 * row + 1];
    }
    for (int32_t k = 0; k < count; ++k) {
        // The packed triples follow all knotCount keys, three values per knot.
        const Value* stored = c.KnotsControls + knotCount + 3 * static_cast<int64_t>(first + k);
        const uint32_t a = stored[0], b = stored[1], cc = stored[2];
        // The flag bits of b (high) and c (low) form the two-bit index of the omitted component: a
        // b flag of 1 and a c flag of 0 give 2.
        const int32_t omitted = static_cast<int32_t>(2 * (b >> PAYLOAD_BITS) + (cc >> PAYLOAD_BITS));
        float* q = controls + 4 * k;
        // One case per omitted component, so that every table index is a
        // constant and the stored values go straight to their components.
        switch (omitted) {
            // The payloads fill the components after the omitted one, in cyclic order.
            case 0: D4nDecode<PAYLOAD_BITS, 1, 2, 3, 0>(a, b, cc, scales, offsets, q); break;
            case 1: D4nDecode<PAYLOAD_BITS, 2, 3, 0, 1>(a, b, cc, scales, offsets, q); break;
            case 2: D4nDecode<PAYLOAD_BITS, 3, 0, 1, 2>(a, b, cc, scales, offsets, q); break;
            // Only index 3 reaches the default, because the index has two bits.
            default: D4nDecode<PAYLOAD_BITS, 0, 1, 2, 3>(a, b, cc, scales, offsets, q); break;
        }
    }
}

// ---- D3K.., D9I3K.., D3I1K.. (three scales and offsets) ----

template <typename Value>
float D3KnotScale(const curve_data_d3_quantised<Value>& c) {
    if constexpr (std::is_same_v<Value, float>) {
        return 1.0f;  // D3I1K32fC32f stores its knot times as floats
    } else {
        return 1.0f / UntruncateKnotScale(c.OneOverKnotScaleTrunc);
    }
}

template <typename Value, int32_t VALUES_PER_KNOT>
int32_t D3KnotCount(const void* r) {
    // VALUES_PER_KNOT values plus one key per knot: 3 values divide by 4, and 1 value divides by
    // 2.
    return As<curve_data_d3_quantised<Value>>(r).KnotControlCount / (VALUES_PER_KNOT + 1);
}

template <typename Value, int32_t VALUES_PER_KNOT>
int32_t D3FindKnot(const void* r, float t) {
    const curve_data_d3_quantised<Value>& c = As<curve_data_d3_quantised<Value>>(r);
    const int32_t knotCount = c.KnotControlCount / (VALUES_PER_KNOT + 1);
    // Float knots are stored times, so they need no quantised key.
    if constexpr (std::is_same_v<Value, float>) {
        return FindKnot(knotCount, c.KnotsControls, t);
    } else {
        return FindQuantisedKnot(knotCount, c.KnotsControls, t, UntruncateKnotScale(c.OneOverKnotScaleTrunc));
    }
}

// D3K..: three values per knot.
template <typename Value>
void D3Extract(const void* r, int32_t first, int32_t count, float* knots, float* controls, const float*, int32_t) {
    const curve_data_d3_quantised<Value>& c = As<curve_data_d3_quantised<Value>>(r);
    // The divisor 4 matches the three-value layout that D3KnotCount<..., 3> assumes.
    const int32_t knotCount = c.KnotControlCount / 4;
    ExtractKnotTimes(c.KnotsControls, first, count, D3KnotScale(c), knots);
    for (int32_t k = 0; controls && k < count; ++k) {
        // Knot k's three values start at knotCount + 3 * (first + k).
        const Value* values = c.KnotsControls + knotCount + 3 * static_cast<int64_t>(first + k);
        for (int32_t d = 0; d < 3; ++d) {
            controls[3 * k + d] = static_cast<float>(values[d]) * c.ControlScales[d] + c.ControlOffsets[d];
        }
    }
}

// D9I3K..: three diagonal values per knot.
template <typename Value>
void D9I3Extract(const void* r, int32_t first, int32_t count, float* knots, float* controls, const float*, int32_t) {
    const curve_data_d3_quantised<Value>& c = As<curve_data_d3_quantised<Value>>(r);
    // The layout matches D3Extract's: one key plus three values per knot.
    const int32_t knotCount = c.KnotControlCount / 4;
    ExtractKnotTimes(c.KnotsControls, first, count, D3KnotScale(c), knots);
    for (int32_t k = 0; controls && k < count; ++k) {
        const Value* values = c.KnotsControls + knotCount + 3 * static_cast<int64_t>(first + k);
        // Each knot yields nine floats. The memset zeroes the off-diagonal entries, and offsets 0,
        // 4 and 8 are the diagonal of a 3 by 3 matrix.
        float* matrix = controls + 9 * k;
        std::memset(matrix, 0, 9 * sizeof(float));
        for (int32_t d = 0; d < 3; ++d) {
            matrix[4 * d] = static_cast<float>(values[d]) * c.ControlScales[d] + c.ControlOffsets[d];
        }
    }
}

// D3I1K..: one value per knot drives all three components.
template <typename Value>
void D3I1Extract(const void* r, int32_t first, int32_t count, float* knots, float* controls, const float*, int32_t) {
    const curve_data_d3_quantised<Value>& c = As<curve_data_d3_quantised<Value>>(r);
    // One key and one value per knot, matching D3KnotCount<..., 1>.
    const int32_t knotCount = c.KnotControlCount / 2;
    ExtractKnotTimes(c.KnotsControls, first, count, D3KnotScale(c), knots);
    for (int32_t k = 0; controls && k < count; ++k) {
        const float value = static_cast<float>(c.KnotsControls[knotCount + first + k]);
        for (int32_t d = 0; d < 3; ++d) {
            // One stored value passes through three scale, offset pairs. Value 10 with scales 0.1,
            // 0.2 and 0.3 and zero offsets gives (1, 2, 3).
            controls[3 * k + d] = value * c.ControlScales[d] + c.ControlOffsets[d];
        }
    }
}

// ---- D9I1K.. ----

template <typename Value>
int32_t D9I1KnotCount(const void* r) {
    // One key plus one value per knot.
    return As<curve_data_d9i1_quantised<Value>>(r).KnotControlCount / 2;
}

template <typename Value>
int32_t D9I1FindKnot(const void* r, float t) {
    const curve_data_d9i1_quantised<Value>& c = As<curve_data_d9i1_quantised<Value>>(r);
    return FindQuantisedKnot(c.KnotControlCount / 2, c.KnotsControls, t, UntruncateKnotScale(c.OneOverKnotScaleTrunc));
}

template <typename Value>
void D9I1Extract(const void* r, int32_t first, int32_t count, float* knots, float* controls, const float*, int32_t) {
    const curve_data_d9i1_quantised<Value>& c = As<curve_data_d9i1_quantised<Value>>(r);
    const int32_t knotCount = c.KnotControlCount / 2;
    ExtractKnotTimes(c.KnotsControls, first, count, 1.0f / UntruncateKnotScale(c.OneOverKnotScaleTrunc), knots);
    for (int32_t k = 0; controls && k < count; ++k) {
        // A single scale and offset serve every knot.
        const float scale = static_cast<float>(c.KnotsControls[knotCount + first + k]) * c.ControlScale + c.ControlOffset;
        float* matrix = controls + 9 * k;
        std::memset(matrix, 0, 9 * sizeof(float));
        // The one decoded value fills the whole diagonal, giving a uniform scale matrix.
        matrix[0] = matrix[4] = matrix[8] = scale;
    }
}

}  // namespace

// ---- Type definitions ----

const data_type_definition CurveDataHeaderType[] = {
    {UInt8Member, "Format"},
    {UInt8Member, "Degree"},
    {EndMember},
};

// The curve's data is a variant reference, so its format is carried with the reference rather than
// fixed here.
const data_type_definition Curve2Type[] = {
    {VariantReferenceMember, "CurveData"},
    {EndMember},
};

// The header is inlined first, followed by a 16-bit field and the float control array that
// KeyframesExtract copies from.
const data_type_definition CurveDataDaKeyframes32fType[] = {
    {InlineMember, "CurveDataHeader_DaKeyframes32f", CurveDataHeaderType},
    {Int16Member, "Dimension"},
    {ReferenceToArrayMember, "Controls", Real32Type},
    {EndMember},
};

// Padding fills the 16-bit slot that other formats use for Dimension or a knot-scale word.
const data_type_definition CurveDataDaK32fC32fType[] = {
    {InlineMember, "CurveDataHeader_DaK32fC32f", CurveDataHeaderType},
    {Int16Member, "Padding"},
    {ReferenceToArrayMember, "Knots", Real32Type},
    {ReferenceToArrayMember, "Controls", Real32Type},
    {EndMember},
};

// An identity record stores only its dimension and no arrays.
const data_type_definition CurveDataDaIdentityType[] = {
    {InlineMember, "CurveDataHeader_DaIdentity", CurveDataHeaderType},
    {Int16Member, "Dimension"},
    {EndMember},
};

const data_type_definition CurveDataDaConstant32fType[] = {
    {InlineMember, "CurveDataHeader_DaConstant32f", CurveDataHeaderType},
    {Int16Member, "Padding"},
    {ReferenceToArrayMember, "Controls", Real32Type},
    {EndMember},
};

// The three controls are inline floats, read by FixedConstantExtract<3>.
const data_type_definition CurveDataD3Constant32fType[] = {
    {InlineMember, "CurveDataHeader_D3Constant32f", CurveDataHeaderType},
    {Int16Member, "Padding"},
    {Real32Member, "Controls", nullptr, 3},
    {EndMember},
};

const data_type_definition CurveDataD4Constant32fType[] = {
    {InlineMember, "CurveDataHeader_D4Constant32f", CurveDataHeaderType},
    {Int16Member, "Padding"},
    {Real32Member, "Controls", nullptr, 4},
    {EndMember},
};

// OneOverKnotScaleTrunc is the upper half of a float and is widened by UntruncateKnotScale.
const data_type_definition CurveDataDaK16uC16uType[] = {
    {InlineMember, "CurveDataHeader_DaK16uC16u", CurveDataHeaderType},
    {UInt16Member, "OneOverKnotScaleTrunc"},
    {ReferenceToArrayMember, "ControlScaleOffsets", Real32Type},
    {ReferenceToArrayMember, "KnotsControls", UInt16Type},
    {EndMember},
};

const data_type_definition CurveDataDaK8uC8uType[] = {
    {InlineMember, "CurveDataHeader_DaK8uC8u", CurveDataHeaderType},
    {UInt16Member, "OneOverKnotScaleTrunc"},
    {ReferenceToArrayMember, "ControlScaleOffsets", Real32Type},
    {ReferenceToArrayMember, "KnotsControls", UInt8Type},
    {EndMember},
};

// Here the reciprocal knot scale is a full float, and the 16-bit word packs the four table rows
// that D4nExtract decodes.
const data_type_definition CurveDataD4nK16uC15uType[] = {
    {InlineMember, "CurveDataHeader_D4nK16uC15u", CurveDataHeaderType},
    {UInt16Member, "ScaleOffsetTableEntries"},
    {Real32Member, "OneOverKnotScale"},
    {ReferenceToArrayMember, "KnotsControls", UInt16Type},
    {EndMember},
};

const data_type_definition CurveDataD4nK8uC7uType[] = {
    {InlineMember, "CurveDataHeader_D4nK8uC7u", CurveDataHeaderType},
    {UInt16Member, "ScaleOffsetTableEntries"},
    {Real32Member, "OneOverKnotScale"},
    {ReferenceToArrayMember, "KnotsControls", UInt8Type},
    {EndMember},
};

// The macro stamps out the three-scale layouts. WORD names the 16-bit slot, which is Padding for
// the float variant because its knots are stored as times.
#define RIG_CURVE_D3_TYPE(NAME, WORD, ELEMENT)                                 \
    const data_type_definition CurveData##NAME##Type[] = {                     \
        {InlineMember, "CurveDataHeader_" #NAME, CurveDataHeaderType},        \
        {UInt16Member, WORD},                                                 \
        {Real32Member, "ControlScales", nullptr, 3},                          \
        {Real32Member, "ControlOffsets", nullptr, 3},                         \
        {ReferenceToArrayMember, "KnotsControls", ELEMENT},                   \
        {EndMember},                                                          \
    };
RIG_CURVE_D3_TYPE(D3K16uC16u, "OneOverKnotScaleTrunc", UInt16Type)
RIG_CURVE_D3_TYPE(D3K8uC8u, "OneOverKnotScaleTrunc", UInt8Type)
RIG_CURVE_D3_TYPE(D9I3K16uC16u, "OneOverKnotScaleTrunc", UInt16Type)
RIG_CURVE_D3_TYPE(D9I3K8uC8u, "OneOverKnotScaleTrunc", UInt8Type)
RIG_CURVE_D3_TYPE(D3I1K32fC32f, "Padding", Real32Type)
RIG_CURVE_D3_TYPE(D3I1K16uC16u, "OneOverKnotScaleTrunc", UInt16Type)
RIG_CURVE_D3_TYPE(D3I1K8uC8u, "OneOverKnotScaleTrunc", UInt8Type)
#undef RIG_CURVE_D3_TYPE

const data_type_definition CurveDataD9I1K16uC16uType[] = {
    {InlineMember, "CurveDataHeader_D9I1K16uC16u", CurveDataHeaderType},
    {UInt16Member, "OneOverKnotScaleTrunc"},
    {Real32Member, "ControlScale"},
    {Real32Member, "ControlOffset"},
    {ReferenceToArrayMember, "KnotsControls", UInt16Type},
    {EndMember},
};

// One scale and one offset replace the three-component arrays used by the D3 layouts.
const data_type_definition CurveDataD9I1K8uC8uType[] = {
    {InlineMember, "CurveDataHeader_D9I1K8uC8u", CurveDataHeaderType},
    {UInt16Member, "OneOverKnotScaleTrunc"},
    {Real32Member, "ControlScale"},
    {Real32Member, "ControlOffset"},
    {ReferenceToArrayMember, "KnotsControls", UInt8Type},
    {EndMember},
};

// ---- The format table ----

const curve_type_info CurveTypeTable[CurveFormatCount] = {
    {CurveDataDaKeyframes32fType, "DaKeyframes32f", KeyframesDimension, KeyframesKnotCount, NoKnotSearch,
     KeyframesExtract},
    {CurveDataDaK32fC32fType, "DaK32fC32f", K32fDimension, K32fKnotCount, K32fFindKnot, K32fExtract},
    {CurveDataDaIdentityType, "DaIdentity", IdentityDimension, NoKnots, NoKnotSearch, IdentityExtract},
    {CurveDataDaConstant32fType, "DaConstant32f", ConstantDimension, OneKnot, NoKnotSearch, ConstantExtract},
    {CurveDataD3Constant32fType, "D3Constant32f", FixedDimension<3>, OneKnot, NoKnotSearch, FixedConstantExtract<3>},
    {CurveDataD4Constant32fType, "D4Constant32f", FixedDimension<4>, OneKnot, NoKnotSearch, FixedConstantExtract<4>},
    {CurveDataDaK16uC16uType, "DaK16uC16u", DaQuantisedDimension<uint16_t>, DaQuantisedKnotCount<uint16_t>,
     DaQuantisedFindKnot<uint16_t>, DaQuantisedExtract<uint16_t>},
    {CurveDataDaK8uC8uType, "DaK8uC8u", DaQuantisedDimension<uint8_t>, DaQuantisedKnotCount<uint8_t>,
     DaQuantisedFindKnot<uint8_t>, DaQuantisedExtract<uint8_t>},
    {CurveDataD4nK16uC15uType, "D4nK16uC15u", FixedDimension<4>, QuarterKnotCount<uint16_t>, D4nFindKnot<uint16_t>,
     D4nExtract<uint16_t>},
    {CurveDataD4nK8uC7uType, "D4nK8uC7u", FixedDimension<4>, QuarterKnotCount<uint8_t>, D4nFindKnot<uint8_t>,
     D4nExtract<uint8_t>},
    {CurveDataD3K16uC16uType, "D3K16uC16u", FixedDimension<3>, D3KnotCount<uint16_t, 3>, D3FindKnot<uint16_t, 3>,
     D3Extract<uint16_t>},
    {CurveDataD3K8uC8uType, "D3K8uC8u", FixedDimension<3>, D3KnotCount<uint8_t, 3>, D3FindKnot<uint8_t, 3>,
     D3Extract<uint8_t>},
    {CurveDataD9I1K16uC16uType, "D9I1K16uC16u", FixedDimension<9>, D9I1KnotCount<uint16_t>, D9I1FindKnot<uint16_t>,
     D9I1Extract<uint16_t>},
    {CurveDataD9I3K16uC16uType, "D9I3K16uC16u", FixedDimension<9>, D3KnotCount<uint16_t, 3>, D3FindKnot<uint16_t, 3>,
     D9I3Extract<uint16_t>},
    {CurveDataD9I1K8uC8uType, "D9I1K8uC8u", FixedDimension<9>, D9I1KnotCount<uint8_t>, D9I1FindKnot<uint8_t>,
     D9I1Extract<uint8_t>},
    {CurveDataD9I3K8uC8uType, "D9I3K8uC8u", FixedDimension<9>, D3KnotCount<uint8_t, 3>, D3FindKnot<uint8_t, 3>,
     D9I3Extract<uint8_t>},
    {CurveDataD3I1K32fC32fType, "D3I1K32fC32f", FixedDimension<3>, D3KnotCount<float, 1>, D3FindKnot<float, 1>,
     D3I1Extract<float>},
    {CurveDataD3I1K16uC16uType, "D3I1K16uC16u", FixedDimension<3>, D3KnotCount<uint16_t, 1>,
     D3FindKnot<uint16_t, 1>, D3I1Extract<uint16_t>},
    {CurveDataD3I1K8uC8uType, "D3I1K8uC8u", FixedDimension<3>, D3KnotCount<uint8_t, 1>, D3FindKnot<uint8_t, 1>,
     D3I1Extract<uint8_t>},
};

}  // namespace rig
