#pragma once
// Call-stack walking: not available on this platform, so every query answers
// with nothing and arrays are left as they were.

#include <cstdint>

class StackWalker {
public:
    static bool Start() { return true; }
    static bool WalkNext() { return false; }
    static uintptr_t GetSPAddress() { return 0; }
    static uintptr_t GetCallAddress() { return 0; }
    static void Print(const char* /*title*/, int /*skip*/) {}
    static void Print(char* /*buffer*/, const char* /*title*/, int /*skip*/) {}
    static void GetCallStack(int /*skip*/, uintptr_t* /*addresses*/, int /*count*/) {}
};
