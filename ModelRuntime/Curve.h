#pragma once
// Curves: every animated value of an animation is a B-spline whose knots and
// controls are stored in one of 19 formats (CurveFormat.h), most quantised to
// 16 or 8 bits. A curve2 is a variant: the format's type definition and its
// record. Every record starts with the header (Format, Degree). The
// operations here count knots, search a time and dequantise into the
// caller's float buffers; nothing allocates.
//
// The loader has checked each record before use: its Format byte matches its
// type, and its arrays hold the counts they claim. A Format byte of 19 or
// more is refused by the dispatchers: the curve reads as the identity.

#include <cstdint>

#include "ModelRuntime/CurveFormat.h"
#include "ModelRuntime/DataType.h"

namespace rig {

#pragma pack(push, 4)

struct curve2 {
    variant CurveData;
};

struct curve_data_header {
    uint8_t Format;  // index in the format table
    uint8_t Degree;  // 0 to 3
};

struct curve_data_da_keyframes32f {
    curve_data_header CurveDataHeader;
    int16_t Dimension;
    int32_t ControlCount;
    float* Controls;  // Dimension floats per frame
};

struct curve_data_da_k32f_c32f {
    curve_data_header CurveDataHeader;
    int16_t Padding;
    int32_t KnotCount;
    float* Knots;
    int32_t ControlCount;
    float* Controls;  // ControlCount / KnotCount floats per knot
};

struct curve_data_da_identity {
    curve_data_header CurveDataHeader;
    int16_t Dimension;
};

struct curve_data_da_constant32f {
    curve_data_header CurveDataHeader;
    int16_t Padding;
    int32_t ControlCount;
    float* Controls;
};

template <int N>
struct curve_data_dn_constant32f {
    curve_data_header CurveDataHeader;
    int16_t Padding;
    float Controls[N];
};
typedef curve_data_dn_constant32f<3> curve_data_d3_constant32f;
typedef curve_data_dn_constant32f<4> curve_data_d4_constant32f;

// DaK16uC16u, DaK8uC8u: ControlScaleOffsets holds Dimension scales, then
// Dimension offsets; KnotsControls the knot times, then the controls.
template <typename Value>
struct curve_data_da_quantised {
    curve_data_header CurveDataHeader;
    uint16_t OneOverKnotScaleTrunc;  // the upper half of a float32
    int32_t ControlScaleOffsetCount;
    float* ControlScaleOffsets;
    int32_t KnotControlCount;
    Value* KnotsControls;
};
typedef curve_data_da_quantised<uint16_t> curve_data_da_k16u_c16u;
typedef curve_data_da_quantised<uint8_t> curve_data_da_k8u_c8u;

// D4nK16uC15u, D4nK8uC7u: knot times, then three values per knot.
template <typename Value>
struct curve_data_d4n_quantised {
    curve_data_header CurveDataHeader;
    uint16_t ScaleOffsetTableEntries;  // one table row per component, a nibble each (x lowest)
    float OneOverKnotScale;
    int32_t KnotControlCount;
    Value* KnotsControls;
};
typedef curve_data_d4n_quantised<uint16_t> curve_data_d4n_k16u_c15u;
typedef curve_data_d4n_quantised<uint8_t> curve_data_d4n_k8u_c7u;

// D3K.., D9I3K.., D3I1K..: three scales and offsets. The header word is
// OneOverKnotScaleTrunc, or Padding for D3I1K32fC32f (float knot times).
template <typename Value>
struct curve_data_d3_quantised {
    curve_data_header CurveDataHeader;
    uint16_t OneOverKnotScaleTrunc;
    float ControlScales[3];
    float ControlOffsets[3];
    int32_t KnotControlCount;
    Value* KnotsControls;
};
typedef curve_data_d3_quantised<uint16_t> curve_data_d3_k16u_c16u;
typedef curve_data_d3_quantised<uint8_t> curve_data_d3_k8u_c8u;
typedef curve_data_d3_quantised<uint16_t> curve_data_d9i3_k16u_c16u;
typedef curve_data_d3_quantised<uint8_t> curve_data_d9i3_k8u_c8u;
typedef curve_data_d3_quantised<float> curve_data_d3i1_k32f_c32f;
typedef curve_data_d3_quantised<uint16_t> curve_data_d3i1_k16u_c16u;
typedef curve_data_d3_quantised<uint8_t> curve_data_d3i1_k8u_c8u;

// D9I1K16uC16u, D9I1K8uC8u: one scale and offset.
template <typename Value>
struct curve_data_d9i1_quantised {
    curve_data_header CurveDataHeader;
    uint16_t OneOverKnotScaleTrunc;
    float ControlScale;
    float ControlOffset;
    int32_t KnotControlCount;
    Value* KnotsControls;
};
typedef curve_data_d9i1_quantised<uint16_t> curve_data_d9i1_k16u_c16u;
typedef curve_data_d9i1_quantised<uint8_t> curve_data_d9i1_k8u_c8u;

#pragma pack(pop)

static_assert(sizeof(curve2) == 16 && sizeof(curve_data_header) == 2);
static_assert(sizeof(curve_data_da_keyframes32f) == 16 && __builtin_offsetof(curve_data_da_keyframes32f, Dimension) == 2);
static_assert(__builtin_offsetof(curve_data_da_keyframes32f, ControlCount) == 4 &&
              __builtin_offsetof(curve_data_da_keyframes32f, Controls) == 8);
static_assert(sizeof(curve_data_da_k32f_c32f) == 28 && __builtin_offsetof(curve_data_da_k32f_c32f, KnotCount) == 4);
static_assert(__builtin_offsetof(curve_data_da_k32f_c32f, Knots) == 8 &&
              __builtin_offsetof(curve_data_da_k32f_c32f, ControlCount) == 16 &&
              __builtin_offsetof(curve_data_da_k32f_c32f, Controls) == 20);
static_assert(sizeof(curve_data_da_identity) == 4);
static_assert(sizeof(curve_data_da_constant32f) == 16 && __builtin_offsetof(curve_data_da_constant32f, Controls) == 8);
static_assert(sizeof(curve_data_d3_constant32f) == 16 && sizeof(curve_data_d4_constant32f) == 20);
static_assert(__builtin_offsetof(curve_data_d3_constant32f, Controls) == 4);
static_assert(sizeof(curve_data_da_k16u_c16u) == 28 && sizeof(curve_data_da_k8u_c8u) == 28);
static_assert(__builtin_offsetof(curve_data_da_k16u_c16u, ControlScaleOffsetCount) == 4 &&
              __builtin_offsetof(curve_data_da_k16u_c16u, ControlScaleOffsets) == 8 &&
              __builtin_offsetof(curve_data_da_k16u_c16u, KnotControlCount) == 16 &&
              __builtin_offsetof(curve_data_da_k16u_c16u, KnotsControls) == 20);
static_assert(sizeof(curve_data_d4n_k16u_c15u) == 20 && sizeof(curve_data_d4n_k8u_c7u) == 20);
static_assert(__builtin_offsetof(curve_data_d4n_k16u_c15u, OneOverKnotScale) == 4 &&
              __builtin_offsetof(curve_data_d4n_k16u_c15u, KnotControlCount) == 8 &&
              __builtin_offsetof(curve_data_d4n_k16u_c15u, KnotsControls) == 12);
static_assert(sizeof(curve_data_d3_k16u_c16u) == 40 && sizeof(curve_data_d3_k8u_c8u) == 40 &&
              sizeof(curve_data_d3i1_k32f_c32f) == 40);
static_assert(__builtin_offsetof(curve_data_d3_k16u_c16u, ControlScales) == 4 &&
              __builtin_offsetof(curve_data_d3_k16u_c16u, ControlOffsets) == 16 &&
              __builtin_offsetof(curve_data_d3_k16u_c16u, KnotControlCount) == 28 &&
              __builtin_offsetof(curve_data_d3_k16u_c16u, KnotsControls) == 32);
static_assert(sizeof(curve_data_d9i1_k16u_c16u) == 24 && sizeof(curve_data_d9i1_k8u_c8u) == 24);
static_assert(__builtin_offsetof(curve_data_d9i1_k16u_c16u, ControlScale) == 4 &&
              __builtin_offsetof(curve_data_d9i1_k16u_c16u, ControlOffset) == 8 &&
              __builtin_offsetof(curve_data_d9i1_k16u_c16u, KnotControlCount) == 12 &&
              __builtin_offsetof(curve_data_d9i1_k16u_c16u, KnotsControls) == 16);

extern const data_type_definition Curve2Type[];
extern const data_type_definition CurveDataHeaderType[];
extern const data_type_definition CurveDataDaKeyframes32fType[];
extern const data_type_definition CurveDataDaK32fC32fType[];
extern const data_type_definition CurveDataDaIdentityType[];
extern const data_type_definition CurveDataDaConstant32fType[];
extern const data_type_definition CurveDataD3Constant32fType[];
extern const data_type_definition CurveDataD4Constant32fType[];
extern const data_type_definition CurveDataDaK16uC16uType[];
extern const data_type_definition CurveDataDaK8uC8uType[];
extern const data_type_definition CurveDataD4nK16uC15uType[];
extern const data_type_definition CurveDataD4nK8uC7uType[];
extern const data_type_definition CurveDataD3K16uC16uType[];
extern const data_type_definition CurveDataD3K8uC8uType[];
extern const data_type_definition CurveDataD9I1K16uC16uType[];
extern const data_type_definition CurveDataD9I3K16uC16uType[];
extern const data_type_definition CurveDataD9I1K8uC8uType[];
extern const data_type_definition CurveDataD9I3K8uC8uType[];
extern const data_type_definition CurveDataD3I1K32fC32fType[];
extern const data_type_definition CurveDataD3I1K16uC16uType[];
extern const data_type_definition CurveDataD3I1K8uC8uType[];

// Per-format operations on a record. Extraction writes the knot times of
// knots first..first+count-1 (which must be knots of the curve) and their
// controls, dimension floats each; either buffer may be null. `dimension` is
// the caller's (3, 4 or 9): DaIdentity and refused records copy that many
// identity floats, and a DaK32fC32f record with controls but no knots reads
// its controls with it.
typedef int32_t curve_count_function(const void* record);
typedef int32_t curve_find_knot_function(const void* record, float t);
typedef void curve_extract_function(const void* record, int32_t firstKnot, int32_t knotCount, float* knotResults,
                                    float* controlResults, const float* identityVector, int32_t dimension);

// The slots of the format table that the sampling runtime reaches; curve
// building and editing are not part of this system.
struct curve_type_info {
    const data_type_definition* Type;
    const char* Name;
    curve_count_function* GetDimensionUnchecked;
    curve_count_function* GetKnotCount;
    curve_find_knot_function* FindKnot;
    curve_extract_function* ExtractKnotValues;
};
extern const curve_type_info CurveTypeTable[CurveFormatCount];

// Identity vectors handed to the extraction by callers.
extern const float CurveIdentityPosition[3];
extern const float CurveIdentityOrientation[4];
extern const float CurveIdentityScaleShear[9];
extern const float CurveIdentityScale[3];
extern const float CurveIdentityNormal[3];

// Classification.
bool CurveIsKeyframed(const curve2& curve);
bool CurveIsIdentity(const curve2& curve);
bool CurveIsConstantOrIdentity(const curve2& curve);
bool CurveIsConstantNotIdentity(const curve2& curve);
bool CurveIsTypeDaK32fC32f(const curve2& curve);
curve_data_da_k32f_c32f* CurveGetContentsOfDaK32fC32f(const curve2& curve);

// The first format whose type equals the definition (names included), or -1.
int32_t CurveFindFormatFromDefinition(const data_type_definition* definition);
int32_t CurveFindFormatFromCurve(const curve2& curve);
// Stores that index in the record's Format byte (-1 as 255) and returns it.
int32_t CurveInitializeFormat(curve2* curve);

// Dispatched on the Format byte.
int32_t CurveGetDimensionUnchecked(const curve2& curve);
int32_t CurveGetKnotCount(const curve2& curve);
int32_t CurveFindKnot(const curve2& curve, float t);
void CurveExtractKnotValues(const curve2& curve, int32_t firstKnot, int32_t knotCount, float* knotResults,
                            float* controlResults, const float* identityVector, int32_t dimension);
// Extracts one knot; returns its time (0 for formats without knot times).
float CurveExtractKnotValue(const curve2& curve, int32_t knotIndex, float* controlResult, const float* identityVector,
                            int32_t dimension);

// The identity value: `dimension` floats of the identity vector, and the knot
// time 0 when one knot is asked for.
void CurveExtractIdentity(int32_t knotCount, float* knotResults, float* controlResults, const float* identityVector,
                          int32_t dimension);

// The index of the first knot strictly greater than the value, the last knot
// when none is, 0 for an empty array.
int32_t FindKnot(int32_t knotCount, const float* knots, float t);
int32_t FindKnotUint16(int32_t knotCount, const uint16_t* knots, uint16_t key);
int32_t FindKnotUint8(int32_t knotCount, const uint8_t* knots, uint8_t key);

// Makes the curve a DaK32fC32f curve over the caller's arrays (not copied):
// knotCount knots and knotCount x dimension controls.
void CurveMakeStaticDaK32fC32f(curve2* curve, curve_data_da_k32f_c32f* record, int32_t knotCount, int32_t degree,
                               int32_t dimension, const float* knots, const float* controls);

}  // namespace rig
