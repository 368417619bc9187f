/*
 * Implements the lifecycle that all game states share, on top of the cast manager and other
 * singletons. Init resets the text display and rig and builds the state's cast and sound registry.
 * Exit releases cached textures and tears down every game-state cast. Update counts frames,
 * carries out deferred deletions, then updates the casts. Deletions asked for through messages or
 * console commands are checked and queued by QueueDeletion and run at the start of the next Update
 * by DeleteQueuedObjects. The remaining methods are settings-editor helpers that reload, load or
 * clone cast members through the ASCII serializer.
 */
#include "Game/BaseState.h"

#include <algorithm>

#include "Console/OS.h"
#include "Game/GameData/GameStateParameter.h"
#include "Game/Hud/Cursor.h"
#include "Game/Input/ForceFeedback.h"
#include "Game/SceneOverlays/SceneOverlay.h"
#include "Library/Base/AsciiSerializer.h"
#include "Library/Base/CastManager.h"
#include "Library/Base/ClassName.h"
#include "Library/Base/FreeVector.h"
#include "Library/Base/GameElementContainer.h"
#include "Library/Base/PoolAllocator.h"
#include "Library/Debug/Debug.h"
#include "Library/File/FilePreloader.h"
#include "Library/File/FileSystem.h"
#include "Library/File/MemFile.h"
#include "Library/GameElements/GameElementBase.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/MainProgram.h"
#include "Library/Message/MessageServer.h"
#include "Library/Platform/Heap.h"
#include "Library/Sound/AudioRegistry.h"
#include "Library/Sound/SoundEngine.h"
#include "Library/Terrain/TerrainManager.h"
#include "Library/Text/TextDisplay.h"
#include "Library/Text/TextManager.h"

