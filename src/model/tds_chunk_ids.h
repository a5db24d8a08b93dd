// The ids of the .3ds chunks that the reader and the writer use.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorlane::tds {

inline constexpr std::uint16_t kMainChunk = 0x4D4D;
inline constexpr std::uint16_t kEditorChunk = 0x3D3D;
inline constexpr std::uint16_t kObjectBlock = 0x4000;
inline constexpr std::uint16_t kTriangleMesh = 0x4100;
inline constexpr std::uint16_t kVertexList = 0x4110;
inline constexpr std::uint16_t kFaceList = 0x4120;
inline constexpr std::size_t kHeaderBytes = 6;  // id (16 bits), length (32 bits)

}  // namespace quorlane::tds
