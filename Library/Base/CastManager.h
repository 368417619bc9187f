#pragma once
// The registry of all casts, and the loader of cast files. A cast file is a
// text file of object blocks:
//
//     OBJECT START                 (or DYNAMIC OBJECT START)
//     "class Light"
//     "Name"
//     [Light] "Name"
//     {
//         ...settings text...
//     }
//
// A block is read into the cast's member of that name; a dynamic block whose
// name no member has creates the member through the game-element factory.
// The manager owns what it created and keeps the created game elements in
// its container.

#include <vector>

#include "Library/Base/Cast.h"
#include "Library/Base/GameElementContainer.h"
#include "Library/Base/Singleton.h"

class GameElementBase;
class MemFile;
class Object;

class CastManager : public Singleton<CastManager> {
public:
    static constexpr int MAX_LINE_LENGTH = 255;

    CastManager() = default;
    ~CastManager() override;

    // A second cast of an existing name is not refused.
    Cast* CreateCast(const char* name, const char* path, Cast::Group group, bool autoRatio);
    // The first cast of that name (case-sensitive), or null.
    Cast* GetCast(const char* name) const;
    Cast* GetCast(int index) const;
    int GetCastCount() const { return static_cast<int>(casts.size()); }
    bool HasCast(const char* name) const;
    void SetActiveCast(const char* name);
    Cast* GetActiveCast() const { return activeCast; }
    Cast* FindCastFromObject(const Object* object) const;

    // Reads a cast file (null: the cast's own path) into the cast's members.
    void LoadSettings(Cast* cast, const char* path);
    // Preloads every cast's file, then loads them all in order.
    void LoadAllSettings();

    // A game element of the class named after "class " in the class text.
    Object* CreateDynamicObject(Cast* cast, const char* classText, const char* name);
    // Creates, keeps in the container and adds to the cast (when given) as a
    // dynamic member; without a name it is named after its class and number.
    GameElementBase* CreateGameElement(Cast* cast, const char* className, const char* name);
    // Deletes the object when its cast created it; other members stay. The
    // caller takes a game element out of the container first.
    void DeleteObject(Object* object);
    // For dynamic members: "cast|rest" names the object "rest" and moves it to
    // that cast; any other name is used whole.
    void RenameObject(Object* object, const char* name);
    Cast* GetCastFromName(const char* name) const;
    void TrimCastFromObjectName(Cast* cast, String& name) const;
    // Moves the object within its cast to directly after `before`.
    void MoveObject(Object* object, Object* before);

    // Deletes the cast's dynamic members (out of the container first), forgets
    // the others, and deletes the cast when the manager holds it.
    void DestroyCast(Cast* cast);
    void DestroyGroup(Cast::Group group);

    void Update(float seconds);
    // Deletes every cast; members are forgotten, not deleted.
    void Clear();
    void Exit();
    void Dump() const;

    GameElementContainer& GetContainer() { return container; }
    // Game elements the manager has created so far.
    int GetGameElementId() const { return gameElementId; }

private:
    // Reads the block between the marker line and the next marker into its
    // member; returns where the search for the next marker goes on.
    int LoadBlock(Cast* cast, MemFile* file, int blockStart, int blockEnd, bool dynamic);

    std::vector<Cast*> casts;
    Cast* activeCast = nullptr;
    GameElementContainer container;
    int gameElementId = 0;
};
