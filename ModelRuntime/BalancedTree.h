#pragma once
// An ordered map kept height-balanced (AVL), with its entries taken from
// pooled buffers allocated through the runtime's hooks, so a map of thousands
// of keys costs a few allocations. A key equal to one present is inserted
// again (to the right); a search stops at the first equal key it meets.
// The record is plain: zero-fill it, or call Initialize, before use.

#include <cstdint>

#include "ModelRuntime/Memory.h"

namespace rig {

template <typename Key, typename Data, typename Less>
struct balanced_tree {
    struct entry {
        Key EntryKey;
        Data EntryData;
        entry* Left;
        // The right child, with the balance in its two low bits.
        uintptr_t RightAndBalance;
    };

    // Balances: which side is higher.
    static constexpr uintptr_t LEFT_HIGHER = 0;
    static constexpr uintptr_t BALANCED = 1;
    static constexpr uintptr_t RIGHT_HIGHER = 2;
    static constexpr uintptr_t BALANCE_MASK = 3;

    struct buffer {
        buffer* Next;
        int32_t EntryCount;
        entry* Entries() { return reinterpret_cast<entry*>(this + 1); }
    };
    static_assert(sizeof(buffer) % alignof(entry) == 0);

    static constexpr int32_t FIRST_BUFFER_ENTRIES = 32;
    static constexpr int32_t MAX_BUFFER_ENTRIES = 4096;
    // An AVL tree of this height would need more entries than memory holds.
    static constexpr int32_t MAX_HEIGHT = 64;

    // A free entry keeps in Left the next free entry and in RightAndBalance how
    // many entries after it in its buffer are free too (never handed out yet).
    entry* FirstFree;
    entry* Smallest;
    entry* Largest;
    entry* Root;
    buffer* Buffers;
    int32_t Count;

    void Initialize() {
        FirstFree = Smallest = Largest = Root = nullptr;
        Buffers = nullptr;
        Count = 0;
    }

    // Frees every buffer; the tree is empty afterwards.
    void Free() {
        while (Buffers) {
            buffer* next = Buffers->Next;
            RIG_DEALLOCATE(Buffers);
            Buffers = next;
        }
        Initialize();
    }

    entry* Find(const Key& key) const {
        entry* node = Root;
        while (node) {
            if (Less()(key, node->EntryKey)) {
                node = node->Left;
            } else if (Less()(node->EntryKey, key)) {
                node = Right(node);
            } else {
                return node;
            }
        }
        return nullptr;
    }

    // The new entry, or null when no entry could be allocated.
    entry* Insert(const Key& key, const Data& data) {
        entry* added = TakeEntry();
        if (!added) {
            return nullptr;
        }
        added->EntryKey = key;
        added->EntryData = data;
        added->Left = nullptr;
        added->RightAndBalance = BALANCED;

        entry* path[MAX_HEIGHT];
        int32_t sides[MAX_HEIGHT];
        int32_t depth = 0;
        bool allLeft = true;
        bool allRight = true;
        for (entry* node = Root; node;) {
            const int32_t side = Less()(key, node->EntryKey) ? 0 : 1;
            path[depth] = node;
            sides[depth++] = side;
            allLeft = allLeft && side == 0;
            allRight = allRight && side == 1;
            node = Child(node, side);
        }
        if (depth == 0) {
            Root = added;
        } else {
            SetChild(path[depth - 1], sides[depth - 1], added);
        }
        if (allLeft) {
            Smallest = added;
        }
        if (allRight) {
            Largest = added;
        }
        ++Count;

        for (int32_t i = depth - 1; i >= 0; --i) {
            entry* node = path[i];
            const uintptr_t grown = sides[i] == 0 ? LEFT_HIGHER : RIGHT_HIGHER;
            const uintptr_t balance = Balance(node);
            if (balance == BALANCED) {
                SetBalance(node, grown);
                continue;
            }
            if (balance != grown) {
                SetBalance(node, BALANCED);
            } else {
                Replace(path, sides, i, Rotate(node, sides[i]));
            }
            break;
        }
        return added;
    }

    // Removes the entry that a search for the key finds; false when none.
    bool Remove(const Key& key) {
        entry* path[MAX_HEIGHT];
        int32_t sides[MAX_HEIGHT];
        int32_t depth = 0;
        entry* target = Root;
        while (target) {
            int32_t side;
            if (Less()(key, target->EntryKey)) {
                side = 0;
            } else if (Less()(target->EntryKey, key)) {
                side = 1;
            } else {
                break;
            }
            path[depth] = target;
            sides[depth++] = side;
            target = Child(target, side);
        }
        if (!target) {
            return false;
        }
        const int32_t targetDepth = depth;
        path[depth] = target;
        int32_t shrinkFrom;  // the deepest node whose side shrank
        if (target->Left && Right(target)) {
            // The largest entry of the left subtree takes the target's place.
            sides[depth++] = 0;
            entry* largest = target->Left;
            while (Right(largest)) {
                path[depth] = largest;
                sides[depth++] = 1;
                largest = Right(largest);
            }
            SetChild(depth - 1 == targetDepth ? target : path[depth - 1], sides[depth - 1], largest->Left);
            largest->Left = target->Left;
            largest->RightAndBalance = target->RightAndBalance;
            Replace(path, sides, targetDepth, largest);
            path[targetDepth] = largest;
            shrinkFrom = depth - 1;
        } else {
            Replace(path, sides, targetDepth, target->Left ? target->Left : Right(target));
            shrinkFrom = targetDepth - 1;
        }

        for (int32_t i = shrinkFrom; i >= 0; --i) {
            entry* node = path[i];
            const uintptr_t shrunkSide = sides[i] == 0 ? LEFT_HIGHER : RIGHT_HIGHER;
            const uintptr_t balance = Balance(node);
            if (balance == BALANCED) {
                SetBalance(node, sides[i] == 0 ? RIGHT_HIGHER : LEFT_HIGHER);
                break;
            }
            if (balance == shrunkSide) {
                SetBalance(node, BALANCED);
                continue;
            }
            // The other side is two higher: rotate it up.
            const int32_t higher = 1 - sides[i];
            const bool heightKept = Balance(Child(node, higher)) == BALANCED;
            Replace(path, sides, i, Rotate(node, higher));
            if (heightKept) {
                break;
            }
        }

        if (target == Smallest || target == Largest) {
            Smallest = Largest = Root;
            while (Smallest && Smallest->Left) {
                Smallest = Smallest->Left;
            }
            while (Largest && Right(Largest)) {
                Largest = Right(Largest);
            }
        }
        --Count;
        target->Left = FirstFree;
        target->RightAndBalance = 0;
        FirstFree = target;
        return true;
    }

