/*
 * Frees the display list the batch owns and zeroes its sizes.
 */
#include "Library/Graphics/wii/Batch.h"

Batch::~Batch() {
    delete[] displayList;
    displayList = nullptr;
    capacity = 0;
    length = 0;
}
