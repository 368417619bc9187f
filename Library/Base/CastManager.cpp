/*
 * Owns the casts and fills their member objects from each cast's settings file. LoadSettings scans
 * the file held in memory for lines that begin with a marker. Each marker starts a block made of a
 * class line, a name line and one settings section. LoadBlock finds the member with that name, or,
 * for a dynamic marker, creates a game element through the factory, and then reads the section
 * into it with an AsciiSerializer. Created elements are held both in the container and in a cast
 * as dynamic members, and DeleteObject or DestroyCast deletes them. Clear deletes only the Cast
 * objects.
 */
#include "Library/Base/CastManager.h"

#include <algorithm>
#include <cstring>

#include "Console/OS.h"
#include "Library/Base/AsciiSerializer.h"
#include "Library/Base/Factory.h"
#include "Library/Base/FreeVector.h"
#include "Library/Base/Object.h"
#include "Library/Debug/Debug.h"
#include "Library/File/FileSystem.h"
#include "Library/File/MemFile.h"
#include "Library/GameElements/GameElementBase.h"
#include "Library/Main/MainCallbacks.h"

namespace {

const char OBJECT_MARKER[] = "OBJECT START";
const char DYNAMIC_OBJECT_MARKER[] = "DYNAMIC OBJECT START";
const char CLASS_PREFIX[] = "class ";

// One line of a cast file's block: [start, end) without its line end; the
// following line begins at next.
struct TextLine {
    int start;
    int end;
    int next;
};

bool IsLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }

// The line at `pos` within the first `limit` bytes; false at the limit. A CR LF
// or LF CR pair ends one line.
bool ReadLine(const unsigned char* data, int limit, int pos, TextLine& line) {
    if (pos >= limit) {
        return false;
    }
    int end = pos;
    while (end < limit && !IsLineEnd(data[end])) {
        ++end;
    }
    int next = end;
    if (next < limit) {
        const unsigned char first = data[next++];
        if (next < limit && IsLineEnd(data[next]) && data[next] != first) {
            ++next;
        }
    }
    line = {pos, end, next};
    return true;
}

// Only the marker's length is compared, so text after the marker is allowed.
bool StartsWith(const unsigned char* data, const TextLine& line, const char* marker, int markerLength) {
    return line.end - line.start >= markerLength && std::memcmp(data + line.start, marker, markerLength) == 0;
}

// 1 for an object marker, 2 for a dynamic one, 0 for any other line.
int MarkerOf(const unsigned char* data, const TextLine& line) {
    if (StartsWith(data, line, DYNAMIC_OBJECT_MARKER, sizeof(DYNAMIC_OBJECT_MARKER) - 1)) {
        return 2;
    }
    return StartsWith(data, line, OBJECT_MARKER, sizeof(OBJECT_MARKER) - 1) ? 1 : 0;
}

// Where the line of the next marker from `pos` begins, or the length.
int FindBlockEnd(const unsigned char* data, int length, int pos) {
    TextLine line;
    while (ReadLine(data, length, pos, line)) {
        if (MarkerOf(data, line) != 0) {
            return line.start;
        }
        pos = line.next;
    }
    return length;
}

// The text between the first two double quotes among the line's first
// MAX_LINE_LENGTH characters; false when there are not two.
bool QuotedText(const unsigned char* data, const TextLine& line, char (&text)[CastManager::MAX_LINE_LENGTH + 1]) {
    // Limiting the search keeps the copied text within the buffer, with room for the terminator.
    // For example, a line `"Wake"` gives Wake.
    const int length = std::min(line.end - line.start, CastManager::MAX_LINE_LENGTH);
    const char* begin = reinterpret_cast<const char*>(data + line.start);
    const char* open = static_cast<const char*>(std::memchr(begin, '"', static_cast<size_t>(length)));
    if (!open) {
        return false;
    }
    const char* close =
        static_cast<const char*>(std::memchr(open + 1, '"', static_cast<size_t>(begin + length - (open + 1))));
    if (!close) {
        return false;
    }
    const size_t count = static_cast<size_t>(close - open - 1);
    std::memcpy(text, open + 1, count);
    text[count] = '\0';
    return true;
}

