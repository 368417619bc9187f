#pragma once
// The runtime's own string helpers: lengths, exact and case-insensitive
// comparison (lowering changes 'A' to 'Z' only), number parsing and the
// wildcard matching that track masks and bone lookups use.

#include <cstdint>

namespace rig {

// A host string comparison (0 means equal) that the *OrCallback helpers use
// in place of their own when installed. The game installs none.
typedef int32_t string_compare_callback(const char* a, const char* b);
void SetStringComparisonCallback(string_compare_callback* callback);
string_compare_callback* GetStringComparisonCallback();

int32_t StringLength(const char* text);  // 0 for null
bool StringsAreEqual(const char* a, const char* b);
// Null first: 0 when both are null, else -1; null second: 1; otherwise the
// difference of the first differing characters as signed bytes.
int32_t StringDifference(const char* a, const char* b);
bool StringsAreEqualLowercase(const char* a, const char* b);
int32_t StringDifferenceOrCallback(const char* a, const char* b);
bool StringsAreEqualOrCallback(const char* a, const char* b);
bool StringsAreEqualLowercaseOrCallback(const char* a, const char* b);
// Bytes copied including the terminator.
int32_t CopyString(const char* source, char* destination);

// An optional sign, digits, and with allowFraction one '.' and more digits;
// the first other character ends the number. Integers are rounded from the
// value and clamped to their range.
int32_t ConvertToInt32(const char* text);
uint32_t ConvertToUInt32(const char* text);
float ConvertToReal32(const char* text, bool allowFraction);
double ConvertToReal64(const char* text, bool allowFraction);
bool IsDecimal(char c);
uint8_t ConvertToUInt8(char c);  // a digit's value, else 0
char ConvertToLowercase(char c);

// Case-insensitive match of `name` against `pattern` ('?' one character, '*'
// any run). `out` receives the characters the wildcards took: at most
// capacity - 1 of them, always terminated; it may be null.
bool WildCardMatch(const char* name, const char* pattern, char* out, int32_t capacity);
// True for null or exactly "*".
bool IsPlainWildcard(const char* pattern);

// Clears the host comparison.
void ResetStrings();

}  // namespace rig
