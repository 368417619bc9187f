#pragma once
// The inverse wavelet transform of Zere texture planes: four levels of a
// two-dimensional synthesis, the 9/7 biorthogonal filter pair by direct
// convolution with fixed-point taps (units of 1/65536) on long rows and
// columns, an integer Haar step on short ones. Taps, rounding, the symmetric
// extension at both ends and the thresholds are part of the format: stored
// textures decode to the same samples on every decoder.
//
// Level k works in place on the sub-image of the first w_k = W / 2^k columns
// of every 2^k-th plane row (h_k = H / 2^k rows): each row holds its low-pass
// half then its high-pass half, the even rows are the low-pass rows and the
// odd rows the high-pass rows. Pitches are in bytes.

#include <cstdint>

namespace rig {

// Rows of at least this many samples use 9/7, shorter ones Haar.
constexpr int32_t ZERE_97_MIN_ROW = 12;
// Columns of at least this many samples use 9/7, shorter ones Haar.
constexpr int32_t ZERE_97_MIN_COLUMN = 10;

// One level in place. The scratch holds width x height samples. Row flags
// (level 0 only; one byte per row, or null): a row flagged 0 has an all-zero
// high half, whose terms are then left out.
void iDWT2D(int16_t* plane, int32_t pitch, int32_t width, int32_t height, const uint8_t* rowFlags, int16_t* scratch);

// The horizontal synthesis of rows [firstRow, firstRow + rowCount), each from
// its two halves in the source into the same row of the destination.
void iDWTrow(int16_t* destination, int32_t destinationPitch, const int16_t* source, int32_t sourcePitch, int32_t width,
             int32_t height, const uint8_t* rowFlags, int32_t firstRow, int32_t rowCount);
void iHarrrow(int16_t* destination, int32_t destinationPitch, const int16_t* source, int32_t sourcePitch, int32_t width,
              int32_t height, const uint8_t* rowFlags, int32_t firstRow, int32_t rowCount);

// The vertical synthesis of output rows [firstRow, firstRow + rowCount) from
// the source's even (low-pass) and odd (high-pass) rows, every column.
void iDWTcol(int16_t* destination, int32_t destinationPitch, const int16_t* source, int32_t sourcePitch, int32_t width,
             int32_t height, int32_t firstRow, int32_t rowCount);
void iHarrcol(int16_t* destination, int32_t destinationPitch, const int16_t* source, int32_t sourcePitch, int32_t width,
              int32_t height, int32_t firstRow, int32_t rowCount);

// The fixed-point rounding of a 9/7 sum (32-bit signed arithmetic, wrapping
// as the console's does): (x + 32767) / 65536 for x >= 0, (x - 32768) / 65536
// below, truncating toward zero.
inline int32_t ZereRound97(uint32_t sum) {
    // Branch-free: the offset is 32767 or -32768 by the sign, and the
    // division truncates as a shift of the value raised by 65535 when negative.
    const int32_t sign = static_cast<int32_t>(sum) >> 31;
    const int32_t t = static_cast<int32_t>(sum + static_cast<uint32_t>(32767 - (sign & 65535)));
    return (t + ((t >> 31) & 65535)) >> 16;
}

// The Haar rounding of 2L + H or 2L - H: (t + 1) / 2 for t >= 0, (t - 2) / 2
// below, truncating toward zero.
inline int32_t ZereRoundHaar(int32_t t) {
    const int32_t u = t + 1 - (3 & (t >> 31));
    return (u + ((u >> 31) & 1)) >> 1;
}

}  // namespace rig
