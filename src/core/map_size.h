// Every map of the program (texture, environment, lighting and bump maps, each fur layer) is
// kMapSize x kMapSize texels, texel (s, t) at t * kMapSize + s.
#pragma once

namespace quorlane {

inline constexpr int kMapSize = 512;

}  // namespace quorlane
