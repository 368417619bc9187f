/*
 * Keeps an ordered list of (object, dynamic) pairs for one named settings file. Members are found
 * by object pointer, by name and occurrence, or by index. Each returned CastMember pointer points
 * into the vector, so adding, inserting or removing members can invalidate it. The cast never
 * deletes an object: both removal and destruction only drop the entry.
 */
#include "Library/Base/Cast.h"

#include <cstring>

#include "Console/OS.h"
#include "Library/Base/FreeVector.h"
#include "Library/Base/Object.h"
#include "Library/Debug/Debug.h"
#include "Library/Main/CommonSettings.h"

Cast::Cast(const String& name, const String& settingsPath, Group castGroup, bool wideScreenVariant)
    : castName(name), path(settingsPath), group(castGroup), autoRatio(wideScreenVariant) {}

Cast::~Cast() { Clear(); }

// A null object is refused. Nothing checks whether the object is already a member.
CastMember* Cast::AddMember(Object* object, const char* name, bool dynamic) {
    if (!object) {
        return nullptr;
    }
    object->SetName(name);
    members.push_back({object, dynamic});
    return &members.back();
}

// The object is renamed even when no matching `before` is found and nothing is inserted. A null
// `before` never matches.
bool Cast::InsertMember(Object* object, const char* name, Object* before, bool dynamic) {
    if (!object) {
        return false;
    }
    object->SetName(name);
    OSReport("searching for name: %s\n", before && before->GetName() ? before->GetName() : "");
    for (size_t i = 0; i < members.size(); ++i) {
        if (before && members[i].object == before) {
            members.insert(members.begin() + static_cast<std::ptrdiff_t>(i) + 1, {object, dynamic});
            return true;
        }
    }
    Message("Error finding objectBefore entry\n");
    return false;
}

bool Cast::RemoveMember(Object* object) {
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].object == object) {
            members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

bool Cast::RemoveMember(int index) {
    if (index < 0 || index >= GetMemberCount()) {
        return false;
    }
    members.erase(members.begin() + index);
    return true;
}

CastMember* Cast::FindMember(const char* name, int n) {
    if (!name) {
        return nullptr;
    }
    for (CastMember& member : members) {
        const char* memberName = member.object->GetName();
        // n is counted down only on a name match. For example, n = 1 skips the first "Wake" and
        // returns the second.
        if (memberName && std::strcmp(memberName, name) == 0 && n-- == 0) {
            return &member;
        }
    }
    return nullptr;
}

CastMember* Cast::FindMember(const Object* object) {
    for (CastMember& member : members) {
        if (member.object == object) {
            return &member;
        }
    }
    return nullptr;
}

CastMember* Cast::GetMember(int index) {
    if (index < 0 || index >= GetMemberCount()) {
        return nullptr;
    }
    return &members[static_cast<size_t>(index)];
}

// Example: with the flag set on a 16:9 display, "Boat.txt" becomes "Boat_16x9.txt".
String Cast::GetPath() const {
    String result = path;
    if (autoRatio && CommonSettings::GetAspectRatio() == EAspectRatio16x9) {
        result.ReplaceNoCase(".txt", "_16x9.txt", 0, false);
    }
    return result;
}

void Cast::Clear() { FreeVector(members); }

void Cast::Dump() const {
    OSReport("    Cast Members:\n");
    for (const CastMember& member : members) {
        OSReport("      %s\n", member.object->GetName() ? member.object->GetName() : "");
    }
}
