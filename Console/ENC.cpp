#include "Console/ENC.h"

ENCResult ENCConvertStringUnicodeToLatin1(u8* dst, s32* dstLength, const char16_t* src, s32* srcLength) {
    if (!src || !srcLength || !dstLength || (dst && *dstLength < 0)) {
        return ENC_ERR_INVALID_PARAM;
    }
    const s32 limit = *srcLength;
    const s32 room = *dstLength;
    s32 read = 0;
    s32 written = 0;
    ENCResult result = ENC_OK;
    while (limit < 0 ? src[read] != 0 : read < limit) {
        if (dst && written >= room) {
            result = ENC_ERR_NO_BUF_LEFT;
            break;
        }
        const char16_t character = src[read];
        if (dst) {
            dst[written] = character <= 0xFF ? static_cast<u8>(character) : static_cast<u8>('?');
        }
        ++written;
        ++read;
    }
    *srcLength = read;
    *dstLength = written;
    return result;
}
