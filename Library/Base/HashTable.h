/*
 * Add probes linearly from the key's home slot to the first free node, records the home in that
 * node's sourceIndex and raises the home node's elementCount. FindIndex then walks forward from
 * the home and checks only nodes whose sourceIndex names that home, exactly elementCount times.
 * Remove frees the node and lowers the count; lookups skip by sourceIndex rather than stopping at
 * free nodes, so no tombstones are needed. The iterator and GetValueArray visit occupied nodes in
 * slot order, and H supplies the hash whose low bits pick the home.
 */
#pragma once
// Open-addressing hash table with a fixed power-of-two capacity. Each node
// counts how many stored keys have it as their home slot, so a lookup stops
// after visiting only the keys that share its home.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "Console/OS.h"

// Hashes a key with its own CalcHash() (String keys).
template <class K>
struct ObjectCalcHash {
    uint32_t operator()(const K& key) const { return key.CalcHash(); }
};

// The string hash computed directly over the characters of the key.
template <class K>
struct StringCalcHash {
    uint32_t operator()(const K& key) const {
        uint32_t hash = 5381;
        for (const char* p = static_cast<const char*>(key); *p; ++p) {
            // Each char is sign-extended before it is added, so bytes above 0x7F add negative
            // amounts; for example, 0xE9 adds -23 modulo 2^32.
            hash = hash * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
        }
        return hash;
    }
};

// The key's own value (pointers and integers).
template <class K>
struct PointerCalcHash {
    uint32_t operator()(const K& key) const {
        if constexpr (std::is_pointer_v<K>) {
            // Pointers are truncated to their low 32 bits; Home uses only the lowest bits anyway.
            return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
        } else {
            return static_cast<uint32_t>(key);
        }
    }
};

template <class K, class V>
struct HashNode {
    static constexpr uint16_t EMPTY = 0xFFFF;
    V element = V();
    K key = K();
    // The home slot of the key stored in this node, or EMPTY when the node is free.
    uint16_t sourceIndex = EMPTY;
    // How many stored keys have this node as their home, wherever they sit; it says nothing about
    // the key stored here.
    uint16_t elementCount = 0;
};

template <class K, class V, class H>
class HashTable;

template <class K, class V, class H>
class HashTableIter {
public:
    HashTableIter(const HashTable<K, V, H>* owner, int slot) : table(owner), index(slot) {}

    const K& GetKey() const { return table->table[index].key; }
    V& GetValue() const { return table->table[index].element; }
    HashTableIter operator++(int) {
        HashTableIter previous = *this;
        index = table->NextOccupied(index + 1);
        return previous;
    }
    HashTableIter& operator++() {
        index = table->NextOccupied(index + 1);
        return *this;
    }
    // End() is the slot index tabSize, the value NextOccupied returns after the last occupied
    // node.
    bool operator==(const HashTableIter& other) const { return table == other.table && index == other.index; }
    bool operator!=(const HashTableIter& other) const { return !(*this == other); }

    const HashTable<K, V, H>* table;
    int index;
};

template <class K, class V, class H>
class HashTable {
public:
    typedef HashTableIter<K, V, H> Iterator;
    static constexpr uint16_t NOT_FOUND = 0xFFFF;
    // Slot indices must stay below the 0xFFFF marker.
    static constexpr int MAX_CAPACITY = 32768;

    // Capacity is rounded up to a power of two between 1 and MAX_CAPACITY: 100 becomes 128, 0
    // becomes 1 and 40000 becomes 32768.
    explicit HashTable(int capacity) : tabSize(RoundCapacity(capacity)) { Init(); }
    ~HashTable() { Exit(); }
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;

    void Init() {
        size = 0;
        table = new HashNode<K, V>[static_cast<size_t>(tabSize)];
    }
    void Exit() { Dispose(); }
    void Dispose() {
        delete[] table;
        table = nullptr;
        size = 0;
    }
    void Clear() {
        Dispose();
        Init();
    }

