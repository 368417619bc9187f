#pragma once
// One display list: a pre-built draw call that the render device builds,
// changes and draws.

#include "Console/Types.h"

class Batch {
public:
    // Takes ownership of the list (made with new[]).
    Batch(u8* list, int listCapacity, int listLength) : displayList(list), capacity(listCapacity), length(listLength) {}
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    u8* displayList;
    int capacity;  // bytes allocated
    int length;    // bytes used
    u32 renderToken = 0;  // token of the last draw of it
};
