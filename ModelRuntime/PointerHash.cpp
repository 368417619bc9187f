/*
 * Keeps a heap-allocated ordered tree from addresses to data pointers behind plain functions.
 * Creation allocates the record, initializes it and adds its first buffer. Lookups all go through
 * Find. A failed insertion is only logged, so callers learn nothing from it.
 */
#include "ModelRuntime/PointerHash.h"

#include "ModelRuntime/Log.h"

namespace rig {

namespace {

void Add(pointer_hash& hash, const void* key, void* data) {
    if (!hash.Insert(key, data)) {
        RIG_ERROR(HashLogMessage, "Out of space in pointer hash table");
    }
}

}  // namespace

pointer_hash* NewPointerHash() {
    pointer_hash* hash = static_cast<pointer_hash*>(RIG_ALLOCATE(alignof(pointer_hash), sizeof(pointer_hash)));
    if (!hash) {
        return nullptr;
    }
    hash->Initialize();
    // Without its first buffer the tree can take no entries, so the record is released and
    // creation reports null.
    if (!hash->AddBuffer()) {
        RIG_DEALLOCATE(hash);
        return nullptr;
    }
    return hash;
}

void DeletePointerHash(pointer_hash* hash) {
    if (hash) {
        hash->Free();
        RIG_DEALLOCATE(hash);
    }
}

void AddPointerToHash(pointer_hash& hash, const void* key, void* data) { Add(hash, key, data); }

// A found entry is updated in place. Otherwise an entry is added and false is returned, even if
// the insertion ran out of space.
bool SetHashedPointerData(pointer_hash& hash, const void* key, void* data) {
    if (hash_entry* found = hash.Find(key)) {
        found->EntryData = data;
        return true;
    }
    Add(hash, key, data);
    return false;
}

bool GetHashedPointerData(const pointer_hash& hash, const void* key, void*& data) {
    const hash_entry* found = hash.Find(key);
    data = found ? found->EntryData : nullptr;
    return found != nullptr;
}

bool HashedPointerKeyExists(const pointer_hash& hash, const void* key) { return hash.Find(key) != nullptr; }

void RemovePointerFromHash(pointer_hash& hash, const void* key) { hash.Remove(key); }

}  // namespace rig