// This is used only for a warning: a block without a section is still handed to the serializer.
bool HasSection(const AsciiSerializer& serializer) {
    for (int i = 0; i < serializer.GetLineCount(); ++i) {
        if (serializer.GetLine(i).type == AsciiSerializer::LINE_SECTION) {
            return true;
        }
    }
    return false;
}

}  // namespace

CastManager::~CastManager() { Exit(); }

// ---- Casts -----------------------------------------------------------------

Cast* CastManager::CreateCast(const char* name, const char* path, Cast::Group group, bool autoRatio) {
    Cast* cast = new Cast(String(name), String(path), group, autoRatio);
    casts.push_back(cast);
    return cast;
}

Cast* CastManager::GetCast(const char* name) const {
    if (!name) {
        return nullptr;
    }
    for (Cast* cast : casts) {
        if (std::strcmp(cast->GetName(), name) == 0) {
            return cast;
        }
    }
    return nullptr;
}

Cast* CastManager::GetCast(int index) const {
    if (index < 0 || index >= GetCastCount()) {
        return nullptr;
    }
    return casts[static_cast<size_t>(index)];
}

bool CastManager::HasCast(const char* name) const { return GetCast(name) != nullptr; }

// An unknown name leaves no active cast.
void CastManager::SetActiveCast(const char* name) { activeCast = GetCast(name); }

Cast* CastManager::FindCastFromObject(const Object* object) const {
    for (Cast* cast : casts) {
        if (cast->FindMember(object)) {
            return cast;
        }
    }
    return nullptr;
}

// ---- Loading ---------------------------------------------------------------

void CastManager::LoadSettings(Cast* cast, const char* path) {
    if (!cast) {
        return;
    }
    // Without a path, the cast's path applies, including its 16:9 variant.
    const String filePath = path ? String(path) : cast->GetPath();
    File* file = FileSystem::Instance()->Open(filePath, "r", FileSystem::OPEN_MEMFILE);
    if (!file) {
        OSReport("!!Warning!! Failed to load settings from '%s'!\n", filePath.CStr());
        return;
    }
    // A memory file is required because blocks are located within its buffer and the serializer
    // reads from that buffer.
    MemFile* memFile = dynamic_cast<MemFile*>(file);
    if (!memFile || !memFile->GetBuffer()) {
        Error("LoadSettings: '%s' is not held in memory", filePath.CStr());
        FileSystem::Close(file);
        return;
    }
    const unsigned char* data = memFile->GetBuffer();
    const int length = static_cast<int>(memFile->Length());
    int pos = 0;
    TextLine line;
    while (ReadLine(data, length, pos, line)) {
        pos = line.next;
        const int marker = MarkerOf(data, line);
        if (marker == 0) {
            continue;
        }
        // A marker on the last line has no block to read.
        if (pos >= length) {
            break;
        }
        // LoadBlock returns where scanning resumes: the end of the section it read, or the block's
        // start when no object was found. In that case the block's inner lines are scanned for
        // markers.
        pos = LoadBlock(cast, memFile, pos, FindBlockEnd(data, length, pos), marker == 2);
    }
    FileSystem::Close(file);
    // This is reached only when the file opened.
    GetGameHooks().AddLoadingProgress(1, false);
}

