#pragma once
// The program's text type. Its storage comes from the string pool so that the
// many short-lived strings never fragment the main heaps. Characters are bytes
// (accented letters are bytes above 127), positions are byte indices and
// "not found" is -1.

#include <cstdint>
#include <string>

#include "Library/Base/PoolAllocator.h"

class String {
public:
    typedef std::basic_string<char, std::char_traits<char>, StringPoolAllocator<char>> StringType;

    // Formatted text up to this size is built on the stack; longer text is
    // formatted again at its full size.
    static constexpr int FORMAT_BUFFER_SIZE = 16384;
    static constexpr int NOT_FOUND = -1;
    static constexpr int END = 0x7FFFFFFF;

    String();
    String(const String& other);
    String(String&& other) noexcept;
    String(const char* text);  // null is the empty string
    String(const StringType& text);
    explicit String(int value);    // "%d"
    explicit String(float value);  // "%1.2f"
    ~String() = default;

    operator const char*() const { return string.c_str(); }
    const char* CStr() const { return string.c_str(); }
    int Length() const { return static_cast<int>(string.size()); }
    bool IsEmpty() const { return string.empty(); }
    char operator[](int index) const { return string[static_cast<size_t>(index)]; }
    const StringType& GetStdString() const { return string; }

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    static String Create(const char* format, ...) __attribute__((format(printf, 1, 2)));
    void Assign(const char* begin, const char* end);

    // Assigning an equal text leaves the target untouched.
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(const char* text);
    String& operator+=(const String& other);
    String& operator+=(const char* text);
    String& operator+=(char character);

    void Clear();
    void Resize(int count, char fill);

    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;
    bool StartsWith(const char* prefix) const;
    int Find(const String& what, int start = 0) const;
    int Find(char what, int start = 0) const;
    int FindReverse(const String& what, int start = END) const;
    int FindReverse(char what, int start = END) const;
    int FindNoCase(const String& what, int start = 0) const;
    int FindNoCase(char what, int start = 0) const;
    int Count(char what) const;

    int Replace(const String& what, const String& with, int start = 0, bool all = true);
    int ReplaceNoCase(const String& what, const String& with, int start = 0, bool all = true);
    String SubString(int start, int count) const;
    String Left(int count) const;
    String Right(int count) const;
    void EraseLeft(int count);
    void EraseRight(int count);
    void Erase(int start, int count);
    void Trim();
    void ToUpper();
    void ToLower();

    // Number readers give 0 (false) when the text does not begin with a number.
    int ParseInt() const;
    float ParseFloat() const;
    bool ParseBool() const;

    uint32_t CalcHash() const { return CalcHash(string.c_str()); }
    static uint32_t CalcHash(const char* text);

private:
    int ReplaceWith(const String& what, const String& with, int start, bool all, bool ignoreCase);
    // Clamps a (start, count) range to the text.
    void ClampRange(int& start, int& count) const;

    StringType string;
};

String operator+(const String& left, const String& right);
bool operator==(const String& left, const String& right);
bool operator==(const String& left, const char* right);
bool operator==(const char* left, const String& right);
bool operator!=(const String& left, const String& right);
bool operator!=(const String& left, const char* right);
bool operator<(const String& left, const String& right);
