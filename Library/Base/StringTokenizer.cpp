/*
 * Splits text into String tokens that Next and the Get readers hand out in order. StringUtil
 * helpers also read space-separated numbers straight from C strings and match wildcard patterns.
 * Create must run, directly or through the two-argument constructor, before tokens are read, and
 * each later call resets the read position.
 */
#include "Library/Base/StringTokenizer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

StringTokenizer::StringTokenizer() {}

StringTokenizer::StringTokenizer(const char* text, const char* delimiters) : line(text) { Create(text, delimiters); }

bool StringTokenizer::Create(const char* text, const char* delimiters) {
    tokens.clear();
    actToken = 0;
    // Null or empty text leaves no tokens and still counts as success; Create returns true in
    // every case.
    if (!text || !*text) {
        return true;
    }
    if (!delimiters || !*delimiters) {
        tokens.emplace_back(text);
        return true;
    }
    // Runs of delimiters are skipped as one, so "a,,b" with "," gives two tokens, and leading or
    // trailing delimiters give none.
    auto cut = [this, text](auto isDelimiter) {
        const char* p = text;
        while (*p) {
            while (*p && isDelimiter(*p)) {
                ++p;
            }
            const char* begin = p;
            while (*p && !isDelimiter(*p)) {
                ++p;
            }
            if (p > begin) {
                String token;
                token.Assign(begin, p);
                tokens.push_back(std::move(token));
            }
        }
    };
    // The two common delimiter sets get loops without a delimiter search per byte.
    if (std::strcmp(delimiters, " \t") == 0) {
        cut([](char c) { return c == ' ' || c == '\t'; });
    } else if (delimiters[1] == '\0') {
        const char single = delimiters[0];
        cut([single](char c) { return c == single; });
    } else {
        cut([delimiters](char c) { return std::strchr(delimiters, c) != nullptr; });
    }
    return true;
}

const String* StringTokenizer::Next() {
    // Reading past the end still advances actToken, so every extra call returns null.
    if (actToken < 0 || actToken >= TokenCount()) {
        ++actToken;
        return nullptr;
    }
    return &tokens[static_cast<size_t>(actToken++)];
}

String StringTokenizer::GetString() {
    const String* token = Next();
    return token ? *token : String();
}

String StringTokenizer::GetToken() { return GetString(); }

int StringTokenizer::GetInt() {
    const String* token = Next();
    return token ? token->ParseInt() : 0;
}

float StringTokenizer::GetFloat() {
    const String* token = Next();
    return token ? token->ParseFloat() : 0.0f;
}

bool StringTokenizer::GetBool() {
    const String* token = Next();
    // A token counts as true only when it reads as a non-zero integer, so "2" is true and "true"
    // is false.
    return token ? token->ParseInt() != 0 : false;
}

// ---- Number lists ----------------------------------------------------------

namespace {

// Digits beyond this mantissa no longer change a float; they only move the exponent.
constexpr int64_t MANTISSA_LIMIT = 100000000000000000LL;  // 1e17
// Exponents beyond this already give infinity or zero.
constexpr int64_t EXPONENT_LIMIT = 100000;
// Bounds the power loop in Finish; ten to the 400th already overflows a double to infinity, and
// dividing by it gives zero.
constexpr int64_t POWER_LIMIT = 400;

// Gathers one number's digits as integers, and Finish then multiplies mantissa by ten to the power
// (signed exponent minus digitsAfterPoint plus droppedDigits).
struct FloatReader {
    int64_t mantissa = 0;
    int64_t exponent = 0;
    int64_t digitsAfterPoint = 0;
    int64_t droppedDigits = 0;  // integer digits dropped past the mantissa limit
    bool started = false;
    bool negative = false;
    bool afterPoint = false;
    bool inExponent = false;
    bool exponentNegative = false;

