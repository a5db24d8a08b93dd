/*
 * Turns the outcome of a mesh read into a run of 32-bit words and back. The sending side writes a
 * head, after which the caller sends the positions and corners, or writes a complete refusal. The
 * receiving side collects all bytes and passes them to open, which either fills `why` or yields an
 * object that owns the bytes. Since open has checked lengths and corners, copyTo only has to
 * compare the rooms with the counts.
 */
#include "model/import_reply.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quorlane {

namespace {

enum Tag : std::uint32_t { kObjectTag = 0x6a626f51, kRefusalTag = 0x75666551 };

constexpr std::size_t kWord = sizeof(std::uint32_t);
constexpr std::size_t kObjectHead = 3 * kWord;

// `out` holds three words, so a longer list would write past it.
bool sendWords(const ReplySink& send, std::initializer_list<std::uint32_t> words) {
    std::uint32_t out[3];
    std::copy(words.begin(), words.end(), out);
    return send(out, words.size() * kWord);
}

// Copies the word out because the bytes carry no word type. The caller must know that offset + 4
// lies within the bytes.
std::uint32_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t word;
    std::memcpy(&word, bytes.data() + offset, kWord);
    return word;
}

}  // namespace

bool sendObjectHead(const ReplySink& send, std::uint32_t vertices, std::uint32_t faces) {
    return sendWords(send, {kObjectTag, vertices, faces});
}

bool sendRefusal(const ReplySink& send, std::string_view why) {
    // Cut before the length word is made, so that the length and the text sent agree.
    why = why.substr(0, kMaxReplyReason);
    return sendWords(send, {kRefusalTag, static_cast<std::uint32_t>(why.size())}) &&
           send(why.data(), why.size());
}

std::size_t longestReply() {
    constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
    return kObjectHead + kMost * (sizeof(Vector3) + sizeof(Face));
}

std::optional<ImportReply> ImportReply::open(std::vector<std::uint8_t> bytes, std::string& why) {
    const std::size_t size = bytes.size();
    // A reply too short for a tag counts as tag 0, which matches neither kind.
    const std::uint32_t tag = size >= kWord ? wordAt(bytes, 0) : 0;
    // The size test comes first, so size - 8 cannot wrap. A five-letter reason makes 13 bytes, and
    // its length word must be 5.
    if (tag == kRefusalTag && size >= 2 * kWord && wordAt(bytes, kWord) == size - 2 * kWord &&
        size - 2 * kWord <= kMaxReplyReason) {
        why.assign(reinterpret_cast<const char*>(bytes.data()) + 2 * kWord, size - 2 * kWord);
        if (why.empty()) why = "the mesh library cannot read it";
        return std::nullopt;
    }
    // Set ahead of the checks as the reason for each plain return below; a malformed refusal ends
    // here too.
    why = "the mesh library's reply is not a whole object";
    if (tag != kObjectTag || size < kObjectHead) return std::nullopt;
    const MeshCounts counts{wordAt(bytes, kWord), wordAt(bytes, 2 * kWord)};
    // Widened before multiplying, as a 32-bit product could wrap and let a false size pass. With
    // 12-byte elements, 3 vertices and 1 face put the corners at 48 and need 60 bytes.
    const std::size_t cornersAt = kObjectHead + std::size_t{counts.vertices} * sizeof(Vector3);
    if (size != cornersAt + std::size_t{counts.faces} * sizeof(Face)) return std::nullopt;
    for (std::size_t at = cornersAt; at < size; at += kWord) {
        if (wordAt(bytes, at) >= counts.vertices) {
            why = "the mesh library's reply names a vertex that is not there";
            return std::nullopt;
        }
    }
    why.clear();
    return ImportReply(std::move(bytes), counts);
}

bool ImportReply::copyTo(Vector3* vertices, std::size_t vertexRoom, Face* faces,
                         std::size_t faceRoom) const {
    if (vertexRoom < counts_.vertices || faceRoom < counts_.faces) return false;
    const std::size_t positionBytes = std::size_t{counts_.vertices} * sizeof(Vector3);
    const std::size_t cornerBytes = std::size_t{counts_.faces} * sizeof(Face);
    // An empty part is skipped because memcpy needs valid pointers even for 0 bytes.
    if (positionBytes > 0) std::memcpy(vertices, bytes_.data() + kObjectHead, positionBytes);
    if (cornerBytes > 0)
        std::memcpy(faces, bytes_.data() + kObjectHead + positionBytes, cornerBytes);
    return true;
}

}  // namespace quorlane
