// Triangle dispatch: for the current shading mode, walk the faces (or the edges, or the
// vertices) of the transformed Mesh, gather each corner's values and hand every visible face
// or edge to the mode's rasteriser.
//
// Back faces: with "culling" on, a face is drawn only when the sign bit of its view face
// normal's z is set (z < 0 or -0.0; an edge-on face with +0.0 is skipped). Lines and nodes
// ignore culling. Faces, edges and vertices are drawn in storage order.
#pragma once

#include "raster/raster.h"
#include "render/band_task.h"
#include "render/frame_context.h"
#include "render/shading_modes.h"

namespace quorlane {

// The band routines of the modes drawn so far (rows of the shading-mode table).
void drawFlatFaces(const FrameContext& context, const BandTask& task);        // 1
void drawGouraudFaces(const FrameContext& context, const BandTask& task);     // 2
void drawGouraudLines(const FrameContext& context, const BandTask& task);     // 9
void drawFloatDepthFaces(const FrameContext& context, const BandTask& task);  // 10
void drawEnvMappedLines(const FrameContext& context, const BandTask& task);   // 11
void drawTexturedLines(const FrameContext& context, const BandTask& task);    // 12
void drawWireFrame(const FrameContext& context, const BandTask& task);        // 13
void drawNodes(const FrameContext& context, const BandTask& task);            // 14

// The map-reading modes (halves) and the per-pixel lit modes (quadrants).
void drawEnvMappedFaces(const FrameContext& context, const BandTask& task);       // 3
void drawBumpFaces(const FrameContext& context, const BandTask& task);            // 4
void drawTexturedFaces(const FrameContext& context, const BandTask& task);        // 5
void drawLitTexturedFaces(const FrameContext& context, const BandTask& task);     // 6
void drawDoubleTexturedFaces(const FrameContext& context, const BandTask& task);  // 7
void drawBumpTexturedFaces(const FrameContext& context, const BandTask& task);    // 8
void drawPhongFaces(const FrameContext& context, const BandTask& task);           // 15
void drawPhongTexturedFaces(const FrameContext& context, const BandTask& task);   // 16

// Band task k of the row's layout as this frame draws it: layoutBand, with the two parts of
// each half meeting at the split row kept from the last frame (render/half_split.h).
RenderBand frameBand(const FrameContext& context, const ShadingModeRow& row, int k);

// Every band of the row's layout: on the pool's workers (started together, one wait for the
// group), after a pass that marks which faces each band task draws; or on the calling thread
// for the calling-thread layout. A row without a routine draws nothing. In the halves layout
// each half's two workers meet at the row kept from the last frame (render/half_split.h),
// which this frame's draw times then move.
void dispatchBands(const FrameContext& context, const ShadingModeRow& row);

}  // namespace quorlane
