#pragma once
// The one entry point for reading images: a .tga path names the picture, and
// the converted .wii file under the project path is read instead when it
// exists (the data-path rule).

#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"

class Image;

class ImageReader : public Singleton<ImageReader> {
public:
    // ReadImageDirect of GetDataPath(path): a new image the caller owns, or null.
    Image* ReadImage(const char* path);
    // Reads exactly this file, by its extension (".tga", ".wii" and ".pc",
    // compared without regard to case on their first 4 or 3 characters, so a
    // mip file a.wii1 counts as ".wii"). Every image buffer comes from the
    // second memory area.
    Image* ReadImageDirect(const char* path);
    // The decoded path with <CP>/ turned into <PP>/ and ".tga" into ".wii"
    // when that file exists; otherwise the decoded path with <PP>/ turned
    // into <CP>/.
    String GetDataPath(const char* path) const;
};
