#pragma once
// Class-name registries: one factory per base class, filled by static
// initialisers in the registered classes' source files.

#include "Library/Base/HashTable.h"
#include "Library/Base/String.h"

// Logs a name that no class was registered under.
void ReportUnknownClass(const char* name);

template <class Base, class Key = String>
class GenericFactory {
public:
    typedef Base* (*Creator)();
    static constexpr int CAPACITY = 64;

    static GenericFactory& Instance() {
        static GenericFactory factory;
        return factory;
    }

    bool Register(const Key& name, Creator creator) { return registry.Add(name, creator); }

    // Unknown names give null, reported once through Message when asked.
    Base* Create(const Key& name, bool report) const {
        if (Creator* creator = registry.Get(name)) {
            return (*creator)();
        }
        if (report) {
            ReportUnknownClass(static_cast<const char*>(name));
        }
        return nullptr;
    }

    bool IsRegistered(const Key& name) const { return registry.Contains(name); }
    int GetCount() const { return registry.GetSize(); }

private:
    GenericFactory() : registry(CAPACITY) {}

    HashTable<Key, Creator, ObjectCalcHash<Key>> registry;
};

// Creates Derived for the factory of Base. A static object of this type
// registers the class under its name before main runs.
template <class Base, class Derived, class Key = String>
class FactoryRegister {
public:
    explicit FactoryRegister(const char* name) { GenericFactory<Base, Key>::Instance().Register(Key(name), &CreateInstance); }

    static Base* CreateInstance() { return new Derived(); }
};
