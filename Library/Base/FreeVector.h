#pragma once

#include <vector>

// Empties a vector and gives its storage back at once (a plain clear keeps it:
// the heaps are small and fixed). Pointed-to objects are not deleted.
template <class T, class A>
void FreeVector(std::vector<T, A>& vector) {
    if (vector.capacity() > 0) {
        std::vector<T, A> empty(vector.get_allocator());
        vector.swap(empty);
    }
}
