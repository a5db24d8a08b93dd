// Raw texture files: 512 x 512 pixels of three bytes, row-major, at least 786432 bytes (later
// bytes are ignored). The first byte of a pixel becomes the texel's byte 0 (blue), the second
// byte 1, the third byte 2; byte 3 is 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/object_file.h"

namespace quorlane {

inline constexpr std::size_t kRawTextureBytes = 512 * 512 * 3;
inline constexpr const char* kRawTextureError = "Not an RAW 512X512 file or read error.";

// Converts the first 786432 bytes into the 512 x 512 texels of `texture`. False, with the
// texture untouched, when there are fewer bytes.
bool convertRawTexture(ByteView bytes, std::uint32_t* texture);

// Reads the file at `path` into `texture` (the TextureMap). False, with the texture untouched,
// when the file cannot be opened, sized or read or is shorter than 786432 bytes; the shell then
// shows kRawTextureError. Only the bytes used are read.
bool loadRawTexture(const std::string& path, std::uint32_t* texture);

}  // namespace quorlane
