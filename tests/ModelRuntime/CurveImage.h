/*
 * Packs a quantiser's written curve into the byte record that the runtime's curve functions read,
 * and points a curve2 at it. The constructor copies the written arrays into member vectors, plus
 * an 8-bit narrowed copy of the values, and the record holds raw pointers into those vectors. So
 * copying is deleted, and the vectors must not be resized after construction. Put and PutArray
 * write at a running offset, whose final value is RecordSize.
 */
#pragma once
// A curve record laid out in memory as the loader leaves it on this host,
// from the quantiser's fields: the header, the inline floats, then each
// array as a 32-bit count and a pointer, with the arrays owned alongside.

#include <cstdint>
#include <cstring>
#include <vector>

#include "ModelRuntime/Curve.h"
#include "tools/writers/CurveWriter.h"

class CurveImage {
public:
    // The format's layout decides which arrays follow the inline floats, and whether values are 16
    // or 8 bits wide.
    explicit CurveImage(const WrittenCurve& written)
        : knots(written.knots), floats(written.floats), values16(written.values) {
        const CurveLayout layout = GetCurveLayout(written.format);
        for (uint16_t value : written.values) {
            values8.push_back(static_cast<uint8_t>(value));
        }
        // Bytes 0 to 3 hold the format byte, the degree byte and the 16-bit header word; inline
        // floats start at byte 4.
        size_t offset = 4;
        Put(0, &written.format, 1);
        Put(1, &written.degree, 1);
        Put(2, &written.headerWord, 2);
        for (int i = 0; i < layout.inlineFloats; ++i, offset += 4) {
            // Inline floats the writer did not supply are stored as 0.
            const float value = i < static_cast<int>(written.inlineFloats.size()) ? written.inlineFloats[i] : 0.0f;
            Put(offset, &value, 4);
        }
        if (layout.knots) {
            PutArray(offset, knots.data(), knots.size());
        }
        if (layout.floats) {
            PutArray(offset, floats.data(), floats.size());
        }
        if (layout.valueBits == 16) {
            PutArray(offset, values16.data(), values16.size());
        } else if (layout.valueBits == 8) {
            PutArray(offset, values8.data(), values8.size());
        }
        recordSize = offset;
        // A format past the type table gets a null type.
        curve.CurveData.Type = written.format < rig::CurveFormatCount ? rig::CurveTypeTable[written.format].Type
                                                                       : nullptr;
        curve.CurveData.Object = record;
    }
    CurveImage(const CurveImage&) = delete;
    CurveImage& operator=(const CurveImage&) = delete;

    const rig::curve2& Curve() const { return curve; }
    rig::curve2& Curve() { return curve; }
    size_t RecordSize() const { return recordSize; }
    template <typename Record>
    Record& As() {
        return *reinterpret_cast<Record*>(record);
    }

private:
    void Put(size_t offset, const void* value, size_t bytes) { std::memcpy(record + offset, value, bytes); }
    void PutArray(size_t& offset, const void* data, size_t count) {
        const int32_t stored = static_cast<int32_t>(count);
        // An empty array is stored as count 0 with a null pointer.
        const void* pointer = count ? data : nullptr;
        Put(offset, &stored, 4);
        Put(offset + 4, &pointer, sizeof(pointer));
        offset += 4 + sizeof(pointer);
    }

    // The record is 64 bytes aligned to 16. Every field offset comes from the running offset, so a
    // layout with more fields would need a larger buffer.
    alignas(16) unsigned char record[64] = {};
    size_t recordSize = 0;
    std::vector<float> knots;
    std::vector<float> floats;
    std::vector<uint16_t> values16;
    std::vector<uint8_t> values8;
    rig::curve2 curve;
};
