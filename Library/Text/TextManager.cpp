/*
 * Loads the language's CSV text table into the number-to-lines multimap and answers lookups in it.
 * AddTextFile reads the whole file and splits it into lines. AddLine keeps the lines that start
 * with a number, and ParseString pulls out their text column. The parsed entries then replace
 * whole texts in the table. GetText sends numbers 1 to 13 to the console's message store,
 * converted to Latin-1, and for a female avatar it prefers the number plus FEMALE_TEXT_OFFSET when
 * that text exists.
 */
#include "Library/Text/TextManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Console/ENC.h"
#include "Console/OS.h"
#include "Library/Debug/Debug.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Platform/wii/ErrorScreen.h"

namespace {

constexpr unsigned char CR = 0x0D;
constexpr unsigned char LF = 0x0A;
constexpr unsigned char NO_BREAK_SPACE = 0xA0;
// Stands for a ";" inside a text without quoting.
constexpr unsigned char SEMICOLON_MARK = 0x01;

// Numbers in this range are looked up among the console messages, never in the table.
bool IsSystemMessage(int id) {
    return id >= TextManager::FIRST_SYSTEM_MESSAGE && id <= TextManager::LAST_SYSTEM_MESSAGE;
}

// The number at the start of the line ("%d": leading blanks and a sign
// allowed); false when the line does not start with one that fits an int.
bool ParseNumber(const char* line, int& number) {
    char* end = nullptr;
    // strtol sets errno only on overflow, so a stale ERANGE would reject a good number; the range
    // test then catches values that fit a long but not an int.
    errno = 0;
    const long value = std::strtol(line, &end, 10);
    if (end == line || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return false;
    }
    number = static_cast<int>(value);
    return true;
}

}  // namespace

String TextManager::GetTextFileName(Language language) {
    return String("<CP>\\text_") + GetGameHooks().GetLanguageLowercaseString(language) + ".csv";
}

bool TextManager::Init(Language language) { return AddTextFile(GetTextFileName(language)); }

bool TextManager::ChangeLanguage(Language language) {
    // The result is true whether or not the new table was read, and the old table is gone either
    // way.
    Exit();
    Init(language);
    return true;
}

bool TextManager::Exit() {
    text.clear();
    return true;
}

bool TextManager::AddTextFile(const char* path) {
    FileSystem* files = FileSystem::Instance();
    // A missing or empty file gives a length of 0 or less and leaves the table untouched.
    const int length = files->FileLength(path);
    if (length <= 0) {
        return false;
    }
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[static_cast<size_t>(length)]);
    File* file = files->OpenRead(path, FileSystem::OPEN_STANDARD);
    if (!file) {
        return false;
    }
    const unsigned int got = file->Read(bytes.get(), static_cast<unsigned int>(length));
    FileSystem::Close(file);
    // Only a read of 0 bytes fails; a short read parses the bytes that came.
    if (got == 0) {
        return false;
    }

    std::multimap<int, String> entries;
    std::string line;
    line.reserve(MAX_LINE_LENGTH);
    unsigned int i = 0;
    while (i < got) {
        // Runs of line ends between lines are skipped: empty lines vanish.
        while (i < got && (bytes[i] == CR || bytes[i] == LF)) {
            ++i;
        }
        if (i >= got) {
            break;
        }
        line.clear();
        bool cut = false;
        // A line ends only at CR. Bytes past MAX_LINE_LENGTH are skipped up to that CR, so only
        // the first MAX_LINE_LENGTH bytes are kept.
        for (; i < got && bytes[i] != CR; ++i) {
            const unsigned char byte = bytes[i];
            if (byte == LF) {
                continue;  // dropped wherever it stands
            }
            if (static_cast<int>(line.size()) >= MAX_LINE_LENGTH) {
                cut = true;
                continue;
            }
            line.push_back(static_cast<char>(byte == NO_BREAK_SPACE ? ' ' : byte));
        }
        if (cut) {
            Warning("TextManager: a line of %s is longer than %d bytes and was cut: %.40s...\n", path,
                    MAX_LINE_LENGTH, line.c_str());
        }
        // A file with no numbered line still returns true and changes nothing.
        AddLine(line.c_str(), entries);
    }

    // A file replaces whole texts: every line of a number it mentions goes first.
    for (auto entry = entries.begin(); entry != entries.end(); entry = entries.upper_bound(entry->first)) {
        text.erase(entry->first);
    }
    for (const auto& entry : entries) {
        text.insert(entry);  // after the equal numbers: file order is kept
    }
    return true;
}

