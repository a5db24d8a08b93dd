// The yellow markers of the editors and the PickBuffer behind them.
//
// A marker is a 6 x 6 square of kMarkerColour in the view covering x - 3 .. x + 2 and
// y - 3 .. y + 2 around its rounded centre (x, y); the same 36 cells of the PickBuffer receive
// the number of the element it stands for. Markers drawn later cover earlier ones. Every cell
// no marker covers holds kNoMarker.
#pragma once

#include <cstdint>

#include "core/vector.h"
#include "model/mesh.h"
#include "model/settings.h"
#include "render/frame_buffers.h"

namespace quorlane {

inline constexpr std::uint32_t kMarkerColour = 0x00FFFF00;
inline constexpr std::int32_t kNoMarker = -1;

// What the markers of the last frame numbered, and so what a PickBuffer cell names. Nothing
// when no markers were drawn: the buffer then holds whatever an older frame left there.
enum class PickContents : std::uint8_t { Nothing, Vertices, Faces, Edges };

// One marker for each of the first n positions, numbered 0 to n - 1, where the rounded centre
// satisfies 4 <= x < width - 4 and 4 <= y < height - 4. The pipe editor's control points and
// any other list of screen points use it.
void drawPointMarkers(int width, int height, std::uint32_t n, std::uint32_t* image,
                      const Vector3* positions, std::int32_t* pick);

// One marker numbered `number` at the rounded centre when low < x < width - 4 and
// low < y < height - 4 (the rule of every editor's markers is of this shape).
void drawMarker(int width, int height, std::uint32_t* image, std::int32_t* pick,
                const Vector3& centre, int low, std::int32_t number);
// Whether that marker, drawn by the same rule, covers pixel (x, y).
bool markerCovers(int width, int height, const Vector3& centre, int low, int x, int y);

// The overlay of "edit mesh.": fills the PickBuffer with kNoMarker, then draws one marker per
// vertex ("vert"), face (the mean of its corners, "face") or edge of the edge list (the mean of
// its ends, "edge") of the current screenPositions. Vertex and face markers need
// 4 < x < w - 4 and 4 < y < h - 4, edge markers 5 < x < w - 4 and 5 < y < h - 4. Returns what
// the PickBuffer now numbers (Nothing for "off", which draws nothing and leaves the buffer).
PickContents drawEditMarkers(const Mesh& mesh, EditMeshOption mode, FrameBuffers& frame);

}  // namespace quorlane