    float Finish() const {
        if (mantissa == 0) {
            return negative ? -0.0f : 0.0f;
        }
        // For "1.25e2", mantissa is 125, digitsAfterPoint is 2 and exponent is 2, so e is 0 and
        // the value is 125.
        int64_t e = (exponentNegative ? -exponent : exponent) - digitsAfterPoint + droppedDigits;
        if (e > POWER_LIMIT) {
            e = POWER_LIMIT;
        } else if (e < -POWER_LIMIT) {
            e = -POWER_LIMIT;
        }
        double power = 1.0;
        for (int64_t i = 0; i < (e < 0 ? -e : e); ++i) {
            power *= 10.0;
        }
        const double signedMantissa = static_cast<double>(negative ? -mantissa : mantissa);
        const double value = e >= 0 ? signedMantissa * power : signedMantissa / power;
        if (value > std::numeric_limits<float>::max()) {
            return std::numeric_limits<float>::infinity();
        }
        if (value < -std::numeric_limits<float>::max()) {
            return -std::numeric_limits<float>::infinity();
        }
        return static_cast<float>(value);
    }
};

}  // namespace

int StringUtil::ParseFloats(const char* text, int count, float* values) {
    if (!text || !values || count <= 0) {
        return 0;
    }
    int stored = 0;
    FloatReader reader;
    for (const char* p = text; *p && stored < count; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            reader.started = true;
            const int digit = c - '0';
            if (reader.inExponent) {
                if (reader.exponent < EXPONENT_LIMIT) {
                    reader.exponent = reader.exponent * 10 + digit;
                }
            } else if (reader.mantissa < MANTISSA_LIMIT) {
                reader.mantissa = reader.mantissa * 10 + digit;
                if (reader.afterPoint) {
                    ++reader.digitsAfterPoint;
                }
            } else if (!reader.afterPoint) {
                ++reader.droppedDigits;
            }
        } else if (c == '.' || c == ',') {
            reader.started = true;
            reader.afterPoint = true;
        } else if (c == '-') {
            if (reader.inExponent) {
                reader.exponentNegative = true;
            } else {
                reader.negative = true;
                reader.started = true;
            }
        } else if (c == '+') {
            if (!reader.inExponent) {
                reader.started = true;
            }
        } else if (c == 'e' || c == 'E') {
            reader.inExponent = true;
        } else if (c == ' ') {
            if (reader.started) {
                values[stored++] = reader.Finish();
                reader = FloatReader();
            }
        }
    }
    if (reader.started && stored < count) {
        values[stored++] = reader.Finish();
    }
    return stored;
}

int StringUtil::ParseInts(const char* text, int count, int* values) {
    if (!text || !values || count <= 0) {
        return 0;
    }
    int stored = 0;
    // Built with 32-bit wrap-around, as the console does; never undefined.
    uint32_t value = 0;
    bool started = false;
    bool negative = false;
    auto finish = [&]() {
        // Negating in unsigned arithmetic keeps the result defined: "-5" becomes 4294967291, which
        // converts back to -5.
        const uint32_t bits = negative ? 0u - value : value;
        values[stored++] = static_cast<int>(bits);
        value = 0;
        started = false;
        negative = false;
    };
    for (const char* p = text; *p && stored < count; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            started = true;
            // For example, "4294967297" wraps to 1.
            value = value * 10u + static_cast<uint32_t>(c - '0');
        } else if (c == '-') {
            negative = true;
            started = true;
        } else if (c == '+') {
            started = true;
        } else if (c == ' ' && started) {
            finish();
        }
    }
    if (started && stored < count) {
        finish();
    }
    return stored;
}

// Matches the whole text: '*' takes any run (possibly empty), '?' takes any one byte, and every
// other byte must match exactly, case included.
bool StringUtil::Match(const char* pattern, const char* text) {
    if (!pattern || !text) {
        return false;
    }
    // Iterative matcher: remembers the last star to backtrack to.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*text) {
        if (*pattern == '*') {
            star = pattern++;
            resume = text;
        } else if (*pattern == '?' || *pattern == *text) {
            ++pattern;
            ++text;
        } else if (star) {
            // After a mismatch the last star absorbs one more byte and matching restarts; "a*c" on
            // "abcc" retries at each 'c' and succeeds when the final 'c' lines up with the end.
            pattern = star + 1;
            text = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match empty text, so "ab*" matches "ab".
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}
