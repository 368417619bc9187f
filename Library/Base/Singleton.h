#pragma once
// One lazily created instance per manager class. Every instance is recorded in
// creation order so that all of them can be deleted through one pointer type.

class SingletonBase {
public:
    virtual ~SingletonBase();
};

constexpr int MAX_SINGLETONS = 128;

// Records a new instance; refused with an error when the table is full.
bool AddSingleton(SingletonBase* singleton);
// Drops an instance from the table without deleting it (its destructor runs).
void RemoveSingleton(SingletonBase* singleton);
// Deletes every instance, newest first. Tests call it to start from nothing.
void ReleaseSingletons();
int GetSingletonCount();
SingletonBase* GetSingleton(int index);

template <class T>
class Singleton : public SingletonBase {
public:
    static T* Instance() {
        if (!instance) {
            T* created = new T();
            instance = created;
            self = created;
            AddSingleton(created);
        }
        return instance;
    }

    static bool HasInstance() { return instance != nullptr; }

protected:
    Singleton() = default;
    // Clears the instance pointer, however the instance is deleted.
    ~Singleton() override {
        if (self == this) {
            instance = nullptr;
            self = nullptr;
            RemoveSingleton(this);
        }
    }

private:
    static inline T* instance = nullptr;
    // The same object seen as this base, taken while it was whole.
    static inline Singleton<T>* self = nullptr;
};
