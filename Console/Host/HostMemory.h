#pragma once
// The stand-in's own memory. The console's libraries keep their records apart
// from the program's heaps: whatever the stand-in keeps (command logs, traces,
// open files, threads) comes from the host's allocator, never through the
// program's operator new into the console's arenas and its memory tracker.
// Records that could grow with the length of a run are kept in rings of a
// fixed size, so a run of any length costs the same per frame.

#include <cstddef>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

// The host has run out of memory: nothing can go on. Reports and stops.
[[noreturn]] void HostOutOfMemory(size_t bytes);

template <class T>
struct HostAllocator {
    using value_type = T;

    HostAllocator() noexcept = default;
    template <class U>
    HostAllocator(const HostAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        const size_t bytes = count * sizeof(T);
        void* pointer = std::malloc(bytes > 0 ? bytes : 1);
        if (!pointer) {
            HostOutOfMemory(bytes);
        }
        return static_cast<T*>(pointer);
    }
    void deallocate(T* pointer, size_t) noexcept { std::free(pointer); }

    template <class U>
    bool operator==(const HostAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using HostVector = std::vector<T, HostAllocator<T>>;
template <class T>
using HostDeque = std::deque<T, HostAllocator<T>>;
template <class K, class V, class Less = std::less<K>>
using HostMap = std::map<K, V, Less, HostAllocator<std::pair<const K, V>>>;
using HostString = std::basic_string<char, std::char_traits<char>, HostAllocator<char>>;

// One object in host memory.
template <class T, class... Args>
T* HostNew(Args&&... args) {
    return new (HostAllocator<T>().allocate(1)) T(std::forward<Args>(args)...);
}

template <class T>
void HostDelete(T* object) {
    if (object) {
        object->~T();
        HostAllocator<T>().deallocate(object, 1);
    }
}

// The newest `capacity` elements, oldest first. The storage is taken once, on
// the first append, and kept until the ring is destroyed; an element that
// drops out is reset, so what it held goes back at once.
template <class T>
class HostRing {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const HostRing* ring, size_t index) : ring(ring), index(index) {}
        reference operator*() const { return (*ring)[index]; }
        pointer operator->() const { return &(*ring)[index]; }
        const_iterator& operator++() {
            ++index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++index;
            return old;
        }
        const_iterator& operator--() {
            --index;
            return *this;
        }
        const_iterator& operator+=(difference_type n) {
            index = static_cast<size_t>(static_cast<difference_type>(index) + n);
            return *this;
        }
        const_iterator operator+(difference_type n) const { return const_iterator(*this) += n; }
        const_iterator operator-(difference_type n) const { return const_iterator(*this) += -n; }
        difference_type operator-(const const_iterator& other) const {
            return static_cast<difference_type>(index) - static_cast<difference_type>(other.index);
        }
        reference operator[](difference_type n) const { return *(*this + n); }
        bool operator==(const const_iterator& other) const { return index == other.index; }
        auto operator<=>(const const_iterator& other) const { return index <=> other.index; }

    private:
        const HostRing* ring = nullptr;
        size_t index = 0;
    };
    using value_type = T;
    using size_type = size_t;
    using iterator = const_iterator;

    constexpr explicit HostRing(size_t capacity) : limit(capacity > 0 ? capacity : 1) {}

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    size_t capacity() const { return limit; }

    const T& operator[](size_t index) const { return slots[(first + index) % limit]; }
    T& operator[](size_t index) { return slots[(first + index) % limit]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[count - 1]; }
    T& back() { return (*this)[count - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, count); }

    // Appends, dropping the oldest element when the ring is full.
    void push_back(T value) { emplace_back() = std::move(value); }

    // Appends an element as T() made it, to be filled in place.
    T& emplace_back() {
        if (slots.empty()) {
            slots.resize(limit);
        }
        if (count == limit) {
            pop_front();
        }
        ++count;
        return back();
    }

    // Appends by taking over the oldest element's storage when the ring is
    // full, without resetting it: for records the caller fills completely,
    // so a full ring costs no more per element than one filling up.
    T& Recycle() {
        if (slots.empty()) {
            slots.resize(limit);
        }
        if (count == limit) {
            first = (first + 1) % limit;
            --count;
        }
        ++count;
        return back();
    }

    void pop_front() {
        if (count == 0) {
            return;
        }
        slots[first] = T();
        first = (first + 1) % limit;
        --count;
    }

    void clear() {
        while (count > 0) {
            pop_front();
        }
        first = 0;
    }

private:
    HostVector<T> slots;
    size_t limit;
    size_t first = 0;
    size_t count = 0;
};
