// TGA images, through the image reader as the texture manager calls it.

#include "Library/Graphics/Image.h"
#include "Library/Graphics/ImageReader.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(Tga) {
    FuzzHost host;
    host.WriteDisc("fuzz.tga", data, size);
    delete ImageReader::Instance()->ReadImageDirect("fuzz.tga");
}
