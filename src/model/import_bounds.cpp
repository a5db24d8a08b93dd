#include "model/import_bounds.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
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

bool isNumber(std::string_view word) {
    float value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

struct PlyProperty {
    bool list = false;
    std::string_view countType;  // of a list
    std::string_view type;       // of the property, or of a list's items
};

struct PlyElement {
    std::uint64_t count = 0;
    std::uint64_t minBytes = 0;  // of one element
    std::vector<PlyProperty> properties;
};

bool signedType(std::string_view type) {
    return type == "char" || type == "int8" || type == "short" || type == "int16" ||
           type == "int" || type == "int32";
}

// Walks the elements of a binary body: every list's length (read in the file's byte order)
// must fit the bytes that are left, so the library never makes room for more.
bool binaryPlyFits(ByteView body, const std::vector<PlyElement>& elements, bool bigEndian) {
    std::size_t at = 0;
    for (const PlyElement& e : elements) {
        for (std::uint64_t i = 0; i < e.count; ++i) {
            for (const PlyProperty& p : e.properties) {
                std::uint64_t items = 1;
                if (p.list) {
                    const std::uint64_t n = plyTypeSize(p.countType);
                    if (body.size() - at < n) return false;
                    std::uint64_t length = 0;
                    for (std::uint64_t k = 0; k < n; ++k) {
                        const std::uint64_t byte = body[at + (bigEndian ? k : n - 1 - k)];
                        length = length << 8 | byte;
                    }
                    if (signedType(p.countType) && (length >> (8 * n - 1)) != 0) return false;
                    at += n;
                    items = length;
                }
                const std::uint64_t size = plyTypeSize(p.type);
                if (items > (body.size() - at) / size) return false;
                at += items * size;
            }
        }
    }
    return true;
}

// Walks the elements of a text body, word by word: a number per property, and for a list
// its length followed by that many numbers.
bool textPlyFits(ByteView body, const std::vector<PlyElement>& elements) {
    std::size_t at = 0;
    const auto word = [&]() -> std::string_view {
        while (at < body.size() && std::isspace(body[at])) ++at;
        const std::size_t start = at;
        while (at < body.size() && !std::isspace(body[at])) ++at;
        return {reinterpret_cast<const char*>(body.data()) + start, at - start};
    };
    for (const PlyElement& e : elements) {
        for (std::uint64_t i = 0; i < e.count; ++i) {
            for (const PlyProperty& p : e.properties) {
                std::uint64_t items = 1;
                if (p.list) {
                    const std::optional<std::uint64_t> length = countOf(word());
                    // Every item takes two bytes at the least.
                    if (!length || *length > (body.size() - at) / 2 + 1) return false;
                    items = *length;
                }
                for (std::uint64_t k = 0; k < items; ++k) {
                    if (!isNumber(word())) return false;
                }
            }
        }
    }
    return true;
}

std::string tooLarge(std::uint64_t count, std::uint64_t have) {
    return "its header declares " + std::to_string(count) + " elements, more than the " +
           std::to_string(have) + " bytes after it can hold";
}

// An element's or a property's name: a letter or '_', then letters, digits, '_' and '-'.
bool isName(std::string_view word) {
    const auto letter = [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
    };
    return !word.empty() && letter(word[0]) && std::all_of(word.begin(), word.end(), [&](char c) {
        return letter(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-';
    });
}

bool printable(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) {
        return c == '\t' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    });
}

// The library's .ply reader runs past its buffer on headers it does not expect, so the header
// must be one of the format's own: "ply", a known format, elements with counts, properties
// of known types, comments, and "end_header". Then the elements must fit what follows it.
std::optional<std::string> plyFault(ByteView bytes) {
    const std::string malformed = "its .ply header is not one of the format's own";
    LineReader reader(bytes);
    std::string_view line;
    if (!reader.next(line) || line != "ply") return malformed;
    std::optional<bool> binary;
    bool bigEndian = false;
    std::vector<PlyElement> elements;
    while (reader.next(line)) {
        if (!printable(line)) return malformed;
        const std::vector<std::string_view> w = wordsOf(line);
        if (w.empty()) return malformed;
        if (w[0] == "comment" || w[0] == "obj_info") continue;
        if (w[0] == "format") {
            if (w.size() != 3 || binary ||
                (w[1] != "ascii" && w[1] != "binary_little_endian" && w[1] != "binary_big_endian"))
                return malformed;
            binary = w[1] != "ascii";
            bigEndian = w[1] == "binary_big_endian";
        } else if (w[0] == "element") {
            const std::optional<std::uint64_t> count = w.size() == 3 ? countOf(w[2]) : std::nullopt;
            if (!binary || !count || !isName(w[1])) return malformed;
            elements.push_back({*count, 0, {}});
        } else if (w[0] == "property") {
            const bool list = w.size() == 5 && w[1] == "list";
            if (elements.empty() || (w.size() != 3 && !list) || !isName(w.back())) return malformed;
            // A list holds at least its length; a fixed property its size.
            const std::uint64_t size = plyTypeSize(w[list ? 2 : 1]);
            if (size == 0 || (list && (plyTypeSize(w[3]) == 0 || w[2].rfind("float", 0) == 0 ||
                                       w[2] == "double")))
                return malformed;
            std::uint64_t& bytesOfOne = elements.back().minBytes;
            bytesOfOne = std::min(bytesOfOne + (*binary ? size : 2), kCountLimit);
            elements.back().properties.push_back(list ? PlyProperty{true, w[2], w[3]}
                                                      : PlyProperty{false, {}, w[1]});
        } else if (w[0] == "end_header" && w.size() == 1) {
            const std::uint64_t have = reader.remaining();
            std::uint64_t need = 0;  // never above `have`, so nothing here overflows
            for (const PlyElement& e : elements) {
                const std::uint64_t bytesOfOne = std::max<std::uint64_t>(e.minBytes, 1);
                if (e.count > (have - need) / bytesOfOne) return tooLarge(e.count, have);
                need += e.count * bytesOfOne;
            }
            const ByteView body = bytes.subspan(bytes.size() - have);
            const bool fits =
                *binary ? binaryPlyFits(body, elements, bigEndian) : textPlyFits(body, elements);
            if (!fits) return "its .ply elements do not fit the bytes after its header";
            return std::nullopt;
        } else {
            return malformed;
        }
    }
    return malformed;  // no end_header
}

