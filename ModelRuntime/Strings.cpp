/*
 * Implements the string helpers around one file-level host comparison: the *OrCallback functions
 * use it whenever it is set and otherwise fall back to the built-in exact or case-insensitive
 * loops. The integer converters round and clamp what ConvertToReal64 parses. WildCardMatch sets up
 * a capture buffer and hands off to the recursive Match, which records each character the
 * wildcards consume.
 */
#include "ModelRuntime/Strings.h"

#include <cmath>
#include <cstdint>

namespace rig {

namespace {

// Null until SetStringComparisonCallback installs one; ResetStrings sets it back to null.
string_compare_callback* HostComparison = nullptr;

// The captured characters of a wildcard match, cut to the caller's capacity.
struct capture {
    char* Out;
    int32_t Capacity;
    // Counts every character added, even past the capacity, so it can exceed what Out holds: with
    // capacity 4 and six characters added, Out holds three and a terminator while Length is 6.
    int32_t Length;

    void Add(char c) {
        if (Out && Length < Capacity - 1) {
            Out[Length] = c;
        }
        ++Length;
    }
    void Terminate() {
        if (Out && Capacity > 0) {
            Out[Length < Capacity - 1 ? Length : Capacity - 1] = '\0';
        }
    }
};

// A literal after '*' runs up to the next wildcard, a ';' or the end of the pattern.
bool EndsLiteral(char c) { return c == '\0' || c == ';' || c == '?' || c == '*'; }

// Walks pattern and name together, case-insensitively; at the end of the name a '?' takes nothing
// and the pattern moves on.
bool Match(const char* name, const char* pattern, capture& out) {
    for (;;) {
        const char p = *pattern;
        if (p == '\0') {
            out.Terminate();
            return *name == '\0';
        }
        if (p == '?') {
            if (*name) {
                out.Add(*name++);
            }
            ++pattern;
            continue;
        }
        if (p == '*') {
            const char* literal = pattern + 1;
            // A '*' followed directly by the end, ';' or another wildcard takes the rest of the
            // name and succeeds without reading further pattern.
            if (EndsLiteral(*literal)) {
                while (*name) {
                    out.Add(*name++);
                }
                out.Terminate();
                return true;
            }
            int32_t literalLength = 0;
            while (!EndsLiteral(literal[literalLength])) {
                ++literalLength;
            }
            // Tries each name position where the literal matches, on a copy of the capture so a
            // failed try adds nothing; skipped characters go to the capture. For "LeftArm" against
            // "*arm", L, e, f and t are captured and the try at "Arm" succeeds with "Left".
            for (; *name; ++name) {
                bool same = true;
                for (int32_t i = 0; i < literalLength && same; ++i) {
                    same = name[i] != '\0' && ConvertToLowercase(name[i]) == ConvertToLowercase(literal[i]);
                }
                if (same) {
                    capture attempt = out;
                    if (Match(name, literal, attempt)) {
                        out = attempt;
                        return true;
                    }
                }
                out.Add(*name);
            }
            // The name ran out: the literal cannot match.
            pattern = literal;
            continue;
        }
        if (ConvertToLowercase(*name) != ConvertToLowercase(p) || *name == '\0') {
            return false;
        }
        ++name;
        ++pattern;
    }
}

}  // namespace

void SetStringComparisonCallback(string_compare_callback* callback) { HostComparison = callback; }
string_compare_callback* GetStringComparisonCallback() { return HostComparison; }
void ResetStrings() { HostComparison = nullptr; }

int32_t StringLength(const char* text) {
    int32_t length = 0;
    if (text) {
        while (text[length]) {
            ++length;
        }
    }
    return length;
}

bool StringsAreEqual(const char* a, const char* b) {
    if (!a || !b) {
        return a == b;
    }
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

int32_t StringDifference(const char* a, const char* b) {
    if (!a) {
        return b ? -1 : 0;
    }
    if (!b) {
        return 1;
    }
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<int32_t>(static_cast<signed char>(*a)) - static_cast<int32_t>(static_cast<signed char>(*b));
}

bool StringsAreEqualLowercase(const char* a, const char* b) {
    if (!a || !b) {
        return a == b;
    }
    while (*a && ConvertToLowercase(*a) == ConvertToLowercase(*b)) {
        ++a;
        ++b;
    }
    return ConvertToLowercase(*a) == ConvertToLowercase(*b);
}

int32_t StringDifferenceOrCallback(const char* a, const char* b) {
    return HostComparison ? HostComparison(a, b) : StringDifference(a, b);
}

bool StringsAreEqualOrCallback(const char* a, const char* b) {
    return HostComparison ? HostComparison(a, b) == 0 : StringsAreEqual(a, b);
}

// An installed callback replaces the case-insensitive comparison as well, so case folding then
// depends on the host.
bool StringsAreEqualLowercaseOrCallback(const char* a, const char* b) {
    return HostComparison ? HostComparison(a, b) == 0 : StringsAreEqualLowercase(a, b);
}

// Copies through the terminator, so "ab" writes and returns 3; the destination must have room for
// that many bytes.
int32_t CopyString(const char* source, char* destination) {
    if (!source || !destination) {
        return 0;
    }
    int32_t count = 0;
    do {
        destination[count] = source[count];
    } while (source[count++]);
    return count;
}

// No exponent is read; each fraction digit is scaled by a running place, so "-1.25" builds 1, then
// 1.2, then 1.25, and is negated.
double ConvertToReal64(const char* text, bool allowFraction) {
    if (!text) {
        return 0.0;
    }
    double sign = 1.0;
    if (*text == '+' || *text == '-') {
        sign = *text == '-' ? -1.0 : 1.0;
        ++text;
    }
    double value = 0.0;
    while (IsDecimal(*text)) {
        value = value * 10.0 + ConvertToUInt8(*text++);
    }
    if (allowFraction && *text == '.') {
        ++text;
        double place = 0.1;
        while (IsDecimal(*text)) {
            value += ConvertToUInt8(*text++) * place;
            place *= 0.1;
        }
    }
    return sign * value;
}

float ConvertToReal32(const char* text, bool allowFraction) {
    return static_cast<float>(ConvertToReal64(text, allowFraction));
}

// The value has no fraction; rounding half away from zero keeps negative
// integers whole ("-2" is -2), and out-of-range texts clamp.
int32_t ConvertToInt32(const char* text) {
    const float value = ConvertToReal32(text, false);
    const float rounded = value < 0.0f ? value - 0.5f : value + 0.5f;
    // Written as a negated comparison so anything not above the minimum, such as a negative
    // infinity from an overlong digit run, clamps.
    if (!(rounded > -2147483648.0f)) {
        return INT32_MIN;
    }
    // A float keeps 24 bits of precision, so "2147483647" parses to 2147483648 and clamps here.
    if (rounded >= 2147483648.0f) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(rounded);
}

uint32_t ConvertToUInt32(const char* text) {
    const double rounded = ConvertToReal64(text, false) + 0.5;
    // Only 0.5 is added, so "-3" gives -2.5 and clamps to 0.
    if (!(rounded >= 0.0)) {
        return 0;
    }
    if (rounded >= 4294967296.0) {
        return UINT32_MAX;
    }
    return static_cast<uint32_t>(rounded);
}

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }

uint8_t ConvertToUInt8(char c) { return IsDecimal(c) ? static_cast<uint8_t>(c - '0') : 0; }

char ConvertToLowercase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool WildCardMatch(const char* name, const char* pattern, char* out, int32_t capacity) {
    capture captured{out, capacity, 0};
    if (!name) {
        name = "";
    }
    // A null pattern matches any name and captures all of it, in line with IsPlainWildcard
    // treating null as "*".
    if (!pattern) {
        while (*name) {
            captured.Add(*name++);
        }
        captured.Terminate();
        return true;
    }
    return Match(name, pattern, captured);
}

bool IsPlainWildcard(const char* pattern) { return !pattern || (pattern[0] == '*' && pattern[1] == '\0'); }

}  // namespace rig
