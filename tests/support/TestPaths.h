#pragma once
// Where the tests find the assembled sample disc and the fixtures. Every test
// source sees this header (it is included on the command line), and only
// TestPaths.cpp is built with the folders themselves, so that the other
// sources compile alike in a checkout of any folder and hit the compiler cache.

const char* TestSampleDisc();
const char* TestFixtures();

#define ZORVELLO_SAMPLE_DISC TestSampleDisc()
#define ZORVELLO_FIXTURES TestFixtures()
