#include "model/object_file.h"

#include <cstdio>

namespace quorlane {

namespace {

// A file opened for reading, closed when it goes out of scope.
class InputFile {
  public:
    explicit InputFile(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}
    ~InputFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The size in bytes, or nothing when the file is not open or cannot be sized.
    std::optional<std::size_t> size() {
        if (file_ == nullptr || std::fseek(file_, 0, SEEK_END) != 0) return std::nullopt;
        const long end = std::ftell(file_);
        if (end < 0 || std::fseek(file_, 0, SEEK_SET) != 0) return std::nullopt;
        return static_cast<std::size_t>(end);
    }
    bool read(std::uint8_t* out, std::size_t count) {
        return std::fread(out, 1, count, file_) == count;
    }

  private:
    std::FILE* file_;
};

std::optional<Buffer<std::uint8_t>> readFileBytes(const std::string& path, bool whole,
                                                  std::size_t count) {
    InputFile file(path);
    const std::optional<std::size_t> size = file.size();
    if (!size) return std::nullopt;
    if (whole) count = *size;
    if (*size < count) return std::nullopt;
    Buffer<std::uint8_t> bytes;
    if (!bytes.allocate(count) || !file.read(bytes.data(), count)) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<Buffer<std::uint8_t>> readWholeFile(const std::string& path) {
    return readFileBytes(path, true, 0);
}

std::optional<Buffer<std::uint8_t>> readFilePrefix(const std::string& path, std::size_t count) {
    return readFileBytes(path, false, count);
}

std::optional<ObjectFileImage> readObjectFile(const std::string& path) {
    std::optional<Buffer<std::uint8_t>> bytes = readWholeFile(path);
    if (!bytes) return std::nullopt;
    ObjectFileImage image;
    image.bytes = std::move(*bytes);
    image.kind = objectKindOf(image.view(), path);
    image.path = path;
    return image;
}

bool writeWholeFile(const std::string& path, const void* bytes, std::size_t size) {
    // The bytes go to a file of their own beside the target first, which then takes the
    // target's name in one step: a write that fails half-way never replaces a good file.
    const std::string part = path + kPartSuffix;
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    if (std::fclose(file) == 0 && written && std::rename(part.c_str(), path.c_str()) == 0) {
        return true;
    }
    std::remove(part.c_str());
    return false;
}

}  // namespace quorlane