    // Adds a buffer of free entries (32, doubling with each buffer up to
    // MAX_BUFFER_ENTRIES); false when it cannot be allocated.
    bool AddBuffer() {
        const int32_t entries = !Buffers                                  ? FIRST_BUFFER_ENTRIES
                                : Buffers->EntryCount < MAX_BUFFER_ENTRIES ? Buffers->EntryCount * 2
                                                                           : MAX_BUFFER_ENTRIES;
        buffer* added = static_cast<buffer*>(
            RIG_ALLOCATE(static_cast<int32_t>(alignof(entry)),
                         static_cast<int64_t>(sizeof(buffer)) + static_cast<int64_t>(entries) * sizeof(entry)));
        if (!added) {
            return false;
        }
        added->Next = Buffers;
        added->EntryCount = entries;
        Buffers = added;
        entry* first = added->Entries();
        first->Left = FirstFree;
        first->RightAndBalance = static_cast<uintptr_t>(entries - 1);
        FirstFree = first;
        return true;
    }

    // The height of the tree (for tests): 0 when empty.
    int32_t Height() const { return HeightOf(Root); }

    static entry* Right(const entry* node) { return reinterpret_cast<entry*>(node->RightAndBalance & ~BALANCE_MASK); }

private:
    static uintptr_t Balance(const entry* node) { return node->RightAndBalance & BALANCE_MASK; }
    static void SetBalance(entry* node, uintptr_t balance) {
        node->RightAndBalance = (node->RightAndBalance & ~BALANCE_MASK) | balance;
    }
    static entry* Child(const entry* node, int32_t side) { return side == 0 ? node->Left : Right(node); }
    static void SetChild(entry* node, int32_t side, entry* child) {
        if (side == 0) {
            node->Left = child;
        } else {
            node->RightAndBalance = reinterpret_cast<uintptr_t>(child) | Balance(node);
        }
    }

    // Links `child` where path[index] hangs.
    void Replace(entry** path, const int32_t* sides, int32_t index, entry* child) {
        if (index == 0) {
            Root = child;
        } else {
            SetChild(path[index - 1], sides[index - 1], child);
        }
    }

    // Rotates the higher side (0 left, 1 right) of a node that is two higher
    // there; returns the subtree's new top.
    static entry* Rotate(entry* node, int32_t side) {
        const uintptr_t heavy = side == 0 ? LEFT_HIGHER : RIGHT_HIGHER;
        const uintptr_t light = side == 0 ? RIGHT_HIGHER : LEFT_HIGHER;
        entry* child = Child(node, side);
        const uintptr_t childBalance = Balance(child);
        if (childBalance != light) {
            // Single rotation.
            SetChild(node, side, Child(child, 1 - side));
            SetChild(child, 1 - side, node);
            if (childBalance == BALANCED) {
                SetBalance(node, heavy);
                SetBalance(child, light);
            } else {
                SetBalance(node, BALANCED);
                SetBalance(child, BALANCED);
            }
            return child;
        }
        // Double rotation through the child's inner grandchild.
        entry* inner = Child(child, 1 - side);
        const uintptr_t innerBalance = Balance(inner);
        SetChild(child, 1 - side, Child(inner, side));
        SetChild(node, side, Child(inner, 1 - side));
        SetChild(inner, side, child);
        SetChild(inner, 1 - side, node);
        SetBalance(node, innerBalance == heavy ? light : BALANCED);
        SetBalance(child, innerBalance == light ? heavy : BALANCED);
        SetBalance(inner, BALANCED);
        return inner;
    }

    entry* TakeEntry() {
        if (!FirstFree && !AddBuffer()) {
            return nullptr;
        }
        entry* taken = FirstFree;
        if (taken->RightAndBalance > 0) {
            entry* following = taken + 1;
            following->Left = taken->Left;
            following->RightAndBalance = taken->RightAndBalance - 1;
            FirstFree = following;
        } else {
            FirstFree = taken->Left;
        }
        return taken;
    }

    static int32_t HeightOf(const entry* node) {
        if (!node) {
            return 0;
        }
        const int32_t left = HeightOf(node->Left);
        const int32_t right = HeightOf(Right(node));
        return 1 + (left > right ? left : right);
    }
};

}  // namespace rig
