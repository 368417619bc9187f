#pragma once
// Values in packed records and loaded sections may lie at addresses their
// type does not guarantee: they are read and written through a copy.

#include <cstring>

namespace rig {

template <typename T>
T LoadUnaligned(const void* address) {
    T value;
    std::memcpy(&value, address, sizeof(value));
    return value;
}

template <typename T>
void StoreUnaligned(void* address, const T& value) {
    std::memcpy(address, &value, sizeof(value));
}

}  // namespace rig
