/*
 * Implements String over a pool-allocated std::basic_string. Formatting goes through FormatText,
 * searches turn npos into NOT_FOUND, and range operations clamp their arguments through
 * ClampRange. Case-insensitive work lowers ASCII letters only, and null C-string arguments are
 * mostly read as empty text.
 */
#include "Library/Base/String.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Compares at most count bytes as unsigned after lowering and returns -1, 0 or 1, stopping early
// at a shared terminator.
int CompareNoCaseN(const char* a, const char* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const unsigned char ca = static_cast<unsigned char>(LowerAscii(a[i]));
        const unsigned char cb = static_cast<unsigned char>(LowerAscii(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        if (ca == 0) {
            return 0;
        }
    }
    return 0;
}

// Formats with the stack buffer, and again at full size when the text is longer.
String::StringType FormatText(const char* format, va_list args) {
    char buffer[String::FORMAT_BUFFER_SIZE];
    va_list copy;
    va_copy(copy, args);
    // vsnprintf returns the full length even when it truncates, so a 20000-byte result gives 20000
    // here and triggers the second pass.
    const int length = std::vsnprintf(buffer, sizeof(buffer), format ? format : "", copy);
    va_end(copy);
    if (length < 0) {
        return String::StringType();
    }
    if (length < String::FORMAT_BUFFER_SIZE) {
        return String::StringType(buffer, static_cast<size_t>(length));
    }
    // The string holds length characters plus its own terminator, so writing length + 1 bytes fits
    // exactly.
    String::StringType text(static_cast<size_t>(length), '\0');
    // The original list is still unread here, because the first pass consumed only the copy.
    std::vsnprintf(text.data(), static_cast<size_t>(length) + 1, format, args);
    return text;
}

}  // namespace

String::String() {}

String::String(const String& other) : string(other.string) {}

String::String(String&& other) noexcept : string(std::move(other.string)) {}

String::String(const char* text) : string(text ? text : "") {}

String::String(const StringType& text) : string(text) {}

String::String(int value) { Format("%d", value); }

// Two decimals, so 3.14159f gives "3.14".
String::String(float value) { Format("%1.2f", static_cast<double>(value)); }

void String::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    string = FormatText(format, args);
    va_end(args);
}

String String::Create(const char* format, ...) {
    va_list args;
    va_start(args, format);
    String result(FormatText(format, args));
    va_end(args);
    return result;
}

void String::Assign(const char* begin, const char* end) {
    if (!begin || !end || end < begin) {
        string.clear();
        return;
    }
    string.assign(begin, end);
}

String& String::operator=(const String& other) {
    if (this != &other && string != other.string) {
        string = other.string;
    }
    return *this;
}

String& String::operator=(String&& other) noexcept {
    if (this != &other) {
        string = std::move(other.string);
    }
    return *this;
}

String& String::operator=(const char* text) {
    if (!text) {
        string.clear();
    } else if (string.compare(text) != 0) {
        string = text;
    }
    return *this;
}

String& String::operator+=(const String& other) {
    string += other.string;
    return *this;
}

String& String::operator+=(const char* text) {
    if (text) {
        string += text;
    }
    return *this;
}

String& String::operator+=(char character) {
    string += character;
    return *this;
}

void String::Clear() {
    // Swapping with an empty string gives the pool storage back at once.
    StringType().swap(string);
}

// Negative counts resize to empty instead of turning into a huge size_t.
void String::Resize(int count, char fill) { string.resize(count > 0 ? static_cast<size_t>(count) : 0, fill); }

// Sign reduces strcmp's result to -1, 0 or 1.
int String::Compare(const char* text) const { return Sign(std::strcmp(string.c_str(), text ? text : "")); }

int String::CompareNoCase(const char* text) const {
    if (!text) {
        text = "";
    }
    // Counting the terminator makes a prefix compare as smaller; for example, "ab" against "abc"
    // compares '\0' with 'c' and gives -1.
    return CompareNoCaseN(string.c_str(), text, string.size() + 1);
}

bool String::StartsWith(const char* prefix) const {
    if (!prefix) {
        return true;
    }
    const size_t length = std::strlen(prefix);
    return string.size() >= length && string.compare(0, length, prefix) == 0;
}

int String::Find(const String& what, int start) const {
    // A start equal to Length is allowed, so searching for an empty String from the end returns
    // Length.
    if (start < 0 || start > Length()) {
        return NOT_FOUND;
    }
    const size_t found = string.find(what.string.c_str(), static_cast<size_t>(start), what.string.size());
    return found == StringType::npos ? NOT_FOUND : static_cast<int>(found);
}

int String::Find(char what, int start) const {
    if (start < 0 || start > Length()) {
        return NOT_FOUND;
    }
    const size_t found = string.find(what, static_cast<size_t>(start));
    return found == StringType::npos ? NOT_FOUND : static_cast<int>(found);
}

int String::FindReverse(const String& what, int start) const {
    if (start < 0) {
        return NOT_FOUND;
    }
    // rfind treats a start past the end as the end, so the END default searches the whole text.
    const size_t found = string.rfind(what.string.c_str(), static_cast<size_t>(start), what.string.size());
    return found == StringType::npos ? NOT_FOUND : static_cast<int>(found);
}

int String::FindReverse(char what, int start) const {
    if (start < 0) {
        return NOT_FOUND;
    }
    const size_t found = string.rfind(what, static_cast<size_t>(start));
    return found == StringType::npos ? NOT_FOUND : static_cast<int>(found);
}

