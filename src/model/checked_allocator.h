// An allocator for the standard containers of the file writers, whose size follows the object:
// a request above the limit of every long-lived buffer (Buffer::kMaxBytes) or one the system
// cannot meet throws std::bad_alloc, which the writers catch, so that a save that runs out of
// memory fails and says so instead of ending the program. It takes its memory from malloc,
// which returns null rather than aborting, also under the sanitizers' allocator.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

#include "model/buffer.h"

namespace quorlane {

template <typename T>
struct CheckedAllocator {
    using value_type = T;

    CheckedAllocator() = default;
    template <typename U>
    CheckedAllocator(const CheckedAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n > Buffer<T>::kMaxBytes / sizeof(T)) throw std::bad_alloc();
        void* memory = std::malloc(n == 0 ? 1 : n * sizeof(T));
        if (memory == nullptr) throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* p, std::size_t) { std::free(p); }

    template <typename U>
    bool operator==(const CheckedAllocator<U>&) const {
        return true;
    }
};

}  // namespace quorlane