int CastManager::LoadBlock(Cast* cast, MemFile* file, int blockStart, int blockEnd, bool dynamic) {
    unsigned char* data = file->GetBuffer();
    TextLine classLine;
    TextLine nameLine;
    if (!ReadLine(data, blockEnd, blockStart, classLine) || !ReadLine(data, blockEnd, classLine.next, nameLine)) {
        Warning("LoadSettings: block without class and name lines in cast %s", cast->GetName().CStr());
        return blockEnd;
    }
    char classText[MAX_LINE_LENGTH + 1];
    char name[MAX_LINE_LENGTH + 1];
    // Without a class text, CreateDynamicObject fails its prefix check and reports the block.
    if (!QuotedText(data, classLine, classText)) {
        // Reported as a class line without its prefix when the block needs it.
        classText[0] = '\0';
    }
    if (!QuotedText(data, nameLine, name)) {
        Warning("LoadSettings: name line without double quotes in cast %s, block skipped", cast->GetName().CStr());
        return blockEnd;
    }

    Object* object = nullptr;
    // The first member with the name wins, and its name is then passed as the serializer's key.
    for (int i = 0; i < cast->GetMemberCount() && !object; ++i) {
        if (cast->GetMember(i)->object->HasName(name)) {
            object = cast->GetMember(i)->object;
        }
    }
    if (!object && dynamic) {
        object = CreateDynamicObject(cast, classText, name);
    }
    if (!object) {
        OSReport("LoadSettings: Object %s in cast: %s not found\n", name, cast->GetName().CStr());
        // The scan resumes at the class line, which holds no marker.
        return blockStart;
    }

    // The serializer reads up to the block's closing brace. It sees only this
    // block, so that a block without its section or its closing brace cannot
    // swallow the blocks after it.
    MemFile window;
    File* source = file;
    // When the block runs to the end of the file, the whole file is read from blockStart and needs
    // no window.
    if (blockEnd < static_cast<int>(file->Length())) {
        window.OpenMemory(data + blockStart, blockEnd - blockStart, nullptr);
        source = &window;
    } else {
        file->Seek(static_cast<unsigned int>(blockStart), 0);
    }
    // The serializer is declared after the window, so it is destroyed before the file it reads.
    AsciiSerializer serializer(source, false);
    if (!HasSection(serializer)) {
        Warning("LoadSettings: Object %s in cast: %s has no settings section", name, cast->GetName().CStr());
    }
    serializer.Update(object->GetName(), object);
    // The window's position is relative to the block, so blockStart is added to it.
    return source == &window ? blockStart + static_cast<int>(window.Tell()) : static_cast<int>(file->Tell());
}

void CastManager::LoadAllSettings() {
    // Every file is preloaded before any is parsed. GetPath is evaluated again on each call.
    for (Cast* cast : casts) {
        FileSystem::Instance()->Preload(cast->GetPath(), "r");
    }
    for (size_t i = 0; i < casts.size(); ++i) {
        Cast* cast = casts[i];
        const OSTime start = OSGetTime();
        LoadSettings(cast, nullptr);
        OSReport("LoadSetting: %s %f\n", cast->GetPath().CStr(), OSTicksToSeconds(OSGetTime() - start));
    }
}

// ---- Dynamic objects -------------------------------------------------------

Object* CastManager::CreateDynamicObject(Cast* cast, const char* classText, const char* name) {
    GameElementBase* element = nullptr;
    // Only text that starts with "class " is accepted, and the remainder is the factory key. For
    // example, "class Buoy" gives Buoy.
    if (classText && std::strncmp(classText, CLASS_PREFIX, sizeof(CLASS_PREFIX) - 1) == 0) {
        element = CreateGameElement(cast, classText + sizeof(CLASS_PREFIX) - 1, name);
    }
    if (!element) {
        Message("Could not create Dynamic Object\nclass=<%s> name=<%s>\n", classText ? classText : "",
                name ? name : "");
        return nullptr;
    }
    return element;
}

GameElementBase* CastManager::CreateGameElement(Cast* cast, const char* className, const char* name) {
    GameElementBase* element = GenericFactory<GameElementBase, String>::Instance().Create(String(className), true);
    if (!element) {
        return nullptr;
    }
    // The container holds every created element, including those with no cast.
    container.Add(element);
    ++gameElementId;
    // The counter increases once per created element, so an unnamed third element of class Buoy
    // becomes "Buoy_3".
    const String elementName = name && *name ? String(name) : String::Create("%s_%d", className, gameElementId);
    if (cast) {
        cast->AddMember(element, elementName, true);
    } else {
        element->SetName(elementName);
    }
    return element;
}

void CastManager::DeleteObject(Object* object) {
    Cast* cast = FindCastFromObject(object);
    if (!cast) {
        return;
    }
    // Only dynamic members are removed and deleted. Other members, and objects in no cast, are
    // left untouched.
    if (cast->FindMember(object)->dynamic) {
        cast->RemoveMember(object);
        delete object;
    }
}

