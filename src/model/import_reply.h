// The result of a read by the mesh library as bytes, the way the reading process hands it over
// (model/file_import.h): a 32-bit tag, then for an object its vertex and face totals (32 bits
// each), the positions (three floats each) and the triangles' corners (three 32-bit numbers
// each, counted over all vertices), as this machine holds them; for a refusal the length of the
// reason and its text. The receiver takes the bytes as outside data: every length and every
// corner is checked before anything is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/isolated_run.h"
#include "core/vector.h"
#include "model/mesh.h"
#include "model/object_file.h"

namespace quorlane {

// The longest reason a refusal carries; a longer one is cut.
inline constexpr std::size_t kMaxReplyReason = 4096;

// The first bytes of an object's reply; its positions and then its corners follow.
bool sendObjectHead(const ReplySink& send, std::uint32_t vertices, std::uint32_t faces);

// The whole reply of a refusal.
bool sendRefusal(const ReplySink& send, std::string_view why);

// The longest reply there can be: an object of 2^32 - 1 vertices and faces.
std::size_t longestReply();

// An object received as a reply.
class ImportReply {
  public:
    // The object of a reply; nothing, with `why`, for a refusal (its reason) or for bytes that
    // are not a whole, sound reply (a corner beyond the vertices, lengths that do not add up).
    static std::optional<ImportReply> open(std::vector<std::uint8_t> bytes, std::string& why);

    const MeshCounts& counts() const { return counts_; }

    // Copies the positions and the triangles. False, with the rooms untouched, when a room is
    // too small.
    bool copyTo(Vector3* vertices, std::size_t vertexRoom, Face* faces, std::size_t faceRoom) const;

  private:
    ImportReply(std::vector<std::uint8_t> bytes, MeshCounts counts)
        : bytes_(std::move(bytes)), counts_(counts) {}

    std::vector<std::uint8_t> bytes_;
    MeshCounts counts_;
};

}  // namespace quorlane
