#pragma once
// Text encoding of the console stand-in: the console's 16-bit text into the
// 8-bit encodings that fonts and files use.

#include "Console/Types.h"

typedef s32 ENCResult;
constexpr ENCResult ENC_OK = 0;
constexpr ENCResult ENC_ERR_NO_BUF_LEFT = -1;   // the destination filled before the source ended
constexpr ENCResult ENC_ERR_INVALID_PARAM = -2;

// Converts 16-bit characters to Latin-1 bytes. `srcLength` in: the number of
// characters to convert, or -1 for all up to the terminating 0; out: how many
// were converted. `dstLength` in: the room in `dst` (ignored when `dst` is
// null, which only counts); out: the bytes written. No terminator is written.
// A character above 0xFF has no Latin-1 byte and becomes "?".
ENCResult ENCConvertStringUnicodeToLatin1(u8* dst, s32* dstLength, const char16_t* src, s32* srcLength);
