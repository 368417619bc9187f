/*
 * Sends the name a factory could not create to the debug Message log.
 */
#include "Library/Base/Factory.h"

#include "Library/Debug/Debug.h"

void ReportUnknownClass(const char* name) { Message("Factory: could not create: [%s]", name); }