namespace {

// OnMessage compares these names, through their message-server ids, against each incoming message.
constexpr const char* MESSAGE_DELETE_GAME_ELEMENT = "delete game element";
constexpr const char* MESSAGE_FIND_GAME_ELEMENT = "find game element";
// Size in bytes of the memory file that carries an object's exported settings into its clone in
// CloneObject.
constexpr unsigned int CLONE_BUFFER_SIZE = 16384;

// Linear search by pointer identity over the container's opaque, transparent and independent
// lists; QueueDeletion uses it for objects that no cast holds.
bool ContainerHolds(GameElementContainer& container, const Object* object) {
    for (const std::vector<GameElementBase*>* list :
         {&container.GetOpaque(), &container.GetTransparent(), &container.GetIndependent()}) {
        for (const GameElementBase* element : *list) {
            if (element == object) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

BaseState::~BaseState() = default;

// The message ids are looked up on every call. Deletion and unknown messages both answer 0, so
// only the find message's answer carries meaning.
int BaseState::OnMessage(int message, void* data) {
    OSReport("BaseState::OnMessage: %d", message);
    MessageServer* server = MessageServer::Instance();
    if (message == server->GetMessageId(MESSAGE_DELETE_GAME_ELEMENT)) {
        QueueDeletion(static_cast<Object*>(data));
        return 0;
    }
    if (message == server->GetMessageId(MESSAGE_FIND_GAME_ELEMENT)) {
        return FindGameElement(static_cast<const char*>(data)) ? 1 : 0;
    }
    return 0;
}

bool BaseState::Init() {
    TextDisplay::Instance()->Reset();
    Rig::Instance()->Init();
    InitCast();
    // Before the game's start-up the cursor has no looks to show.
    if (!MainProgram::Instance()->delayedInit) {
        Cursor::Instance()->SetType(Cursor::TYPE_NORMAL, true);
    }
    isInitialized = true;
    GetStringPool()->DumpStatistics();
    TerrainManager::Instance()->SetLightingMode(TerrainManager::LIGHTING_MODE_NORMAL);
    SceneOverlay::ResetOverlayMenus();
    return true;
}

// The cast and the sound registry take the runtime class name, so a state class Foo loads
// <CP>\settings\Foo.txt and its sounds from <CP>\settings\FooSfx.txt.
void BaseState::InitCast() {
    const char* className = GetClassName();
    Cast* cast = CreateCast(className, String::Create(SETTINGS_PATH, className), Cast::GROUP_GAMESTATE);
    // The clock speed of the state: the singleton is not the cast's.
    cast->AddMember(GameStateParameter::Instance(), "GameStateParameter", false);
    AudioRegistry::Instance()->Create(className, String::Create(SFX_SETTINGS_PATH, className), Cast::GROUP_GAMESTATE);
}

Cast* BaseState::CreateCast(const char* name, const char* path, Cast::Group group) const {
    OSReport("CreateCast %s path=%s\n", name, path);
    return CastManager::Instance()->CreateCast(name, path, group, false);
}

// Only GROUP_GAMESTATE casts are loaded, each from the path it was created with, and each load's
// duration is logged in seconds.
void BaseState::LoadAllSettings() {
    CastManager* casts = CastManager::Instance();
    for (int i = 0; i < casts->GetCastCount(); ++i) {
        Cast* cast = casts->GetCast(i);
        if (cast->GetGroup() != Cast::GROUP_GAMESTATE) {
            continue;
        }
        const String path = cast->GetPath();
        const OSTick start = OSGetTick();
        casts->LoadSettings(cast, path);
        OSReport("LoadSettings: %s %f\n", path.CStr(), OSTicksToSeconds(static_cast<OSTime>(OSGetTick() - start)));
    }
}

// Each cached texture is released once and its slot nulled before the vector is freed. The
// registry loop unloads from the end until one registry remains, so the first one registered
// survives every state change.
bool BaseState::Exit() {
    for (Texture*& texture : texturesToCache) {
        if (texture) {
            texture->Release();
            texture = nullptr;
        }
    }
    FreeVector(texturesToCache);
    Debug::Instance()->ClearWatches();
    Rig::Instance()->Exit();
    CastManager::Instance()->DestroyGroup(Cast::GROUP_GAMESTATE);
    AudioRegistry* registry = AudioRegistry::Instance();
    while (registry->GetRegistryCount() > 1) {
        registry->UnloadLast();
    }
    FilePreloader::Instance()->Clear();
    return true;
}

// Deferred deletions run before the rig and the casts update, so objects queued last frame are
// gone before anything touches them. The casts update only when UpdateMenuInput returns false,
// which it always does here.
bool BaseState::Update(float seconds) {
    CalculateFrameRate(seconds);
    DeleteQueuedObjects();
    if (!MainProgram::Instance()->delayedInit) {
        ForceFeedback::Instance()->Update(seconds);
    }
    Rig::Instance()->Update(seconds);
    if (!UpdateMenuInput()) {
        CastManager::Instance()->Update(seconds);
    }
    return true;
}

bool BaseState::RenderDebug() {
    PushDebugStyle();
    PopDebugStyle();
    return true;
}

bool BaseState::RenderOpaque() {
    CastManager::Instance()->GetContainer().RenderOpaque();
    return true;
}

bool BaseState::RenderTransparent() {
    CastManager::Instance()->GetContainer().RenderTransparent();
    return true;
}

void BaseState::CalculateFrameRate(float seconds) {
    CountFrame(seconds, frameRate, frameCount, frameTime);
    // The raw step of this frame, kept apart from the counted rate.
    lastDeltaTime = seconds;
}

// A null pointer, an object already queued, and an object held by neither a cast nor the container
// are dropped, the last with a warning. This way each object appears at most once in the queue.
void BaseState::QueueDeletion(Object* object) {
    if (!object) {
        return;
    }
    if (std::find(objectsToDelete.begin(), objectsToDelete.end(), object) != objectsToDelete.end()) {
        return;
    }
    CastManager* casts = CastManager::Instance();
    if (!casts->FindCastFromObject(object) && !ContainerHolds(casts->GetContainer(), object)) {
        Warning("BaseState: no cast or element list holds the object to delete; ignored\n");
        return;
    }
    objectsToDelete.push_back(object);
}

void BaseState::DeleteQueuedObjects() {
    // The queue's storage goes with this frame; what the deletions queue
    // waits for the next one.
    std::vector<Object*> queue;
    queue.swap(objectsToDelete);
    for (Object* object : queue) {
        // A game element must also leave the container's lists, so it goes through
        // DeleteGameElement. Other objects go straight to the cast manager.
        if (GameElementBase* element = dynamic_cast<GameElementBase*>(object)) {
            DeleteGameElement(element);
        } else {
            CastManager::Instance()->DeleteObject(object);
        }
    }
}

void BaseState::DeleteGameElement(GameElementBase* element) {
    CastManager* casts = CastManager::Instance();
    // Removing the element from the container before deleting it means the container never holds a
    // pointer to a deleted element.
    casts->GetContainer().Delete(element);
    casts->DeleteObject(element);
}

GameElementBase* BaseState::FindGameElement(const char* name) const {
    return name ? CastManager::Instance()->GetContainer().Find(name) : nullptr;
}

GameElementBase* BaseState::FindGameElement(const Ray& ray, int index) const {
    return CastManager::Instance()->GetContainer().Find(ray, index);
}

// Commands are matched exactly, with a null command treated as empty, and unknown commands do
// nothing. The answer is false for every command. "delete object" takes its object from a.
bool BaseState::SystemMessage(const char* command, void* a, void*) {
    OSReport("BaseState::SystemMessage <%s>\n", command ? command : "");
    const String text(command ? command : "");
    if (text == "show objectsettings") {
        ShowObjectBrowser();
    } else if (text == "update objectsettings") {
        UpdateObjectBrowserContent();
    } else if (text == "load settings") {
        LoadAllSettings();
    } else if (text == "save settings") {
        SaveAllSettings();
    } else if (text == "reload text") {
        // Shuts the text manager down and starts it again in the current game language, so edited
        // text files take effect.
        TextManager::Instance()->Exit();
        TextManager::Instance()->Init(CommonSettings::Instance()->gameLanguage);
    } else if (text == "reset") {
        Reset();
    } else if (text == "delete object") {
        QueueDeletion(static_cast<Object*>(a));
    }
    return false;
}

void BaseState::PlaySfx(TSoundEffect effect) const { PlaySoundEffect(effect); }

Voice* BaseState::CreateSfx(TSoundEffect effect) const {
    if (effect == ESoundEffectInvalid) {
        return nullptr;
    }
    // Also null when the effect has no name.
    const char* name = GetSoundEffectName(effect);
    return name ? SoundEngine::Instance()->CreateSfx(name) : nullptr;
}

void BaseState::ReleaseSfx(Voice*& voice) {
    if (voice) {
        SoundEngine::Instance()->ReleaseSfx(voice);
    }
}

// Each push must be matched by PopDebugStyle; RenderDebug pushes and pops with nothing drawn
// between.
void BaseState::PushDebugStyle() {
    TextDisplay* display = TextDisplay::Instance();
    display->PushStyle();
    display->SetFont("debug");
    display->fontStyle.scaleX = 1.5f;
    display->fontStyle.scaleY = 1.5f;
}

void BaseState::PopDebugStyle() { TextDisplay::Instance()->PopStyle(); }

void BaseState::CacheTexture(const char* path) {
    // Each texture that loads is held until Exit releases it; a failed load is skipped.
    if (Texture* texture = TextureManager::Instance()->Load(path, 1)) {
        texturesToCache.push_back(texture);
    }
}

// An unknown cast name does nothing. Members are removed from the front until the cast is empty,
// and only the objects of members flagged dynamic are deleted, after their removal so the cast
// never lists a freed object. The cast is then cleared and reloaded from its own path.
void BaseState::Reload(const char* castName) {
    CastManager* casts = CastManager::Instance();
    Cast* cast = casts->GetCast(castName);
    if (!cast) {
        return;
    }
    while (cast->GetMemberCount() > 0) {
        CastMember* member = cast->GetMember(0);
        Object* object = member->object;
        const bool owned = member->dynamic;
        cast->RemoveMember(0);
        if (owned) {
            delete object;
        }
    }
    cast->Clear();
    casts->LoadSettings(cast, cast->GetPath());
    UpdateObjectBrowserContent();
}

// Loads only when the state's settings file exists and a cast named after the class is registered.
void BaseState::LoadStateSettings() {
    const String path = String::Create(SETTINGS_PATH, GetClassName());
    if (FileSystem::Instance()->FileExists(path)) {
        if (Cast* cast = CastManager::Instance()->GetCast(GetClassName())) {
            CastManager::Instance()->LoadSettings(cast, path);
        }
    }
}

// The object must belong to a cast that has a member called name. The copy takes the first free
// index: with members door, door0 and door1, the copy is named door2.
void BaseState::CloneObject(Object* object, const char* name) {
    CastManager* casts = CastManager::Instance();
    Cast* cast = casts->FindCastFromObject(object);
    if (!cast || !name || !cast->FindMember(name)) {
        Message("no object selected");
        return;
    }
    const String className = ClassNameOf(*object);
    OSReport("type name: %s\n", className.CStr());
    int index = 0;
    while (cast->FindMember(String::Create("%s%d", name, index))) {
        ++index;
    }
    GameElementBase* copy = casts->CreateGameElement(cast, className, String::Create("%s%d", name, index));
    if (!copy) {
        return;
    }
    // The settings are written into the memory file, which is rewound to the start and read back
    // into the copy, then closed.
    MemFile* file = MemFile::CreateOwned(CLONE_BUFFER_SIZE, 1);
    ExportSettings(file, object, name);
    file->Seek(0, 0);
    ImportSettings(file, copy);
    FileSystem::Close(file);
    SelectInObjectBrowser(copy);
}

// Export and import call the same Serialize and differ only in the serializer's flag.
void BaseState::ExportSettings(File* file, Object* object, const char* name) {
    AsciiSerializer writer(file, true);
    object->Serialize(&writer, name);
}

void BaseState::ImportSettings(File* file, Object* object) {
    AsciiSerializer reader(file, false);
    object->Serialize(&reader, "***BADHACK***");
}
