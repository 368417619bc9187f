#pragma once
// Pixel formats of images and textures, palette formats, and how a lock of a
// device resource waits for the graphics processor.

enum ImageFormat {
    FORMAT_I4 = 0,        // 4-bit palette index
    FORMAT_I8 = 1,        // 8-bit palette index
    FORMAT_R5G6B5 = 2,
    FORMAT_RGB5 = 3,
    FORMAT_RGB5A3 = 4,
    FORMAT_A8R8G8B8 = 5,  // bytes alpha, red, green, blue
    FORMAT_L8 = 6,        // declared only: nothing creates, reads or converts it
    FORMAT_DXT1 = 7,
    FORMAT_DXT3 = 8,
    FORMAT_DXT5 = 9,
    FORMAT_COUNT = 10,
    FORMAT_NONE = 11,
};

enum PaletteFormat {
    PALETTEFORMAT_A8R8G8B8 = 0,  // 4 bytes an entry, in the order red, green, blue, alpha
    PALETTEFORMAT_R5G6B5 = 1,    // 16-bit entries
    PALETTEFORMAT_COUNT = 2,
    PALETTEFORMAT_NONE = 3,
};

enum LockFlag {
    LOCKFLAG_SAFE = 0,         // waits until the graphics processor is done with it
    LOCKFLAG_DISCARD = 1,      // waits as well
    LOCKFLAG_READONLY = 2,     // no wait, nothing written back
    LOCKFLAG_NOOVERWRITE = 3,  // no wait: the caller writes only what is not in use
};