void TextManager::AddLine(const char* line, std::multimap<int, String>& entries) {
    // Only a '#' in the very first byte marks a comment.
    if (line[0] == '#') {
        return;
    }
    int number = 0;
    if (!ParseNumber(line, number)) {
        return;
    }
    // A numbered line without a ';' still adds an empty text under its number.
    entries.emplace(number, ParseString(line));
}

String TextManager::ParseString(const char* line) {
    std::string result;
    if (!line) {
        return String();
    }
    // The text column starts after the first ';' of the line, so the number column ends there.
    const char* p = std::strchr(line, ';');
    if (!p) {
        return String();
    }
    ++p;
    bool quoted = false;
    // The result is limited to MAX_LINE_LENGTH bytes, and the rest of the column is dropped.
    for (; *p && static_cast<int>(result.size()) < MAX_LINE_LENGTH; ++p) {
        const unsigned char byte = static_cast<unsigned char>(*p);
        if (byte == '"') {
            // A doubled quote gives one literal quote, inside quotes or not. Example: 7;"a;b""c";x
            // yields a;b"c. The first quote opens, the quoted ';' is kept, the pair gives a quote,
            // the next quote closes, and the bare ';' ends the column.
            if (p[1] == '"') {
                result.push_back('"');
                ++p;
            } else {
                quoted = !quoted;
            }
        } else if (byte == ';' && !quoted) {
            break;
        } else if (byte == SEMICOLON_MARK) {
            result.push_back(';');
        } else {
            result.push_back(static_cast<char>(byte));
        }
    }
    return String(result.c_str());
}

String TextManager::GetText(int id, int line) const {
    if (IsSystemMessage(id)) {
        char16_t wide[WIIMSG_MAX_LENGTH + 1];
        if (!GetWiiMessage(static_cast<WiiMessage>(id), line, wide)) {
            return String();
        }
        u8 latin[MAX_SYSTEM_MESSAGE_LENGTH + 1];
        s32 sourceLength = -1;
        s32 latinLength = MAX_SYSTEM_MESSAGE_LENGTH;
        // latinLength goes in as the room in latin, one byte short of its size, so the terminator
        // fits at the length it comes back with.
        ENCConvertStringUnicodeToLatin1(latin, &latinLength, wide, &sourceLength);
        latin[latinLength] = 0;
        return String(reinterpret_cast<const char*>(latin));
    }
    int used = id;
    // The offset is only added where the sum stays an int.
    if (GetGameHooks().IsAvatarFemale() && id <= INT_MAX - FEMALE_TEXT_OFFSET &&
        HasText(id + FEMALE_TEXT_OFFSET, 0)) {
        used = id + FEMALE_TEXT_OFFSET;
    }
    auto entry = text.lower_bound(used);
    // Skips `line` entries of the number in file order; a negative line returns the first entry.
    for (int step = 0; entry != text.end() && entry->first == used; ++step, ++entry) {
        if (step >= line) {
            return entry->second;
        }
    }
    // The number printed and returned is the one looked up, which is the female variant when it
    // was chosen.
    OSReport("Could not find Text #%d, line %d\n", used, line);
    return String::Create("(#%d)", used);
}

bool TextManager::HasText(int id, int line) const {
    if (IsSystemMessage(id)) {
        return HasWiiMessage(static_cast<WiiMessage>(id), line);
    }
    const size_t count = text.count(id);
    // The sum is widened so that a line of INT_MAX cannot overflow; a negative line needs only one
    // entry.
    return count > 0 && static_cast<long long>(count) >= static_cast<long long>(line) + 1;
}
