/*
 * Converts UTF-16 text to Latin-1, UTF-8 or ASCII-only Shift-JIS through one walk. ReadCharacter
 * takes a single unit or a surrogate pair, an Encoder turns its code point into bytes, and Convert
 * copies those bytes while counting units read and bytes written. The three public functions
 * differ only in the encoder and in whether a lone surrogate stops the walk or becomes U+FFFD. The
 * Latin-1 and Shift-JIS encoders then write that U+FFFD as "?".
 */
#include "Console/ENC.h"

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Reads one character at src[read]: its code point and the units it takes;
// false for a lone surrogate.
bool ReadCharacter(const char16_t* src, s32 read, s32 limit, u32& codePoint, s32& units) {
    const char16_t first = src[read];
    units = 1;
    codePoint = first;
    // A low surrogate cannot start a character; units stays 1 so a lenient caller skips only this
    // unit.
    if (IsLowSurrogate(first)) {
        return false;
    }
    if (!IsHighSurrogate(first)) {
        return true;
    }
    // With a -1 limit the partner must not be the terminator; with a limit it must lie inside it.
    // So limit 1 with a high surrogate at 0 counts as lone.
    const bool secondInRange = limit < 0 ? src[read + 1] != 0 : read + 1 < limit;
    if (!secondInRange || !IsLowSurrogate(src[read + 1])) {
        return false;
    }
    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    codePoint = 0x10000u + ((static_cast<u32>(first) - 0xD800u) << 10) + (static_cast<u32>(src[read + 1]) - 0xDC00u);
    units = 2;
    return true;
}

// Encodes one code point; returns its byte count.
typedef s32 (*Encoder)(u32 codePoint, u8 out[4]);

s32 EncodeLatin1(u32 codePoint, u8 out[4]) {
    out[0] = codePoint <= 0xFF ? static_cast<u8>(codePoint) : static_cast<u8>('?');
    return 1;
}

s32 EncodeSjis(u32 codePoint, u8 out[4]) {
    out[0] = codePoint <= 0x7F ? static_cast<u8>(codePoint) : static_cast<u8>('?');
    return 1;
}

s32 EncodeUtf8(u32 codePoint, u8 out[4]) {
    if (codePoint < 0x80) {
        out[0] = static_cast<u8>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        // Example: U+00E9 gives 0xC3 0xA9.
        out[0] = static_cast<u8>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<u8>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<u8>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<u8>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<u8>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<u8>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<u8>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<u8>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<u8>(0x80 | (codePoint & 0x3F));
    return 4;
}

// The shared walk: a Latin-1 or Shift-JIS target takes a lone surrogate as
// one unknown character, UTF-8 refuses it.
ENCResult Convert(u8* dst, s32* dstLength, const char16_t* src, s32* srcLength, Encoder encode,
                  bool strictSurrogates) {
    if (!src || !srcLength || !dstLength || (dst && *dstLength < 0)) {
        return ENC_ERR_INVALID_PARAM;
    }
    const s32 limit = *srcLength;
    const s32 room = *dstLength;
    s32 read = 0;
    s32 written = 0;
    ENCResult result = ENC_OK;
    while (limit < 0 ? src[read] != 0 : read < limit) {
        u32 codePoint = 0;
        s32 units = 1;
        if (!ReadCharacter(src, read, limit, codePoint, units)) {
            // Stops before the surrogate: read is not advanced, so srcLength comes back pointing
            // at it.
            if (strictSurrogates) {
                result = ENC_ERR_NO_MAP_RULE;
                break;
            }
            codePoint = 0xFFFD;
        }
        u8 bytes[4];
        const s32 count = encode(codePoint, bytes);
        if (dst) {
            // Checked before any byte is copied, so a character never lands half-written; read
            // stays on it.
            if (written + count > room) {
                result = ENC_ERR_NO_BUF_LEFT;
                break;
            }
            for (s32 i = 0; i < count; ++i) {
                dst[written + i] = bytes[i];
            }
        }
        // Counted even with no destination, so a null dst returns the bytes a full conversion
        // needs.
        written += count;
        read += units;
    }
    *srcLength = read;
    *dstLength = written;
    return result;
}

}  // namespace

ENCResult ENCConvertStringUnicodeToLatin1(u8* dst, s32* dstLength, const char16_t* src, s32* srcLength) {
    return Convert(dst, dstLength, src, srcLength, EncodeLatin1, false);
}

ENCResult ENCConvertStringUtf16ToUtf8(u8* dst, s32* dstLength, const char16_t* src, s32* srcLength) {
    return Convert(dst, dstLength, src, srcLength, EncodeUtf8, true);
}

ENCResult ENCConvertStringUnicodeToSjis(u8* dst, s32* dstLength, const char16_t* src, s32* srcLength) {
    return Convert(dst, dstLength, src, srcLength, EncodeSjis, false);
}
