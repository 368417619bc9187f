/*
 * Prints a named Vector4 through OSReport, the console's debug output.
 */
#include "Library/Math/Vector4.h"

#include "Console/OS.h"

void Vector4::Print(const char* name) const { OSReport("%s: %f %f %f %f\n", name, x, y, z, w); }
