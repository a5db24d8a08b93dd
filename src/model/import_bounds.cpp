#include "model/import_bounds.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorlane {

namespace {

constexpr std::uint64_t kCountLimit = std::uint64_t{1} << 40;

// Reads the header's text line by line, without passing the end of the image.
class LineReader {
  public:
    explicit LineReader(ByteView bytes) : bytes_(bytes) {}
    bool next(std::string_view& line) {
        if (pos_ >= bytes_.size()) return false;
        const std::size_t start = pos_;
        while (pos_ < bytes_.size() && bytes_[pos_] != '\n') ++pos_;
        line = {reinterpret_cast<const char*>(bytes_.data()) + start, pos_ - start};
        if (pos_ < bytes_.size()) ++pos_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    }
    std::size_t remaining() const { return bytes_.size() - pos_; }

  private:
    ByteView bytes_;
    std::size_t pos_ = 0;
};

// The words of a line, separated by white space.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A count of decimal digits, held at kCountLimit + 1 when it is larger (no image is that
// large); nothing when the word is not a count.
std::optional<std::uint64_t> countOf(std::string_view word) {
    if (word.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = std::min(value * 10 + static_cast<std::uint64_t>(c - '0'), kCountLimit + 1);
    }
    return value;
}

// Bytes of a .ply property type in a binary file (0 for a name the format does not have).
std::uint64_t plyTypeSize(std::string_view type) {
    struct Size {
        std::string_view name;
        std::uint64_t bytes;
    };
    constexpr std::array<Size, 16> kSizes = {{{"char", 1},
                                              {"int8", 1},
                                              {"uchar", 1},
                                              {"uint8", 1},
                                              {"short", 2},
                                              {"int16", 2},
                                              {"ushort", 2},
                                              {"uint16", 2},
                                              {"int", 4},
                                              {"int32", 4},
                                              {"uint", 4},
                                              {"uint32", 4},
                                              {"float", 4},
                                              {"float32", 4},
                                              {"double", 8},
                                              {"float64", 8}}};
    for (const Size& s : kSizes) {
        if (s.name == type) return s.bytes;
    }
    return 0;
}

struct PlyElement {
    std::uint64_t count = 0;
    std::uint64_t minBytes = 0;  // of one element
};

std::string tooLarge(std::uint64_t count, std::uint64_t have) {
    return "its header declares " + std::to_string(count) + " elements, more than the " +
           std::to_string(have) + " bytes after it can hold";
}

std::optional<std::string> plyBeyond(ByteView bytes) {
    LineReader reader(bytes);
    std::string_view line;
    bool binary = false;
    std::vector<PlyElement> elements;
    while (reader.next(line)) {
        const std::vector<std::string_view> w = wordsOf(line);
        if (w.empty()) continue;
        if (w[0] == "format" && w.size() > 1) binary = w[1] != "ascii";
        if (w[0] == "element") {
            if (w.size() < 3) return std::nullopt;
            const std::optional<std::uint64_t> count = countOf(w[2]);
            if (!count) return std::nullopt;
            elements.push_back({*count, 0});
        }
        if (w[0] == "property" && !elements.empty() && w.size() >= 3) {
            // A list holds at least its length; a fixed property its size.
            const std::uint64_t size = plyTypeSize(w[1] == "list" ? w[2] : w[1]);
            std::uint64_t& bytesOfOne = elements.back().minBytes;
            bytesOfOne = std::min(bytesOfOne + (binary ? size : 2), kCountLimit);
        }
        if (w[0] == "end_header") {
            const std::uint64_t have = reader.remaining();
            std::uint64_t need = 0;  // never above `have`, so nothing here overflows
            for (const PlyElement& e : elements) {
                const std::uint64_t bytesOfOne = std::max<std::uint64_t>(e.minBytes, 1);
                if (e.count > (have - need) / bytesOfOne) return tooLarge(e.count, have);
                need += e.count * bytesOfOne;
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::string> offBeyond(ByteView bytes) {
    LineReader reader(bytes);
    std::string_view line;
    std::vector<std::string_view> numbers;
    bool keyword = true;
    while (numbers.size() < 2 && reader.next(line)) {
        const std::size_t hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> w = wordsOf(line);
        std::size_t first = 0;
        if (keyword && !w.empty()) {
            keyword = false;
            first = 1;  // "OFF" and its variants; the counts may follow on the same line
        }
        for (std::size_t i = first; i < w.size(); ++i) numbers.push_back(w[i]);
    }
    if (numbers.size() < 2) return std::nullopt;
    const std::optional<std::uint64_t> vertices = countOf(numbers[0]);
    const std::optional<std::uint64_t> faces = countOf(numbers[1]);
    if (!vertices || !faces) return std::nullopt;
    // "0 0 0" and a line end per vertex; a number and a separator per face at the least
    // (the counts are at most kCountLimit + 1, so the sum cannot overflow).
    if (*vertices * 6 + *faces * 2 > reader.remaining()) {
        return tooLarge(*vertices + *faces, reader.remaining());
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> countsBeyondImage(ByteView bytes, ObjectKind kind) {
    if (kind == ObjectKind::Ply) return plyBeyond(bytes);
    if (kind == ObjectKind::Off) return offBeyond(bytes);
    return std::nullopt;
}

}  // namespace quorlane
