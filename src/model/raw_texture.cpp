/*
 * Packs three-byte pixels into 32-bit texels, after checking the length so that a short input
 * writes nothing.
 */
#include "model/raw_texture.h"

#include "model/maps.h"

namespace quorlane {

bool convertRawTexture(ByteView bytes, std::uint32_t* texture) {
    if (bytes.size() < kRawTextureBytes) return false;
    for (std::size_t i = 0; i < kMapTexels; ++i) {
        const std::uint8_t* p = bytes.data() + 3 * i;
        // Bytes 0x10, 0x20, 0x30 become 0x00302010, whatever the byte order of the machine.
        texture[i] = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    }
    return true;
}

bool loadRawTexture(const std::string& path, std::uint32_t* texture) {
    const std::optional<Buffer<std::uint8_t>> bytes = readFilePrefix(path, kRawTextureBytes);
    return bytes && convertRawTexture({bytes->data(), bytes->size()}, texture);
}

}  // namespace quorlane
