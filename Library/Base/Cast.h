#pragma once
// A named group of settings objects bound to one settings file. Code adds its
// objects under a name; the cast manager reads the file into them, and may add
// objects of its own (dynamic members) that the cast then owns. Names of
// related objects are a group, a vertical bar and a name ("Boat|Wake").

#include <vector>

#include "Library/Base/String.h"

class Object;

struct CastMember {
    Object* object;
    bool dynamic;  // created by the cast manager, which deletes it; others stay their creator's
};

class Cast {
public:
    enum Group {
        GROUP_PERSISTENT = 0,  // lives until the main program ends
        GROUP_GAMESTATE = 1,   // destroyed when its state exits
        GROUP_COUNT = 2,
    };

    // Name, settings file, group, and whether a 16:9 display reads the file's
    // "_16x9.txt" variant.
    Cast(const String& name, const String& path, Group group, bool autoRatio);
    // Forgets the members; no object is deleted.
    ~Cast();
    Cast(const Cast&) = delete;
    Cast& operator=(const Cast&) = delete;

    // Names the object and appends it. The result stays valid until the
    // member list next changes.
    CastMember* AddMember(Object* object, const char* name, bool dynamic);
    // Names the object and inserts it directly after `before`; false (and
    // nothing inserted) when `before` is no member.
    bool InsertMember(Object* object, const char* name, Object* before, bool dynamic);
    // Neither deletes the object.
    bool RemoveMember(Object* object);
    bool RemoveMember(int index);
    // The n-th member (from 0) whose object's name equals the name exactly.
    CastMember* FindMember(const char* name, int n = 0);
    CastMember* FindMember(const Object* object);
    int GetMemberCount() const { return static_cast<int>(members.size()); }
    // Null outside the list.
    CastMember* GetMember(int index);

    const String& GetName() const { return castName; }
    Group GetGroup() const { return group; }
    // The settings file; with the wide-screen flag on a 16:9 display the first
    // ".txt" (in any case) becomes "_16x9.txt". Decided on every call.
    String GetPath() const;

    // Forgets every member (no object is deleted) and gives the storage back.
    void Clear();
    void Dump() const;

private:
    std::vector<CastMember> members;
    String castName;
    String path;
    Group group;
    bool autoRatio;
};
