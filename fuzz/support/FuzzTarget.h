#pragma once
// A fuzz target of one reader of outside data:
//
//     FUZZ_TARGET(Package) { ...feed data/size to the reader...; }
//
// Built by the fuzz preset, the target is a libFuzzer program of its own. Built
// by the test preset, every target joins the replay program, which runs the
// target over files (its seed corpus in ctest) without libFuzzer.

#include <cstddef>
#include <cstdint>

using FuzzFunction = void (*)(const uint8_t* data, size_t size);

// Enters a target into the replay program's table.
struct FuzzRegistration {
    FuzzRegistration(const char* name, FuzzFunction function);
};

#ifdef ZORVELLO_LIBFUZZER
#define ZORVELLO_FUZZ_ENTRY(name)                                                    \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {      \
        name##Input(data, size);                                                   \
        return 0;                                                                  \
    }
#else
#define ZORVELLO_FUZZ_ENTRY(name) static const FuzzRegistration name##Registration(#name, &name##Input);
#endif

#define FUZZ_TARGET(name)                                   \
    static void name##Input(const uint8_t* data, size_t size); \
    ZORVELLO_FUZZ_ENTRY(name)                                   \
    static void name##Input(const uint8_t* data, size_t size)