    // Adds the pair; a full table refuses it with an error.
    bool Add(const K& key, const V& value) {
        // Keeping size below tabSize guarantees that the probe loop meets a free node. A disposed
        // table also lands here, with the same full message.
        if (!table || size >= tabSize) {
            OSReport("***ERROR: HashTable::Add - table of %d entries is full\n", tabSize);
            return false;
        }
        const int home = Home(key);
        int i = home;
        while (table[i].sourceIndex != HashNode<K, V>::EMPTY) {
            i = (i + 1) & Mask();
        }
        ++size;
        // Example with capacity 8: A and B both have home 3, so A lands in node 3 and B in node 4.
        // Node 3's count becomes 2, and node 4's sourceIndex is 3.
        ++table[home].elementCount;
        table[i].sourceIndex = static_cast<uint16_t>(home);
        table[i].key = key;
        table[i].element = value;
        return true;
    }

    // The value stays in the node; only the key is reset.
    bool Remove(const K& key) {
        if (!table) {
            return false;
        }
        const int home = Home(key);
        const uint16_t index = FindIndex(home, key);
        if (index == NOT_FOUND) {
            return false;
        }
        table[index].sourceIndex = HashNode<K, V>::EMPTY;
        table[index].key = K();
        --table[home].elementCount;
        --size;
        return true;
    }

    bool Contains(const K& key) const { return Lookup(key) != NOT_FOUND; }

    V* Get(const K& key) const {
        const uint16_t index = Lookup(key);
        // The pointer addresses the node itself and lasts until Dispose or Clear frees the array.
        return index == NOT_FOUND ? nullptr : &table[index].element;
    }

    // The key must be present.
    V& operator[](const K& key) const { return *Get(key); }

    Iterator Find(const K& key) const {
        const uint16_t index = Lookup(key);
        return index == NOT_FOUND ? End() : Iterator(this, index);
    }

    Iterator Begin() const { return Iterator(this, NextOccupied(0)); }
    Iterator End() const { return Iterator(this, tabSize); }

    // Values come in slot order, not insertion order.
    std::vector<V> GetValueArray() const {
        std::vector<V> values;
        values.reserve(static_cast<size_t>(size));
        for (Iterator it = Begin(); it != End(); ++it) {
            values.push_back(it.GetValue());
        }
        return values;
    }

    int GetSize() const { return size; }
    int GetCapacity() const { return tabSize; }

    // Continuing the example, a lookup of B visits node 3 (A, no match), then node 4 (match), and
    // returns 4. A home with count 0 returns NOT_FOUND without probing.
    uint16_t FindIndex(int home, const K& key) const {
        const int candidates = table[home].elementCount;
        int i = home;
        for (int n = 0; n < candidates; ++n) {
            // Bounded: at most one full turn finds every key of this home.
            int steps = 0;
            // home is below 32768, so it never equals the EMPTY marker of a free node.
            while (table[i].sourceIndex != home && steps < tabSize) {
                i = (i + 1) & Mask();
                ++steps;
            }
            if (steps == tabSize) {
                return NOT_FOUND;
            }
            if (table[i].key == key) {
                return static_cast<uint16_t>(i);
            }
            i = (i + 1) & Mask();
        }
        return NOT_FOUND;
    }

private:
    friend class HashTableIter<K, V, H>;

    static int RoundCapacity(int capacity) {
        int rounded = 1;
        while (rounded < capacity && rounded < MAX_CAPACITY) {
            rounded <<= 1;
        }
        return rounded;
    }
    // Works as a modulus only because tabSize is a power of two.
    int Mask() const { return tabSize - 1; }
    int Home(const K& key) const { return static_cast<int>(pCalcHash(key) & static_cast<uint32_t>(Mask())); }
    uint16_t Lookup(const K& key) const { return table ? FindIndex(Home(key), key) : NOT_FOUND; }
    int NextOccupied(int from) const {
        for (int i = from; table && i < tabSize; ++i) {
            if (table[i].sourceIndex != HashNode<K, V>::EMPTY) {
                return i;
            }
        }
        return tabSize;
    }

    int size = 0;
    int tabSize;
    HashNode<K, V>* table = nullptr;
    H pCalcHash;
};
