#pragma once
// The inverse of the Zere texture decoder: coefficient planes coded as the
// band decoders read them (version 1 on the range coder, version 0 on the
// bit-wise coder), framed into levels, and a pixel front end that turns an
// RGBA picture into those planes (the forward colour transform or shift
// mode, a forward four-level wavelet transform, quantisation).

#include <array>
#include <cstdint>
#include <vector>

#include "ModelRuntime/ZereTexture.h"

// The raw bit stream: values of up to 16 bits, least significant bit first,
// into 32-bit words stored least significant byte first.
class ZereRawBitWriter {
public:
    void Put(uint32_t value, uint32_t bits);
    int64_t BitCount() const { return static_cast<int64_t>(bytes.size()) * 8 + pendingBits; }
    // The bits so far, the last word filled up with zeros.
    std::vector<uint8_t> Finish() const;

private:
    uint64_t pending = 0;
    uint32_t pendingBits = 0;
    std::vector<uint8_t> bytes;
};

// A plane of W x H samples in the band layout (multiples of 16). The samples
// of each high band are multiples of its quantiser step (steps[band], band 1
// to 12 in the decoder's order; steps[0] unused).
struct ZereCoefficientPlane {
    int32_t W = 0, H = 0;
    std::vector<int16_t> samples;
    std::array<uint16_t, rig::ZERE_BANDS> steps{};
};

// One coded plane: 8 + A + R bytes, and the model memory its largest band needs.
struct ZereCodedPlane {
    std::vector<uint8_t> bytes;
    int32_t largestModelBytes = 0;
};

// Codes a plane for version 0 or 1. Row flags are coded from the plane's
// right halves. Empty bytes when a high band holds a sample that is not a
// multiple of its step (or a step of 0).
ZereCodedPlane EncodeZerePlane(int32_t version, const ZereCoefficientPlane& plane);

// A level: the scratch word (from the decoders' own model sizes), then the
// planes. Empty when a plane cannot be coded.
std::vector<uint8_t> EncodeZereLevel(int32_t version, const std::vector<ZereCoefficientPlane>& planes);

// The pixel front end.

// How far a channel of a decoded picture may stray from the picture coded
// with quantiser steps of 1: the fixed-point 9/7 synthesis is not exactly
// the inverse of the analysis, and Haar rounds negative sums down.
constexpr int32_t ZERE_ROUND_TRIP_TOLERANCE = 4;
struct ZereTextureOptions {
    int32_t flags = rig::ZereVersion1;  // zere_flags
    // The quantiser step of the high bands of levels 0 (finest) to 3.
    std::array<uint16_t, rig::ZERE_LEVELS> steps{1, 1, 1, 1};
};

// The planes of a picture of width x height R, G, B, A bytes (rows of
// width x 4): padded to multiples of 16 by repeating the last column and
// row, turned into 3 or 4 planes, transformed and quantised.
std::vector<ZereCoefficientPlane> ZereForwardPlanes(const uint8_t* rgba, int32_t width, int32_t height,
                                                    const ZereTextureOptions& options);

// One stored level: raw RGB888 or RGBA8888 rows below 257 pixels, else coded.
std::vector<uint8_t> EncodeZereTexture(const uint8_t* rgba, int32_t width, int32_t height,
                                       const ZereTextureOptions& options);
