// A texture-palette file as the save banner reads it from the disc: bound in
// place, then every image's texels touched.

#include "Console/TPL.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(TexturePalette) {
    TPLPalette palette;
    if (!TPLBind(&palette, data, static_cast<u32>(size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size))) {
        return;
    }
    unsigned int sum = 0;
    TPLImage image;
    for (u32 i = 0; TPLGet(&palette, i, &image); ++i) {
        sum += image.data[0] + image.data[image.size - 1];
    }
    (void)sum;
}
