/*
 * Holds the argument and header checks that the LZ section decoders share, and the text for each
 * decode failure. Each refusal logs a Compressor error naming the decoder and returns false, so a
 * caller can stop at the first false.
 */
#include "ModelRuntime/LzSection.h"

#include "ModelRuntime/Log.h"

namespace rig {

bool CheckSectionStops(int32_t stop0, int32_t stop1, int32_t stop2) {
    // Only stop0 is tested against zero; the ordering then keeps the other two stops non-negative.
    // Stops 0, 10, 8 are refused.
    if (stop0 < 0 || stop0 > stop1 || stop1 > stop2) {
        RIG_ERROR(CompressorLogMessage, "Section stops %d, %d, %d are not in order", stop0, stop1, stop2);
        return false;
    }
    return true;
}

bool CheckLzSection(const char* decoder, int32_t compressedSize, const void* compressedBytes, int32_t stop0,
                    int32_t stop1, int32_t stop2, const void* destination) {
    if (!CheckSectionStops(stop0, stop1, stop2)) {
        return false;
    }
    // A null destination is accepted only when stop2 is 0, since nothing is written then.
    if (!compressedBytes || (!destination && stop2 > 0)) {
        RIG_ERROR(CompressorLogMessage, "%s has no compressed bytes or no destination", decoder);
        return false;
    }
    // The three stream headers take 36 bytes (3 runs x 3 words x 4 bytes), so a shorter section
    // cannot hold them.
    if (compressedSize < LZ_SECTION_HEADER_BYTES) {
        RIG_ERROR(CompressorLogMessage, "%s section of %d bytes is shorter than its %d header bytes", decoder,
                  compressedSize, LZ_SECTION_HEADER_BYTES);
        return false;
    }
    return true;
}

bool CheckLzStreamHeader(const char* decoder, int32_t run, const lz_stream_header& header, int32_t maxWindow,
                         int32_t highAlphabet, int32_t highCount) {
    // Folds all four length groups into one flag, so that a single message can list every field.
    bool lengthsFit = true;
    for (int32_t alphabet : header.LengthAlphabets) {
        lengthsFit = lengthsFit && alphabet <= LZ_MAX_LENGTH_ALPHABET;
    }
    // The caller derives highAlphabet and highCount from the header. A high alphabet larger than
    // the count of possible high values is refused.
    if (header.LiteralRange > LZ_MAX_LITERAL_RANGE || header.LiteralAlphabet > LZ_MAX_LITERAL_ALPHABET || !lengthsFit ||
        header.Window > maxWindow || highAlphabet > highCount) {
        RIG_ERROR(CompressorLogMessage,
                  "%s stream header %d asks for more than the decoder holds (literal range %d, literals %d, "
                  "length codes %d/%d/%d/%d, window %d, high offsets %d of %d)",
                  decoder, run, header.LiteralRange, header.LiteralAlphabet, header.LengthAlphabets[0],
                  header.LengthAlphabets[1], header.LengthAlphabets[2], header.LengthAlphabets[3], header.Window,
                  highAlphabet, highCount);
        return false;
    }
    return true;
}

void LogLzFailure(const char* decoder, lz_failure failure, int32_t run, int32_t produced) {
    // Stays empty for a value outside the listed cases; None returns before logging anything.
    const char* what = "";
    switch (failure) {
        case lz_failure::None:
            return;
        case lz_failure::ModelFull:
            what = "brings a new symbol to a model that holds its whole alphabet";
            break;
        case lz_failure::EmptyRange:
            what = "reads a value from an empty range";
            break;
        case lz_failure::DistanceTooFar:
            what = "copies from before the section start";
            break;
        case lz_failure::LengthTooLong:
            what = "copies past the section end";
            break;
        case lz_failure::Overrun:
            what = "reads past its stored bytes";
            break;
    }
    RIG_ERROR(CompressorLogMessage, "%s stream of run %d %s (at byte %d)", decoder, run, what, produced);
}

}  // namespace rig
