// Mode 20, depth peeling: every face is drawn as a semi-transparent textured surface whose
// weight falls with its place in the front-to-back order of the faces at each pixel. The mode
// does not go through the band dispatch: its set-up pass draws the whole object.
//
// The frame: clear the coverage counts; count the fragments of every face (no culling); size
// the fragment lists exactly; then four quadrant workers each give their pixels their list
// starts (in pixel order over the whole view), fill their lists with a depth beyond every other
// (60000.1), collect the depths of all faces into those sorted lists and shade every face's
// fragments by their layer.
// The fragment lists live for the frame only. When they cannot be had, the frame draws no
// object and is marked short of memory (the shell shows "Memory fail." once, when the shortage
// begins).
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/frame_context.h"

namespace quorlane {

// The set-up pass of mode 20 (after the screen adjustments and the frame values).
void depthPeelingFrame(const FrameContext& context);

// The sum of counts[first .. end - 1].
std::uint64_t sumCoverage(const std::uint8_t* counts, std::size_t first, std::size_t end);

// List starts of pixels first .. end - 1 in pixel order from the running position `position`:
// a pixel gets the position, which then advances by its count (a pixel with count 0 gets the
// position too and has no list). Returns the position after the last pixel.
std::uint64_t buildFragmentLists(const std::uint8_t* counts, std::uint32_t* starts,
                                 std::size_t first, std::size_t end, std::uint64_t position);

}  // namespace quorlane
