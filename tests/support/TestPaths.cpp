/*
 * Returns the sample-disc and fixtures folders, which only this source is built with.
 */
#include "TestPaths.h"

const char* TestSampleDisc() { return ZORVELLO_SAMPLE_DISC_FOLDER; }

const char* TestFixtures() { return ZORVELLO_FIXTURES_FOLDER; }
