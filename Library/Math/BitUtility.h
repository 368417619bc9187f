#pragma once
// Tests and changes bit flags held in an int.

class BitUtility {
public:
    // True when every bit of flags is set in value.
    static bool IsEnabled(int value, int flags) { return (value & flags) == flags; }
    static int Enable(int value, int flags) { return value | flags; }
    static int Disable(int value, int flags) { return value & ~flags; }
};
