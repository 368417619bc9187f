#include "ModelRuntime/Decompress.h"
#include "ModelRuntime/Log.h"

// Least version until the two LZ decoders and their entropy decoders exist:
// a compressed section is refused with an error, never misread.
namespace rig {

bool Rezad0Decompress(bool, int32_t, void*, int32_t, int32_t, int32_t, void*)
{
    RIG_ERROR(CompressorLogMessage, "Rezad0 sections cannot be decoded yet");
    return false;
}

bool Voduz1Decompress(bool, int32_t, void*, int32_t, int32_t, int32_t, void*)
{
    RIG_ERROR(CompressorLogMessage, "Voduz1 sections cannot be decoded yet");
    return false;
}

}  // namespace rig
