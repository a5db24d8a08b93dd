// The .asc keyword scanner. The scan is run twice for a load: by countAsc without
// destinations (so that only a readable image replaces the object) and by readAsc with them.
#include "model/file_asc.h"

#include <array>
#include <cstring>
#include <string_view>

namespace quorlane {

namespace {

constexpr int kMaxDigits = 9;
constexpr int kFractionDigits = 7;

bool isDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}
bool startsNumber(std::uint8_t c) {
    return isDigit(c) || c == '.' || c == '-';
}

class Scanner;
float coordinateValue(const Scanner& s, std::size_t at);

// Forward searches over the image. Each search, named for its use, remembers its last answer:
// a search that starts between the last start and the last match has the same match. The
// reader repeats the same searches line after line, so hostile images (thousands of keywords
// with their numbers far behind) are still scanned in linear time.
class Scanner {
  public:
    explicit Scanner(ByteView bytes) : bytes_(bytes) {}

    // Keywords; the letters of a vertex line and the ".", "-" or digit after each; digits.
    enum Search {
        kVertices,
        kFace,
        kVert,
        kX,
        kY,
        kZ,
        kNumberX,
        kNumberY,
        kNumberZ,
        kCountDigit,
        kFaceNumber,
        kCorner0,
        kCorner1,
        kCorner2,
        kSearches
    };

    std::optional<std::size_t> find(Search search, std::size_t from) {
        Memo& memo = memos_[search];
        if (memo.valid && from >= memo.from && from <= memo.found) return memo.found;
        std::optional<std::size_t> found = scan(search, from);
        if (found) memo = {true, from, *found};
        return found;
    }
    std::size_t size() const { return bytes_.size(); }
    std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }

    // The coordinate at `at` (see coordinateValue), remembered like the digit runs.
    float coordinate(std::size_t at) {
        for (const Number& n : numbers_) {
            if (n.start == at) return n.value;
        }
        Number& n = numbers_[nextNumber_++ % numbers_.size()];
        n = {at, coordinateValue(*this, at)};
        return n.value;
    }

    // The end of the run of digits at `at`. The last few runs are remembered, since the
    // searches come back to the same numbers (X, Y, Z or a face number) on hostile images.
    std::size_t digitRunEnd(std::size_t at) {
        for (const Run& run : runs_) {
            if (run.start == at) return run.end;
        }
        Run& run = runs_[nextRun_++ % runs_.size()];
        run.start = at;
        for (run.end = at; run.end < bytes_.size() && isDigit(bytes_[run.end]);) ++run.end;
        return run.end;
    }

  private:
    struct Memo {
        bool valid = false;
        std::size_t from = 0, found = 0;
    };

