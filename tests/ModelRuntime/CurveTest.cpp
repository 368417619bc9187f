/*
 * Tests the curve record reader: format detection, dimensions, knot counts, knot searches and
 * value extraction for every format, plus the quantiser that writes the records. The main test
 * writes known controls through the quantiser, wraps the result in a CurveImage and reads each
 * knot back. Its tolerances come from the written scales: half a knot step for times and half a
 * control step per component. Other tests build records by hand to reach keyframed and identity
 * records, quaternion rebuilding, unreadable format bytes and renamed type definitions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "CurveImage.h"
#include "FloatsNear.h"
#include "ModelRuntime/Curve.h"
#include "RuntimeTest.h"
#include "tools/writers/CurveWriter.h"

namespace {

using namespace rig;

class CurveTest : public RuntimeTest {};

// Five increasing times with uneven spacing; 1.6 falls between 1.25 and 2.
const float KNOTS[5] = {0.0f, 0.5f, 1.25f, 2.0f, 3.0f};
constexpr int KNOT_COUNT = 5;

// The format's own dimension, else 3 for the identity and 2 for the others.
int DimensionOf(int format) {
    const int fixed = GetCurveFormatDimension(format);
    return fixed ? fixed : format == DaIdentityFormat ? 3 : 2;
}

// Controls a format can hold: unit quaternions dropping every component in
// turn, diagonal (uniform for D9I1) matrices, points on a line for D3I1.
std::vector<float> ControlsFor(int format) {
    const int dimension = DimensionOf(format);
    std::vector<float> controls;
    for (int k = 0; k < KNOT_COUNT; ++k) {
        const float s = static_cast<float>(k);
        if (dimension == 4) {
            float q[4] = {0.1f * s - 0.2f, 0.3f - 0.05f * s * s, 0.15f * s, -0.4f + 0.1f * s};
            // Component k % 4 is forced to ±0.9 with alternating sign, so after normalising it is
            // the largest in magnitude, and a different component leads at successive knots.
            q[k % 4] = k % 2 ? -0.9f : 0.9f;
            const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            for (float value : q) {
                controls.push_back(value / length);
            }
        } else if (dimension == 9) {
            const bool uniform = format == D9I1K16uC16uFormat || format == D9I1K8uC8uFormat;
            for (int i = 0; i < 9; ++i) {
                // The diagonal is at indices 0, 4 and 8. The uniform formats give all three one
                // scale; the others grow each diagonal entry at its own rate.
                controls.push_back(i % 4 != 0 ? 0.0f : uniform ? 1.0f + 0.3f * s : 1.0f + 0.1f * s * (i / 4 + 1));
            }
        } else if (format == D3I1K32fC32fFormat || format == D3I1K16uC16uFormat || format == D3I1K8uC8uFormat) {
            // Each point is a fixed base plus along times the fixed direction (2, -1, 0.5), so all
            // three components share one parameter per knot.
            const float along = 0.7f * s - 0.3f * s * s;
            controls.push_back(1.0f + 2.0f * along);
            controls.push_back(-0.5f - along);
            controls.push_back(0.25f + 0.5f * along);
        } else {
            for (int d = 0; d < dimension; ++d) {
                // Other formats get sines offset per component and scaled by the component index
                // plus one.
                controls.push_back(std::sin(1.7f * s + static_cast<float>(d)) * (d + 1));
            }
        }
    }
    return controls;
}

int ExpectedKnotCount(int format) {
    // The identity stores no knots, the three constant formats one, and every other format all
    // five.
    switch (format) {
        case DaIdentityFormat: return 0;
        case DaConstant32fFormat:
        case D3Constant32fFormat:
        case D4Constant32fFormat: return 1;
        default: return KNOT_COUNT;
    }
}

float KnotScale(const WrittenCurve& written) {
    switch (written.format) {
        case DaKeyframes32fFormat:
        case DaK32fC32fFormat:
        case DaIdentityFormat:
        case DaConstant32fFormat:
        case D3Constant32fFormat:
        case D4Constant32fFormat:
        case D3I1K32fC32fFormat: return 0.0f;  // exact
        case D4nK16uC15uFormat:
        // The quaternion formats keep the knot scale as their first inline float; the knot step is
        // its inverse.
        case D4nK8uC7uFormat: return 1.0f / written.inlineFloats[0];
        default: {
            // Other formats keep the top 16 bits of the scale's float in the header word. Widened
            // back, 0x4120 becomes 10.0f, a step of 0.1.
            const uint32_t bits = static_cast<uint32_t>(written.headerWord) << 16;
            float oneOver;
            std::memcpy(&oneOver, &bits, sizeof(oneOver));
            return 1.0f / oneOver;
        }
    }
}

// Half a quantisation step per control component (0 where stored exactly).
std::vector<float> HalfSteps(const WrittenCurve& written, int dimension) {
    std::vector<float> half(dimension, 0.0f);
    for (int d = 0; d < dimension; ++d) {
        // The per-component step comes from floats for the DaK formats, from inline floats by
        // magnitude for the D3 formats, and from the diagonal scales for the D9 formats, whose
        // off-diagonal zeros are exact. The quaternion formats use table entry 0 times the step
        // constant.
        switch (written.format) {
            case DaK16uC16uFormat:
            case DaK8uC8uFormat: half[d] = 0.5f * written.floats[d]; break;
            case D3K16uC16uFormat:
            case D3K8uC8uFormat:
            case D3I1K16uC16uFormat:
            case D3I1K8uC8uFormat: half[d] = 0.5f * std::fabs(written.inlineFloats[d]); break;
            case D9I3K16uC16uFormat:
            case D9I3K8uC8uFormat: half[d] = d % 4 == 0 ? 0.5f * written.inlineFloats[d / 4] : 0.0f; break;
            case D9I1K16uC16uFormat:
            case D9I1K8uC8uFormat: half[d] = d % 4 == 0 ? 0.5f * written.inlineFloats[0] : 0.0f; break;
            case D4nK16uC15uFormat: half[d] = 0.5f * QuaternionCurveScaleOffsetTable[0] * D4N_K16_STEP; break;
            case D4nK8uC7uFormat: half[d] = 0.5f * QuaternionCurveScaleOffsetTable[0] * D4N_K8_STEP; break;
            default: break;
        }
    }
    return half;
}

TEST_F(CurveTest, EveryFormatWrittenByTheQuantiserReadsBack) {
    for (int format = 0; format < CurveFormatCount; ++format) {
        SCOPED_TRACE(CurveFormatNames[format]);
        const int dimension = DimensionOf(format);
        const std::vector<float> controls = ControlsFor(format);
        WrittenCurve written;
        // Every format is written from the same five knot times, and writing must succeed.
        ASSERT_TRUE(WriteCurve(format, 2, dimension, KNOT_COUNT, KNOTS, controls.data(), written));
        CurveImage image(written);
        const curve2& curve = image.Curve();
        // The packed record must be exactly as large as its type definition says.
        EXPECT_EQ(image.RecordSize(), static_cast<size_t>(GetTotalObjectSize(curve.CurveData.Type)));
        EXPECT_EQ(CurveFindFormatFromCurve(curve), format);
        EXPECT_STREQ(CurveTypeTable[format].Name, CurveFormatNames[format]);
        EXPECT_EQ(CurveGetDimensionUnchecked(curve), dimension);
        const int knotCount = CurveGetKnotCount(curve);
        ASSERT_EQ(knotCount, ExpectedKnotCount(format));
        EXPECT_EQ(CurveIsIdentity(curve), format == DaIdentityFormat);
        EXPECT_EQ(CurveIsKeyframed(curve), format == DaKeyframes32fFormat);
        EXPECT_EQ(CurveIsConstantNotIdentity(curve), knotCount == 1);

        // Distinct fallback values, so a copy for the identity format can be recognised.
        const float identity[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
        // The sentinels -1 and -7 show which outputs were left untouched.
        std::vector<float> knots(KNOT_COUNT, -1.0f);
        std::vector<float> values(KNOT_COUNT * dimension, -7.0f);
        CurveExtractKnotValues(curve, 0, knotCount, knots.data(), values.data(), identity, dimension);
        if (format == DaIdentityFormat) {
            EXPECT_TRUE(FloatsNear(values.data(), identity, dimension, 0.0f));
            continue;
        }
        const float halfKnotStep = 0.5f * KnotScale(written);
        const std::vector<float> half = HalfSteps(written, dimension);
        for (int k = 0; k < knotCount; ++k) {
            if (format == DaKeyframes32fFormat) {
                // Keyframed records leave the knot output untouched.
                EXPECT_EQ(knots[k], -1.0f);  // no knot times stored
            } else if (knotCount > 1) {
                // The factor 1.001 and the 1e-6 allow for float rounding on top of half a step.
                EXPECT_NEAR(knots[k], KNOTS[k], halfKnotStep * 1.001f + 1e-6f) << "knot " << k;
            } else {
                // A constant's single knot reads as time 0.
                EXPECT_EQ(knots[k], 0.0f);
            }
            for (int d = 0; d < dimension; ++d) {
                const float expected = controls[k * dimension + d];
                float tolerance = half[d] * 1.001f + 2e-6f;
                // The quaternion formats rebuild one component per knot from the other three, so
                // its error can grow beyond half a step.
                const bool dropped = dimension == 4 && format >= D4nK16uC15uFormat && (k % 4) == d;
                if (dropped) {
                    tolerance *= 4.0f;  // rebuilt from the other three
                }
                EXPECT_NEAR(values[k * dimension + d], expected, tolerance) << "knot " << k << " component " << d;
            }
        }
        // The search over the stored knots finds each knot's own interval.
        if (knotCount > 1 && format != DaKeyframes32fFormat) {
            EXPECT_EQ(CurveFindKnot(curve, -1.0f), 0);
            // 1.6 lies between 1.25 and 2, so the search gives 3, the index of the first knot
            // after it. A time beyond the end clamps to the last index.
            EXPECT_EQ(CurveFindKnot(curve, 1.6f), 3);
            EXPECT_EQ(CurveFindKnot(curve, 100.0f), knotCount - 1);
        }
    }
}

TEST_F(CurveTest, KnotSearchCases) {
    const float knots[4] = {0, 1, 2, 3};
    const struct {
        float t;
        int expected;
    } cases[] = {{-1.0f, 0}, {0.0f, 1}, {1.5f, 2}, {3.0f, 3}, {10.0f, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(FindKnot(4, knots, c.t), c.expected) << c.t;
    }
    const float repeated[4] = {0, 1, 1, 2};
    // With equal knots the search passes both 1s and gives 3.
    EXPECT_EQ(FindKnot(4, repeated, 1.0f), 3);
    // Zero or one knot always gives 0.
    EXPECT_EQ(FindKnot(0, knots, 5.0f), 0);
    EXPECT_EQ(FindKnot(1, knots, 5.0f), 0);
    EXPECT_EQ(FindKnot(1, knots, -5.0f), 0);
    // The quantised searches agree on every key.
    const uint16_t wide[6] = {0, 3, 3, 7, 200, 255};
    const uint8_t narrow[6] = {0, 3, 3, 7, 200, 255};
    // Every 8-bit key gives the same index with either key width, the repeated 3s included.
    for (int key = 0; key < 256; ++key) {
        EXPECT_EQ(FindKnotUint16(6, wide, static_cast<uint16_t>(key)),
                  FindKnotUint8(6, narrow, static_cast<uint8_t>(key)))
            << key;
    }
    EXPECT_EQ(FindKnotUint8(6, narrow, 3), 3);
    EXPECT_EQ(FindKnotUint16(6, wide, 65535), 5);
}

TEST_F(CurveTest, TruncatedKnotScalesAndQuantisedSearch) {
    // 0x4120 is the top half of the bits of 10.0f.
    EXPECT_EQ(TruncateKnotScale(10.0f), 0x4120);
    uint16_t knotsControls[6 + 6] = {0, 1, 2, 3, 4, 5};
    float scaleOffsets[2] = {1.0f, 0.0f};
    // Two scale and offset floats mean dimension 1, so the 12 entries are six knot keys followed
    // by six controls. With scale 10, key k is time k / 10.
    curve_data_da_k16u_c16u record = {{DaK16uC16uFormat, 1}, TruncateKnotScale(10.0f), 2, scaleOffsets, 12,
                                      knotsControls};
    curve2 curve = {{CurveDataDaK16uC16uType, &record}};
    EXPECT_EQ(CurveGetKnotCount(curve), 6);
    // 0.25 * 10 = 2.5 truncates to key 2, whose next index is 3. Likewise 0.39 gives key 3 and
    // index 4.
    EXPECT_EQ(CurveFindKnot(curve, 0.25f), 3);  // key 2
    EXPECT_EQ(CurveFindKnot(curve, 0.39f), 4);  // key 3
    // Knot 3's time is key 3 / 10 = 0.3.
    EXPECT_EQ(CurveExtractKnotValue(curve, 3, nullptr, nullptr, 1), 0.3f);
    // Times before the first knot and past the largest storable key neither wrap.
    EXPECT_EQ(CurveFindKnot(curve, -0.05f), 0);
    EXPECT_EQ(CurveFindKnot(curve, 1e6f), 5);
}

TEST_F(CurveTest, ScaleOffsetRecordsDeriveDimensionAndKnotsFromTheirCounts) {
    const uint16_t knotsControls[12] = {0, 10, 20, 30, 1, 2, 3, 4, 5, 6, 7, 8};
    const float scaleOffsets[4] = {2.0f, 0.5f, 100.0f, -1.0f};
    // Four floats mean dimension 2: the first two are scales and the last two are offsets. The 12
    // entries then hold 12 / (1 + 2) = 4 knot keys followed by four control pairs.
    curve_data_da_k16u_c16u record = {{DaK16uC16uFormat, 1}, TruncateKnotScale(10.0f), 4,
                                      const_cast<float*>(scaleOffsets), 12, const_cast<uint16_t*>(knotsControls)};
    curve2 curve = {{CurveDataDaK16uC16uType, &record}};
    EXPECT_EQ(CurveGetDimensionUnchecked(curve), 2);
    EXPECT_EQ(CurveGetKnotCount(curve), 4);
    float knots[4], controls[8];
    CurveExtractKnotValues(curve, 0, 4, knots, controls, nullptr, 2);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(knots[k], static_cast<float>(knotsControls[k]) / 10.0f);
        EXPECT_EQ(controls[2 * k], knotsControls[4 + 2 * k] * 2.0f + 100.0f);
        EXPECT_EQ(controls[2 * k + 1], knotsControls[5 + 2 * k] * 0.5f - 1.0f);
    }
}

TEST_F(CurveTest, QuaternionTriplesNameTheOmittedComponentAndItsSign) {
    const uint16_t qa = 20000, qb = 12000, qc = 16384;
    uint16_t knotsControls[4] = {0, static_cast<uint16_t>(0x8000 | qa), static_cast<uint16_t>(0x8000 | qb), qc};
    // Row 0 for x and y, row 3 for z, row 8 (negated) for w.
    curve_data_d4n_k16u_c15u record = {{D4nK16uC15uFormat, 1}, 0x8300, 1.0f, 4, knotsControls};
    curve2 curve = {{CurveDataD4nK16uC15uType, &record}};
    float q[4];
    // The first stored value becomes w through table entries 16 and 17, and the next two become x
    // and y through entries 0 and 1. z is rebuilt from the unit length, with a negative sign.
    CurveExtractKnotValue(curve, 0, q, nullptr, 4);
    const float* table = QuaternionCurveScaleOffsetTable;
    const float w = qa * (table[16] * D4N_K16_STEP) + table[17];
    const float x = qb * (table[0] * D4N_K16_STEP) + table[1];
    const float y = qc * (table[0] * D4N_K16_STEP) + table[1];
    EXPECT_FLOAT_EQ(q[3], w);
    EXPECT_FLOAT_EQ(q[0], x);
    EXPECT_FLOAT_EQ(q[1], y);
    EXPECT_FLOAT_EQ(q[2], -std::sqrt(1.0f - (w * w + x * x + y * y)));
    EXPECT_LT(q[2], 0.0f);
}

TEST_F(CurveTest, AQuaternionSumAboveOneRebuildsZeroNotNaN) {
    // Each 127 reads about 0.71, so the squares sum to about 1.5. The rebuilt x is clamped to 0
    // instead of taking the square root of a negative number.
    uint8_t knotsControls[4] = {0, 127, 127, 127};  // three components of about 0.71: omitted x
    curve_data_d4n_k8u_c7u record = {{D4nK8uC7uFormat, 0}, 0x0000, 1.0f, 4, knotsControls};
    curve2 curve = {{CurveDataD4nK8uC7uType, &record}};
    float q[4];
    CurveExtractKnotValue(curve, 0, q, nullptr, 4);
    EXPECT_EQ(q[0], 0.0f);
    EXPECT_NEAR(q[1], 0.7071068f, 1e-6f);
}

TEST_F(CurveTest, KeyframedAndPlainFloatRecords) {
    float controls[6] = {1, 2, 3, 4, 5, 6};
    // Six controls at dimension 3 make two frames with no stored times.
    curve_data_da_keyframes32f keyframes = {{DaKeyframes32fFormat, 0}, 3, 6, controls};
    curve2 curve = {{CurveDataDaKeyframes32fType, &keyframes}};
    float value[3];
    // The knot time reads as 0, and the values are copied from frame 1.
    EXPECT_EQ(CurveExtractKnotValue(curve, 1, value, nullptr, 3), 0.0f);
    const float second[3] = {4, 5, 6};
    EXPECT_TRUE(FloatsNear(value, second, 3, 0.0f));
    EXPECT_EQ(CurveFindKnot(curve, 1.0f), 0);

    curve_data_da_k32f_c32f plain;
    float knot = 0.5f;
    // A single knot makes the record a constant.
    CurveMakeStaticDaK32fC32f(&curve, &plain, 1, 2, 3, &knot, controls);
    EXPECT_EQ(CurveFindFormatFromCurve(curve), DaK32fC32fFormat);
    EXPECT_EQ(plain.CurveDataHeader.Format, DaK32fC32fFormat);
    EXPECT_EQ(plain.ControlCount, 3);
    EXPECT_TRUE(CurveIsConstantNotIdentity(curve));
    EXPECT_EQ(CurveGetContentsOfDaK32fC32f(curve), &plain);

    // With no knots and no controls, the record is the identity with dimension 0.
    CurveMakeStaticDaK32fC32f(&curve, &plain, 0, 0, 0, nullptr, nullptr);
    EXPECT_TRUE(CurveIsIdentity(curve));
    EXPECT_EQ(CurveGetDimensionUnchecked(curve), 0);

    // No knots but controls: keyframed, read with the caller's dimension.
    plain.ControlCount = 6;
    plain.Controls = controls;
    EXPECT_TRUE(CurveIsKeyframed(curve));
    EXPECT_FALSE(CurveIsConstantOrIdentity(curve));
    float frames[6] = {};
    // Two frames of three are read straight from the controls.
    CurveExtractKnotValues(curve, 0, 2, nullptr, frames, nullptr, 3);
    EXPECT_TRUE(FloatsNear(frames, controls, 6, 0.0f));
    // Frames that the controls do not hold are not read.
    float beyond[3] = {-1, -1, -1};
    // Frame 2 would start past the six controls, so nothing is written.
    CurveExtractKnotValues(curve, 2, 1, nullptr, beyond, nullptr, 3);
    EXPECT_EQ(beyond[0], -1.0f);
}

TEST_F(CurveTest, UnknownFormatBytesAreRefusedAsTheIdentity) {
    unsigned char garbage[40];
    std::memset(garbage, 0xEE, sizeof(garbage));
    // 19 in the format byte, and filler everywhere else.
    garbage[0] = 19;
    curve2 curve = {{CurveDataDaK16uC16uType, garbage}};
    // The unreadable record acts as the identity: zero knots, a search result of 0, knot time 0
    // and the caller's identity values.
    EXPECT_EQ(CurveGetKnotCount(curve), 0);
    EXPECT_EQ(CurveFindKnot(curve, 1.0f), 0);
    EXPECT_TRUE(CurveIsIdentity(curve));
    EXPECT_FALSE(CurveIsKeyframed(curve));
    float knot = -1.0f;
    float value[4];
    CurveExtractKnotValues(curve, 0, 1, &knot, value, CurveIdentityOrientation, 4);
    EXPECT_EQ(knot, 0.0f);
    EXPECT_TRUE(FloatsNear(value, CurveIdentityOrientation, 4, 0.0f));
    // A curve with no type and no data is also the identity.
    curve2 empty = {};
    EXPECT_TRUE(CurveIsIdentity(empty));
}

TEST_F(CurveTest, FormatsAreFoundFromDefinitionsWithNames) {
    for (int format = 0; format < CurveFormatCount; ++format) {
        // Each format's type definition maps back to its own index.
        EXPECT_EQ(CurveFindFormatFromDefinition(CurveTypeTable[format].Type), format);
    }
    // A copy of the six-entry D3K16uC16u definition with its third entry renamed, so matching by
    // names fails and gives -1.
    std::vector<data_type_definition> renamed(CurveDataD3K16uC16uType, CurveDataD3K16uC16uType + 6);
    renamed[2].Name = "Scales";
    EXPECT_EQ(CurveFindFormatFromDefinition(renamed.data()), -1);

    curve_data_d3_k16u_c16u record = {};
    record.CurveDataHeader.Format = 0;
    curve2 curve = {{CurveDataD3K16uC16uType, &record}};
    // On success the found format is written into the header. On failure, 255 is written there and
    // -1 is returned.
    EXPECT_EQ(CurveInitializeFormat(&curve), D3K16uC16uFormat);
    EXPECT_EQ(record.CurveDataHeader.Format, D3K16uC16uFormat);
    curve.CurveData.Type = renamed.data();
    EXPECT_EQ(CurveInitializeFormat(&curve), -1);
    EXPECT_EQ(record.CurveDataHeader.Format, 255);
}

TEST_F(CurveTest, IdentityRecordsNeverCopyMoreThanTheCallerAsked) {
    // The record claims dimension 9, but only the three values asked for are copied, and value[3]
    // keeps its -1.
    curve_data_da_identity identity = {{DaIdentityFormat, 0}, 9};
    curve2 curve = {{CurveDataDaIdentityType, &identity}};
    float value[4] = {-1, -1, -1, -1};
    CurveExtractKnotValues(curve, 0, 1, nullptr, value, CurveIdentityPosition, 3);
    EXPECT_TRUE(FloatsNear(value, CurveIdentityPosition, 3, 0.0f));
    EXPECT_EQ(value[3], -1.0f);
}

TEST_F(CurveTest, TheQuantiserRefusesWhatItCannotStore) {
    WrittenCurve written;
    const float controls[9] = {};
    // The quantiser refuses four components for a three-component format, a format index past the
    // table, decreasing knots for a quantised format and a negative time for an 8-bit one. The
    // plain float format accepts the decreasing knots.
    EXPECT_FALSE(WriteCurve(D3K16uC16uFormat, 1, 4, 1, KNOTS, controls, written));
    EXPECT_FALSE(WriteCurve(CurveFormatCount, 1, 3, 1, KNOTS, controls, written));
    const float backwards[2] = {1.0f, 0.5f};
    EXPECT_FALSE(WriteCurve(D3K16uC16uFormat, 1, 3, 2, backwards, controls, written));
    const float negative[1] = {-1.0f};
    EXPECT_FALSE(WriteCurve(DaK8uC8uFormat, 1, 1, 1, negative, controls, written));
    EXPECT_TRUE(WriteCurve(DaK32fC32fFormat, 1, 1, 2, backwards, controls, written));
}

}  // namespace