int String::FindNoCase(const String& what, int start) const {
    const int whatLength = what.Length();
    if (whatLength == 0 || start < 0) {
        return NOT_FOUND;
    }
    const char first = LowerAscii(what.string[0]);
    // last is the final position where what still fits; when what is longer than the text, last is
    // negative and the loop never runs.
    const int last = Length() - whatLength;
    for (int i = start; i <= last; ++i) {
        // The first-character test screens positions cheaply before the full comparison.
        if (LowerAscii(string[static_cast<size_t>(i)]) == first &&
            CompareNoCaseN(string.c_str() + i, what.string.c_str(), static_cast<size_t>(whatLength)) == 0) {
            return i;
        }
    }
    return NOT_FOUND;
}

int String::FindNoCase(char what, int start) const {
    const char lower = LowerAscii(what);
    // Unlike the String overload, a negative start is moved to 0 instead of being refused.
    for (int i = start < 0 ? 0 : start; i < Length(); ++i) {
        if (LowerAscii(string[static_cast<size_t>(i)]) == lower) {
            return i;
        }
    }
    return NOT_FOUND;
}

int String::Count(char what) const {
    int count = 0;
    for (char c : string) {
        count += (c == what) ? 1 : 0;
    }
    return count;
}

// With all false, this returns the position just past the one replacement, or NOT_FOUND if there
// was no match. With all set, the loop runs until no match remains, so the result is NOT_FOUND.
int String::ReplaceWith(const String& what, const String& with, int start, bool all, bool ignoreCase) {
    if (what.IsEmpty()) {
        return NOT_FOUND;
    }
    int position = start;
    for (;;) {
        const int found = ignoreCase ? FindNoCase(what, position) : Find(what, position);
        if (found == NOT_FOUND) {
            return NOT_FOUND;
        }
        // Replacing "a" with "aa" in "aXa" gives "aaXaa": position moves to 2 and then 5, so each
        // inserted "aa" is skipped.
        string.replace(static_cast<size_t>(found), what.string.size(), with.string);
        // Searching resumes after the inserted text, so it is never replaced again.
        position = found + with.Length();
        if (!all) {
            return position;
        }
    }
}

int String::Replace(const String& what, const String& with, int start, bool all) {
    return ReplaceWith(what, with, start, all, false);
}

int String::ReplaceNoCase(const String& what, const String& with, int start, bool all) {
    return ReplaceWith(what, with, start, all, true);
}

// For a 5-byte text, start 3 with count 10 becomes start 3, count 2, and start -2 becomes 0.
void String::ClampRange(int& start, int& count) const {
    if (start < 0) {
        start = 0;
    }
    if (start > Length()) {
        start = Length();
    }
    if (count < 0) {
        count = 0;
    }
    if (count > Length() - start) {
        count = Length() - start;
    }
}

String String::SubString(int start, int count) const {
    ClampRange(start, count);
    return String(string.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

String String::Left(int count) const { return SubString(0, count); }

// Clamping count first keeps Length - count from going negative; for example, Right(9) on "abc"
// gives start 0 and count 3.
String String::Right(int count) const {
    if (count > Length()) {
        count = Length();
    }
    return SubString(Length() - count, count);
}

void String::EraseLeft(int count) { Erase(0, count); }

void String::EraseRight(int count) {
    if (count > Length()) {
        count = Length();
    }
    Erase(Length() - count, count);
}

void String::Erase(int start, int count) {
    ClampRange(start, count);
    string.erase(static_cast<size_t>(start), static_cast<size_t>(count));
}

void String::Trim() {
    // Only space, tab and newline are trimmed; carriage returns and other control bytes stay.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    size_t begin = 0;
    while (begin < string.size() && isSpace(string[begin])) {
        ++begin;
    }
    size_t end = string.size();
    while (end > begin && isSpace(string[end - 1])) {
        --end;
    }
    // When every byte is whitespace, begin reaches the end and the result is empty.
    string = string.substr(begin, end - begin);
}

void String::ToUpper() {
    for (char& c : string) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

void String::ToLower() {
    for (char& c : string) {
        c = LowerAscii(c);
    }
}

int String::ParseInt() const {
    errno = 0;
    // strtol stops at the first byte that is not a digit, so "12abc" gives 12. The long result is
    // then clamped to int, so "9999999999" gives INT_MAX where long is 64 bits.
    const long value = std::strtol(string.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

float String::ParseFloat() const { return std::strtof(string.c_str(), nullptr); }

// Only "true" in any case counts as true; "1" gives false.
bool String::ParseBool() const { return CompareNoCase("true") == 0; }

uint32_t String::CalcHash(const char* text) {
    // Starts at 5381 and, for each byte, multiplies by 33 and adds the byte, wrapping modulo 2^32;
    // "a" gives 5381 * 33 + 97 = 177670, and null text hashes like empty text.
    uint32_t hash = 5381;
    if (!text) {
        return hash;
    }
    for (const char* p = text; *p; ++p) {
        // Bytes above 127 count as negative, as the program's hashes always have.
        hash = hash * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
    }
    return hash;
}

String operator+(const String& left, const String& right) {
    String result(left);
    result += right;
    return result;
}

// This overload compares whole std strings, so embedded null bytes count; the const char*
// overloads stop at the first null through strcmp.
bool operator==(const String& left, const String& right) { return left.GetStdString() == right.GetStdString(); }
bool operator==(const String& left, const char* right) { return left.Compare(right) == 0; }
bool operator==(const char* left, const String& right) { return right.Compare(left) == 0; }
bool operator!=(const String& left, const String& right) { return !(left == right); }
bool operator!=(const String& left, const char* right) { return !(left == right); }
// char_traits<char> orders bytes as unsigned, so accented letters sort after all ASCII.
bool operator<(const String& left, const String& right) { return left.GetStdString() < right.GetStdString(); }
