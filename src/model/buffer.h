// Zero-filled, 16-byte aligned arrays that report a failed allocation instead of throwing.
// Every long-lived pixel buffer, map and mesh array is one of these.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <utility>

namespace quorlane {

template <typename T>
class Buffer {
public:
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 34;

    Buffer() = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    Buffer(Buffer&& other) noexcept { swap(other); }
    Buffer& operator=(Buffer&& other) noexcept {
        Buffer moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~Buffer() { release(); }

    // Replaces the contents with `count` zeroed elements. Returns false, leaving the buffer
    // empty, when the memory is not there.
    // Requests above kMaxBytes fail too: the system may promise such memory and fail only when
    // it is touched.
    bool allocate(std::size_t count) {
        release();
        if (count > kMaxBytes / sizeof(T)) return false;
        // calloc: zeroed, 16-byte aligned, and large blocks come as untouched zero pages.
        void* memory = std::calloc(count == 0 ? 1 : count, sizeof(T));
        if (memory == nullptr) return false;
        data_ = static_cast<T*>(memory);
        size_ = count;
        return true;
    }
    // Room given in bytes, rounded up to whole elements.
    bool allocateBytes(std::size_t bytes) { return allocate((bytes + sizeof(T) - 1) / sizeof(T)); }

    void release() {
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
    }
    void swap(Buffer& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return data_ == nullptr; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    T* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace quorlane
