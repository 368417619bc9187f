#pragma once
// Text encoding of the console stand-in: the console's 16-bit text (UTF-16)
// into the 8-bit encodings that fonts and files use.
//
// Every conversion takes the same lengths: `srcLength` in: the number of
// 16-bit units to convert, or -1 for all up to the terminating 0; out: how
// many were converted. `dstLength` in: the room in `dst` in bytes (ignored
// when `dst` is null, which only counts); out: the bytes written. No
// terminator is written, and a character is written whole or not at all.

#include "Console/Types.h"

typedef s32 ENCResult;
constexpr ENCResult ENC_OK = 0;
constexpr ENCResult ENC_ERR_NO_BUF_LEFT = -1;   // the destination filled before the source ended
constexpr ENCResult ENC_ERR_INVALID_PARAM = -2;
constexpr ENCResult ENC_ERR_NO_MAP_RULE = -3;   // a lone surrogate: the text is not UTF-16

// A character above 0xFF has no Latin-1 byte and becomes "?".
ENCResult ENCConvertStringUnicodeToLatin1(u8* dst, s32* dstLength, const char16_t* src, s32* srcLength);

// One to four bytes a character; a surrogate pair makes one four-byte
// character. A surrogate without its partner stops the conversion with
// ENC_ERR_NO_MAP_RULE (what came before it is converted).
ENCResult ENCConvertStringUtf16ToUtf8(u8* dst, s32* dstLength, const char16_t* src, s32* srcLength);

// The stand-in carries no kanji table: ASCII passes unchanged and every other
// character becomes "?" (the console's own messages are never Japanese here).
ENCResult ENCConvertStringUnicodeToSjis(u8* dst, s32* dstLength, const char16_t* src, s32* srcLength);
