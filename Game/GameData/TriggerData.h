#pragma once
// The profile's trigger managers, keyed by scene: owned here, given the game
// data's day, frame and save operations in map order, and found by kind for
// the scene the player is in.

#include <map>

#include "Game/GameData/Scene.h"

class Cast;
class SaveGame;
class TriggerManager;

class TriggerData {
public:
    TriggerData();
    // Deletes every manager.
    virtual ~TriggerData();

    // A new manager of that kind for the scene, which counts its scene's
    // triggers at once. Equal scenes keep the order of insertion.
    template <class T>
    T* AddManager(Scene::Id scene) {
        T* manager = new T(scene);
        Insert(manager);
        return manager;
    }
    // Of the managers of the current scene, the first of that kind; null
    // when none is (and outside any scene).
    template <class T>
    T* GetManager() const {
        auto range = managers.equal_range(currentScene);
        for (auto it = range.first; it != range.second; ++it) {
            if (T* manager = dynamic_cast<T*>(it->second)) {
                return manager;
            }
        }
        return nullptr;
    }
    // Every manager as the member "<class> (<scene>)", not owned by the cast.
    void AddManagersToCast(Cast& cast);

    void Reset();
    void NextDay();
    void Update(float seconds);
    // Each manager writes its own sections.
    void ProcessLoadSave(SaveGame& save);

    void SetCurrentScene(Scene::Id scene) { currentScene = scene; }
    Scene::Id GetCurrentScene() const { return currentScene; }
    const std::multimap<Scene::Id, TriggerManager*>& GetManagers() const { return managers; }

private:
    void Insert(TriggerManager* manager);

    std::multimap<Scene::Id, TriggerManager*> managers;
    Scene::Id currentScene;
};