// The words of the next line that holds any, without its comment; false at the end.
bool nextWords(LineReader& reader, std::vector<std::string_view>& words) {
    std::string_view line;
    while (reader.next(line)) {
        const std::size_t hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        words = wordsOf(line);
        if (!words.empty()) return true;
    }
    return false;
}

// The library's .off reader reads past the lines that are there when the counts promise
// more, so the whole file is checked first: the keyword ("OFF" and its variants of three
// coordinates), the counts, a line of at least three numbers per vertex, and per face a corner
// count followed by that many corners that name vertices.
std::optional<std::string> offFault(ByteView bytes) {
    const std::string malformed = "its .off lines do not hold what its counts promise";
    LineReader reader(bytes);
    std::vector<std::string_view> words;
    if (!nextWords(reader, words)) return malformed;
    const std::string_view keyword = words[0];
    if (keyword.size() < 3 || keyword.substr(keyword.size() - 3) != "OFF" ||
        keyword.find_first_not_of("STCN") < keyword.size() - 3) {
        return "it does not start with an .off keyword of three coordinates";
    }
    words.erase(words.begin());
    if (words.empty() && !nextWords(reader, words)) return malformed;
    const std::optional<std::uint64_t> vertices = countOf(words[0]);
    const std::optional<std::uint64_t> faces =
        words.size() > 1 ? countOf(words[1]) : std::optional<std::uint64_t>();
    if (!vertices || !faces) return malformed;
    // "0 0 0" and a line end per vertex; a number and a separator per face at the least
    // (the counts are at most kCountLimit + 1, so the sum cannot overflow).
    if (*vertices * 6 + *faces * 2 > reader.remaining()) {
        return tooLarge(*vertices + *faces, reader.remaining());
    }
    for (std::uint64_t v = 0; v < *vertices; ++v) {
        if (!nextWords(reader, words) || words.size() < 3 ||
            !std::all_of(words.begin(), words.begin() + 3, isNumber)) {
            return malformed;
        }
    }
    for (std::uint64_t f = 0; f < *faces; ++f) {
        if (!nextWords(reader, words)) return malformed;
        const std::optional<std::uint64_t> corners = countOf(words[0]);
        if (!corners || *corners == 0 || words.size() <= *corners) return malformed;
        for (std::uint64_t c = 1; c <= *corners; ++c) {
            const std::optional<std::uint64_t> corner = countOf(words[c]);
            if (!corner || *corner >= *vertices) return malformed;
        }
    }
    return std::nullopt;
}

// A binary glTF: a 12-byte header whose length is the file's, then chunks of an 8-byte
// header and their length, all inside the file (the library makes room for each chunk's
// length before it reads it).
std::optional<std::string> glbFault(ByteView bytes) {
    const auto word = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                          static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    if (bytes.size() < 12 || word(8) != bytes.size()) {
        return "its .glb header does not give the file's length";
    }
    for (std::size_t at = 12; at < bytes.size();) {
        if (bytes.size() - at < 8 || word(at) > bytes.size() - at - 8) {
            return "a .glb chunk runs past the end of the file";
        }
        at += 8 + std::size_t{word(at)};
    }
    return std::nullopt;
}

// An .obj file is text. The library's .obj reader takes a zero byte for the end of its buffer
// and was seen to damage memory on files with such bytes inside.
std::optional<std::string> objFault(ByteView bytes) {
    const bool text = std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t c) {
        return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
    if (text) return std::nullopt;
    return "it is not a text file, as an .obj file is";
}

}  // namespace

std::optional<std::string> countsBeyondImage(ByteView bytes, ObjectKind kind) {
    if (kind == ObjectKind::Ply) return plyFault(bytes);
    if (kind == ObjectKind::Off) return offFault(bytes);
    if (kind == ObjectKind::Glb) return glbFault(bytes);
    if (kind == ObjectKind::Obj) return objFault(bytes);
    return std::nullopt;
}

}  // namespace quorlane
