#pragma once
// The pointer hash: despite its name an ordered map from addresses to data
// pointers (a balanced tree with pooled entries). Tree conversions use it to
// convert an object reached along several paths once and to find its copy.

#include <functional>

#include "ModelRuntime/BalancedTree.h"

namespace rig {

typedef balanced_tree<const void*, void*, std::less<const void*>> pointer_hash;
typedef pointer_hash::entry hash_entry;

// The record and its first buffer, or null.
pointer_hash* NewPointerHash();
void DeletePointerHash(pointer_hash* hash);  // null is ignored

// Inserts an entry; a key already present gets a second one.
void AddPointerToHash(pointer_hash& hash, const void* key, void* data);
// True when the key existed (its data replaced), false when an entry was added.
bool SetHashedPointerData(pointer_hash& hash, const void* key, void* data);
// True and the data, or false and null.
bool GetHashedPointerData(const pointer_hash& hash, const void* key, void*& data);
bool HashedPointerKeyExists(const pointer_hash& hash, const void* key);
void RemovePointerFromHash(pointer_hash& hash, const void* key);

}  // namespace rig
