#pragma once
// The base of every game state of the game but the message box: the state's
// cast (its settings file named after its class) and sound registry, the
// start and end of the model runtime and of the state's casts, deletions
// deferred to the next frame, the answers to the two messages of the message
// server, the developer console commands, a frame-rate counter and short
// sound helpers.

#include <vector>

#include "Game/Sound/SoundEffect.h"
#include "Library/Base/Cast.h"
#include "Library/Main/GameState.h"

class File;
class GameElementBase;
class Object;
class Ray;
class Texture;
class Voice;

class BaseState : public GameState {
public:
    static constexpr const char* SETTINGS_PATH = "<CP>\\settings\\%s.txt";
    static constexpr const char* SFX_SETTINGS_PATH = "<CP>\\settings\\%sSfx.txt";

    BaseState() = default;
    ~BaseState() override;

    // "delete game element" queues the element (data) for deletion; "find
    // game element" answers 1 when an element of that name (data) exists, else
    // 0: a pointer does not fit the answer, FindGameElement gives it.
    int OnMessage(int message, void* data) override;
    bool Init() override;
    bool Exit() override;
    bool Update(float seconds) override;
    bool Render() override { return true; }
    bool RenderDebug() override;
    bool SystemMessage(const char* command, void* a, void* b) override;
    virtual void OnPauseMenu(bool) {}

    void InitCast();
    Cast* CreateCast(const char* name, const char* path, Cast::Group group) const;
    // Loads every cast of the running state from its own file.
    void LoadAllSettings();
    bool RenderOpaque();
    bool RenderTransparent();
    bool UpdateMenuInput() { return false; }
    void CalculateFrameRate(float seconds);
    void DeleteQueuedObjects();
    void DeleteGameElement(GameElementBase* element);
    // The element of that name in the cast manager's container, or null.
    GameElementBase* FindGameElement(const char* name) const;
    GameElementBase* FindGameElement(const Ray& ray, int index) const;
    void PlaySfx(TSoundEffect effect) const;
    // A voice of the effect that the caller plays and hands back; null for
    // ESoundEffectInvalid.
    Voice* CreateSfx(TSoundEffect effect) const;
    void ReleaseSfx(Voice*& voice);
    void PushDebugStyle();
    void PopDebugStyle();
    void Reset() {}
    void CacheTexture(const char* path);

    // Settings-editor operations.
    void Reload(const char* castName);
    void LoadStateSettings();
    // A copy of a cast's element under the first free "<name><i>", its
    // settings carried over through a file in memory.
    void CloneObject(Object* object, const char* name);
    static void ExportSettings(File* file, Object* object, const char* name);
    static void ImportSettings(File* file, Object* object);
    void UpdateObjectBrowserContent() {}
    void ShowObjectBrowser() {}
    void SelectInObjectBrowser(Object*) {}
    void SaveAllSettings() {}
    void SaveSettings(Cast*, const char*) {}

    // Inspection.
    int GetFrameRate() const { return frameRate; }
    float GetFrameTime() const { return frameTime; }
    const std::vector<Object*>& GetObjectsToDelete() const { return objectsToDelete; }

protected:
    std::vector<Texture*> texturesToCache;
    std::vector<Object*> objectsToDelete;
    float lastDeltaTime = 0.0f;
    int frameRate = 0;
    int frameCount = 0;
    float frameTime = 0.0f;

private:
    // Queues an object that a cast or the element container holds, once.
    void QueueDeletion(Object* object);
};