void CastManager::RenameObject(Object* object, const char* name) {
    Cast* current = FindCastFromObject(object);
    // Only dynamic members can be renamed.
    if (!current || !name || !current->FindMember(object)->dynamic) {
        return;
    }
    // A copy: the new name may point into the old one.
    const String newName(name);
    const int bar = newName.Find('|');
    // Example: "Boat|Wake" moves the object into a cast named Boat under the name Wake. If no cast
    // is named Boat, the whole text becomes the name.
    Cast* target = bar != String::NOT_FOUND ? GetCastFromName(newName) : nullptr;
    if (!target) {
        object->SetName(newName);
        return;
    }
    const String rest = newName.SubString(bar + 1, String::END);
    if (target == current) {
        object->SetName(rest);
        return;
    }
    current->RemoveMember(object);
    target->AddMember(object, rest, true);
}

Cast* CastManager::GetCastFromName(const char* name) const {
    const char* bar = name ? std::strchr(name, '|') : nullptr;
    if (!bar) {
        return nullptr;
    }
    String castName;
    // This copies the characters before the bar.
    castName.Assign(name, bar);
    return GetCast(castName);
}

void CastManager::TrimCastFromObjectName(Cast* cast, String& name) const {
    const int bar = name.Find('|');
    // Example: "Boat|Wake" in cast Boat becomes "Wake". A prefix naming another cast is kept.
    if (cast && bar != String::NOT_FOUND && name.Left(bar) == cast->GetName()) {
        name.EraseLeft(bar + 1);
    }
}

void CastManager::MoveObject(Object* object, Object* before) {
    Cast* cast = FindCastFromObject(object);
    if (!cast || object == before) {
        return;
    }
    // Checked first, so that a missing target leaves the object where it was.
    if (!before || !cast->FindMember(before)) {
        Message("Error finding objectBefore entry\n");
        return;
    }
    const bool dynamic = cast->FindMember(object)->dynamic;
    cast->RemoveMember(object);
    // The object is reinserted directly after `before`, with its own name and its old dynamic
    // flag.
    cast->InsertMember(object, object->GetName(), before, dynamic);
}

// ---- Destruction -----------------------------------------------------------

void CastManager::DestroyCast(Cast* cast) {
    if (!cast) {
        return;
    }
    while (cast->GetMemberCount() > 0) {
        // The member is copied because removing it invalidates the pointer that GetMember
        // returned.
        const CastMember member = *cast->GetMember(0);
        cast->RemoveMember(0);
        if (member.dynamic) {
            // Dynamic game elements leave the container before they are deleted. Members that are
            // not dynamic stay alive.
            if (GameElementBase* element = dynamic_cast<GameElementBase*>(member.object)) {
                container.Delete(element);
            }
            delete member.object;
        }
    }
    // A cast that is not in the list loses its members but is not itself deleted.
    for (size_t i = 0; i < casts.size(); ++i) {
        if (casts[i] == cast) {
            casts.erase(casts.begin() + static_cast<std::ptrdiff_t>(i));
            if (activeCast == cast) {
                activeCast = nullptr;
            }
            delete cast;
            return;
        }
    }
}

void CastManager::DestroyGroup(Cast::Group group) {
    // This iterates over a copy, because DestroyCast erases entries from casts.
    const std::vector<Cast*> copy = casts;
    for (Cast* cast : copy) {
        if (cast->GetGroup() == group) {
            DestroyCast(cast);
        }
    }
}

void CastManager::Update(float seconds) { container.Update(seconds); }

// Deleting a Cast deletes none of its members, so dynamic objects are not deleted here.
void CastManager::Clear() {
    for (Cast* cast : casts) {
        delete cast;
    }
    FreeVector(casts);
    activeCast = nullptr;
}

void CastManager::Exit() {
    // The container is destroyed before the casts are cleared.
    container.Destroy();
    Clear();
}

void CastManager::Dump() const {
    OSReport("Casts:\n");
    for (const Cast* cast : casts) {
        OSReport("  %s\n", cast->GetName().CStr());
    }
}
