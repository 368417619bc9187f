/*
 * Answers curve queries by looking up the record's Format byte in the format table and calling
 * that entry's functions. A null record, or a byte outside the table, is refused and reads as the
 * identity curve. DaK32fC32f records are classified by their knot and control counts rather than
 * by format alone. CurveInitializeFormat fills the Format byte by matching the curve's type
 * definition against the table. The knot-search helpers share one upper-bound binary search that
 * is clamped to the last knot.
 */
#include "ModelRuntime/Curve.h"

#include <cstring>

namespace rig {

// Identity vectors that callers pass to extraction: the orientation is the unit quaternion with w
// last, the scale-shear is the 3x3 identity, and the normal points along +z.
const float CurveIdentityPosition[3] = {0.0f, 0.0f, 0.0f};
const float CurveIdentityOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float CurveIdentityScaleShear[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
const float CurveIdentityScale[3] = {1.0f, 1.0f, 1.0f};
const float CurveIdentityNormal[3] = {0.0f, 0.0f, 1.0f};

namespace {

// The format table's entry, or null for a curve without a record or with a
// Format byte outside the table: such a curve reads as the identity.
const curve_type_info* Entry(const curve2& curve) {
    const void* record = curve.CurveData.Object;
    if (!record) {
        return nullptr;
    }
    const uint8_t format = static_cast<const curve_data_header*>(record)->Format;
    return format < CurveFormatCount ? &CurveTypeTable[format] : nullptr;
}

// Returns UnknownCurveFormat (255) for both a null record and an out-of-table byte, so
// classification needs only one check for a refused curve.
uint8_t Format(const curve2& curve) {
    return Entry(curve) ? static_cast<const curve_data_header*>(curve.CurveData.Object)->Format
                        : static_cast<uint8_t>(UnknownCurveFormat);
}

// The typed record only when the Format byte is DaK32fC32f; callers check it first because this
// format's counts decide whether it is keyframed, identity or constant.
const curve_data_da_k32f_c32f* K32f(const curve2& curve) {
    return Format(curve) == DaK32fC32fFormat ? static_cast<const curve_data_da_k32f_c32f*>(curve.CurveData.Object)
                                             : nullptr;
}

// Equal knots move the search right, so the result is the first knot strictly greater than the
// value. Example: knots {0,1,2} and value 1: half 1, knots[1] is not greater, so first 2 and
// length 1; knots[2] is greater, so length 0 and 2 is returned. Value 5 ends at first 3, which is
// clamped to 2.
template <typename T>
int32_t UpperBound(int32_t count, const T* knots, T value) {
    if (count <= 0) {
        return 0;
    }
    int32_t first = 0;
    int32_t length = count;
    while (length > 0) {
        const int32_t half = length / 2;
        if (!(value < knots[first + half])) {
            first += half + 1;
            length -= half + 1;
        } else {
            length = half;
        }
    }
    return first < count ? first : count - 1;
}

}  // namespace

// A DaK32fC32f record with controls but no knots counts as keyframed; extraction reads its
// controls per frame with the caller's dimension.
bool CurveIsKeyframed(const curve2& curve) {
    if (const curve_data_da_k32f_c32f* record = K32f(curve)) {
        return record->KnotCount == 0 && record->ControlCount > 0;
    }
    return Format(curve) == DaKeyframes32fFormat;
}

// Identity covers a DaK32fC32f record with neither knots nor controls, DaIdentity, and any refused
// record.
bool CurveIsIdentity(const curve2& curve) {
    if (const curve_data_da_k32f_c32f* record = K32f(curve)) {
        return record->KnotCount == 0 && record->ControlCount == 0;
    }
    const uint8_t format = Format(curve);
    return format == DaIdentityFormat || format == UnknownCurveFormat;
}

// One knot is a constant; the identity cases are included, so CurveIsConstantNotIdentity subtracts
// them.
bool CurveIsConstantOrIdentity(const curve2& curve) {
    if (const curve_data_da_k32f_c32f* record = K32f(curve)) {
        return record->KnotCount == 1 || (record->KnotCount == 0 && record->ControlCount == 0);
    }
    switch (Format(curve)) {
        case DaIdentityFormat:
        case DaConstant32fFormat:
        case D3Constant32fFormat:
        case D4Constant32fFormat:
        case UnknownCurveFormat: return true;
        default: return false;
    }
}

bool CurveIsConstantNotIdentity(const curve2& curve) {
    return CurveIsConstantOrIdentity(curve) && !CurveIsIdentity(curve);
}

bool CurveIsTypeDaK32fC32f(const curve2& curve) { return K32f(curve) != nullptr; }

curve_data_da_k32f_c32f* CurveGetContentsOfDaK32fC32f(const curve2& curve) {
    return const_cast<curve_data_da_k32f_c32f*>(K32f(curve));
}

// Linear scan in table order; the first match wins, names included, and -1 means no format
// matched.
int32_t CurveFindFormatFromDefinition(const data_type_definition* definition) {
    for (int32_t format = 0; format < CurveFormatCount; ++format) {
        if (DataTypesAreEqualWithNames(definition, CurveTypeTable[format].Type)) {
            return format;
        }
    }
    return -1;
}

int32_t CurveFindFormatFromCurve(const curve2& curve) { return CurveFindFormatFromDefinition(curve.CurveData.Type); }

// A null curve returns -1 and writes nothing. A null record still gets the lookup but no write. An
// unmatched type stores 255, so later dispatch reads the curve as the identity.
int32_t CurveInitializeFormat(curve2* curve) {
    if (!curve) {
        return -1;
    }
    const int32_t format = CurveFindFormatFromCurve(*curve);
    if (curve->CurveData.Object) {
        static_cast<curve_data_header*>(curve->CurveData.Object)->Format =
            format < 0 ? static_cast<uint8_t>(UnknownCurveFormat) : static_cast<uint8_t>(format);
    }
    return format;
}

// A refused curve reports dimension 0; the knot count and the knot search below also return 0 for
// it.
int32_t CurveGetDimensionUnchecked(const curve2& curve) {
    const curve_type_info* entry = Entry(curve);
    return entry ? entry->GetDimensionUnchecked(curve.CurveData.Object) : 0;
}

int32_t CurveGetKnotCount(const curve2& curve) {
    const curve_type_info* entry = Entry(curve);
    return entry ? entry->GetKnotCount(curve.CurveData.Object) : 0;
}

int32_t CurveFindKnot(const curve2& curve, float t) {
    const curve_type_info* entry = Entry(curve);
    return entry ? entry->FindKnot(curve.CurveData.Object, t) : 0;
}

void CurveExtractKnotValues(const curve2& curve, int32_t firstKnot, int32_t knotCount, float* knotResults,
                            float* controlResults, const float* identityVector, int32_t dimension) {
    if (const curve_type_info* entry = Entry(curve)) {
        entry->ExtractKnotValues(curve.CurveData.Object, firstKnot, knotCount, knotResults, controlResults,
                                 identityVector, dimension);
        return;
    }
    // Refused curves fall back to the caller's identity vector.
    CurveExtractIdentity(knotCount, knotResults, controlResults, identityVector, dimension);
}

void CurveExtractIdentity(int32_t knotCount, float* knotResults, float* controlResults, const float* identityVector,
                          int32_t dimension) {
    // The knot time is written only when exactly one knot is asked for; for more knots the buffer
    // is left as it was, and only one control vector is copied whatever knotCount is.
    if (knotCount == 1 && knotResults) {
        knotResults[0] = 0.0f;
    }
    if (controlResults && identityVector && dimension > 0) {
        std::memcpy(controlResults, identityVector, sizeof(float) * static_cast<size_t>(dimension));
    }
}

float CurveExtractKnotValue(const curve2& curve, int32_t knotIndex, float* controlResult, const float* identityVector,
                            int32_t dimension) {
    // Starts at 0 so that formats without knot times, which never write it, return 0.
    float knot = 0.0f;
    CurveExtractKnotValues(curve, knotIndex, 1, &knot, controlResult, identityVector, dimension);
    return knot;
}

int32_t FindKnot(int32_t knotCount, const float* knots, float t) { return UpperBound(knotCount, knots, t); }

int32_t FindKnotUint16(int32_t knotCount, const uint16_t* knots, uint16_t key) {
    return UpperBound(knotCount, knots, key);
}

int32_t FindKnotUint8(int32_t knotCount, const uint8_t* knots, uint8_t key) { return UpperBound(knotCount, knots, key); }

void CurveMakeStaticDaK32fC32f(curve2* curve, curve_data_da_k32f_c32f* record, int32_t knotCount, int32_t degree,
                               int32_t dimension, const float* knots, const float* controls) {
    // The arrays are borrowed, not copied. ControlCount is the total float count, e.g. 4 knots of
    // dimension 3 give 12, and degree is truncated to a byte.
    curve->CurveData.Type = CurveDataDaK32fC32fType;
    curve->CurveData.Object = record;
    record->CurveDataHeader.Format = DaK32fC32fFormat;
    record->CurveDataHeader.Degree = static_cast<uint8_t>(degree);
    record->Padding = 0;
    record->KnotCount = knotCount;
    record->Knots = const_cast<float*>(knots);
    record->ControlCount = knotCount * dimension;
    record->Controls = const_cast<float*>(controls);
}

}  // namespace rig