    std::optional<std::size_t> scan(Search search, std::size_t from) const {
        switch (search) {
            case kVertices:
                return findWord("Vertices", from);
            case kFace:
                return findWord("Face", from);
            case kVert:
                return findWord("Vert", from);
            case kX:
                return findByte([](std::uint8_t c) { return c == 'X'; }, from);
            case kY:
                return findByte([](std::uint8_t c) { return c == 'Y'; }, from);
            case kZ:
                return findByte([](std::uint8_t c) { return c == 'Z'; }, from);
            case kNumberX:
            case kNumberY:
            case kNumberZ:
                return findByte(startsNumber, from);
            default:
                return findByte(isDigit, from);
        }
    }
    std::optional<std::size_t> findWord(std::string_view word, std::size_t from) const {
        const std::string_view text(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
        if (from > text.size()) return std::nullopt;
        const std::size_t at = text.find(word, from);
        if (at == std::string_view::npos) return std::nullopt;
        return at;
    }
    template <typename Pred>
    std::optional<std::size_t> findByte(Pred pred, std::size_t from) const {
        for (std::size_t i = from; i < bytes_.size(); ++i) {
            if (pred(bytes_[i])) return i;
        }
        return std::nullopt;
    }

    ByteView bytes_;
    std::array<Memo, kSearches> memos_{};
    struct Run {
        std::size_t start = static_cast<std::size_t>(-1), end = 0;
    };
    struct Number {
        std::size_t start = static_cast<std::size_t>(-1);
        float value = 0;
    };
    std::array<Run, 4> runs_{};
    std::array<Number, 4> numbers_{};
    std::size_t nextRun_ = 0, nextNumber_ = 0;
};

// A count or index: the run of digits at `at` (at most 9). Sets `end` after the run.
std::optional<std::uint32_t> readIndex(const Scanner& s, std::size_t at, std::size_t& end) {
    std::uint32_t value = 0;
    int digits = 0;
    for (end = at; end < s.size() && isDigit(s[end]); ++end) {
        if (++digits > kMaxDigits) return std::nullopt;
        value = value * 10 + (s[end] - '0');
    }
    return value;
}

// The coordinate at `at`: optional "-", digits, optional "." and digits, of which the first
// seven count. The value is computed in double and stored as the nearest float.
float coordinateValue(const Scanner& s, std::size_t at) {
    const bool negative = at < s.size() && s[at] == '-';
    if (negative) ++at;
    double integer = 0;
    for (; at < s.size() && isDigit(s[at]); ++at) integer = integer * 10 + (s[at] - '0');
    double fraction = 0, scale = 1;
    if (at < s.size() && s[at] == '.') {
        ++at;
        for (int k = 0; k < kFractionDigits && at + k < s.size() && isDigit(s[at + k]); ++k) {
            fraction = fraction * 10 + (s[at + k] - '0');
            scale *= 10;
        }
    }
    const auto value = static_cast<float>(integer + fraction / scale);
    return negative ? -value : value;
}

// The count after a keyword: skip from `from` to the first digit and read the run there.
std::optional<std::uint32_t> countAfter(Scanner& s, Scanner::Search keyword, std::size_t from,
                                        std::size_t& end) {
    const std::optional<std::size_t> word = s.find(keyword, from);
    if (!word) return std::nullopt;
    const std::optional<std::size_t> digit = s.find(Scanner::kCountDigit, *word + 1);
    if (!digit) return std::nullopt;
    return readIndex(s, *digit, end);
}

struct AscSink {
    Vector3* vertices = nullptr;
    std::size_t vertexRoom = 0;
    Face* faces = nullptr;
    std::size_t faceRoom = 0;
};

// One vertex line after the "Vert" at `vert`; `lastZ` receives the start of the Z number.
bool readVertexLine(Scanner& s, std::size_t vert, Vector3& out, std::size_t& lastZ) {
    constexpr Scanner::Search kLetters[3] = {Scanner::kX, Scanner::kY, Scanner::kZ};
    constexpr Scanner::Search kNumbers[3] = {Scanner::kNumberX, Scanner::kNumberY,
                                             Scanner::kNumberZ};
    float values[3];
    std::size_t from = vert + 4;
    for (int k = 0; k < 3; ++k) {
        const std::optional<std::size_t> letter = s.find(kLetters[k], from);
        if (!letter) return false;
        const std::optional<std::size_t> number = s.find(kNumbers[k], *letter + 1);
        if (!number) return false;
        values[k] = s.coordinate(*number);
        from = *number;
    }
    out = {values[0], values[1], values[2]};
    lastZ = from;
    return true;
}

// One face line after the "Face" at `face`: its own number, then three corners.
bool readFaceLine(Scanner& s, std::size_t face, std::uint32_t vertexCount, Face& out) {
    constexpr Scanner::Search kCorners[3] = {Scanner::kCorner0, Scanner::kCorner1,
                                             Scanner::kCorner2};
    std::optional<std::size_t> digit = s.find(Scanner::kFaceNumber, face + 4);
    if (!digit) return false;
    std::size_t from = s.digitRunEnd(*digit);
    for (int k = 0; k < 3; ++k) {
        digit = s.find(kCorners[k], from);
        if (!digit) return false;
        std::size_t end = 0;
        const std::optional<std::uint32_t> corner = readIndex(s, *digit, end);
        if (!corner || *corner >= vertexCount) return false;
        out.v[k] = *corner;
        from = end - 1 + 3;  // three characters after the last digit
    }
    return true;
}

std::optional<MeshCounts> scanAsc(ByteView image, const AscSink& sink) {
    Scanner s(image);
    std::size_t end = 0;
    const std::optional<std::uint32_t> vertices = countAfter(s, Scanner::kVertices, 0, end);
    if (!vertices) return std::nullopt;
    const std::optional<std::uint32_t> faces = countAfter(s, Scanner::kFace, end, end);
    if (!faces || *vertices == 0 || *faces == 0) return std::nullopt;
    const bool store = sink.vertices != nullptr;
    if (store && (sink.vertexRoom < *vertices || sink.faceRoom < *faces)) return std::nullopt;
    std::optional<std::size_t> vert = s.find(Scanner::kVert, end);  // the vertex list heading
    std::size_t lastZ = 0;
    for (std::uint32_t i = 0; i < *vertices; ++i) {
        if (!vert || !(vert = s.find(Scanner::kVert, *vert + 4))) return std::nullopt;
        Vector3 position;
        if (!readVertexLine(s, *vert, position, lastZ)) return std::nullopt;
        if (store) sink.vertices[i] = position;
    }
    std::optional<std::size_t> face = s.find(Scanner::kFace, lastZ);  // the face list heading
    for (std::uint32_t i = 0; i < *faces; ++i) {
        if (!face || !(face = s.find(Scanner::kFace, *face + 4))) return std::nullopt;
        Face corners;
        if (!readFaceLine(s, *face, *vertices, corners)) return std::nullopt;
        if (store) sink.faces[i] = corners;
    }
    return MeshCounts{*vertices, *faces};
}

}  // namespace

std::optional<MeshCounts> countAsc(ByteView image) {
    return scanAsc(image, {});
}

std::optional<MeshCounts> readAsc(ByteView image, Vector3* vertices, std::size_t vertexRoom,
                                  Face* faces, std::size_t faceRoom) {
    if (vertices == nullptr || faces == nullptr) return std::nullopt;
    return scanAsc(image, {vertices, vertexRoom, faces, faceRoom});
}

}  // namespace quorlane
