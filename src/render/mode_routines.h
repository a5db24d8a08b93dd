// The band routines of the shading modes drawn so far, one family per file; the shading-mode
// table (render/shading_modes.cpp) names which routine draws which mode. Each routine draws the
// share of one band task of the frame (render/band_task.h).
//
// Back faces: with "culling" on, a face is drawn only when the sign bit of its view face
// normal's z is set (z < 0 or -0.0; an edge-on face with +0.0 is skipped). Lines and nodes
// ignore culling. Faces, edges and vertices are drawn in storage order.
#pragma once

#include "render/band_task.h"
#include "render/frame_context.h"

namespace quorlane {

// The spot-lit object of the shadow mode: the Gouraud routine from the spot-light corners
// that mode 0's set-up pass makes (render/spot_light.cpp).
void drawSpotLitFaces(const FrameContext& context, const BandTask& task);  // 0

// One colour or interpolated light colours, no maps (render/shaded_modes.cpp).
void drawFlatFaces(const FrameContext& context, const BandTask& task);        // 1
void drawGouraudFaces(const FrameContext& context, const BandTask& task);     // 2
void drawFloatDepthFaces(const FrameContext& context, const BandTask& task);  // 10

// The map-reading modes of the halves (render/mapped_modes.cpp).
void drawEnvMappedFaces(const FrameContext& context, const BandTask& task);       // 3
void drawBumpFaces(const FrameContext& context, const BandTask& task);            // 4
void drawTexturedFaces(const FrameContext& context, const BandTask& task);        // 5
void drawLitTexturedFaces(const FrameContext& context, const BandTask& task);     // 6
void drawDoubleTexturedFaces(const FrameContext& context, const BandTask& task);  // 7
void drawBumpTexturedFaces(const FrameContext& context, const BandTask& task);    // 8

// Lines and nodes, on the calling thread over the whole view (render/line_modes.cpp).
void drawGouraudLines(const FrameContext& context, const BandTask& task);    // 9
void drawEnvMappedLines(const FrameContext& context, const BandTask& task);  // 11
void drawTexturedLines(const FrameContext& context, const BandTask& task);   // 12
void drawWireFrame(const FrameContext& context, const BandTask& task);       // 13
void drawNodes(const FrameContext& context, const BandTask& task);           // 14

// The per-pixel lit modes of the quadrants (render/per_pixel_modes.cpp).
void drawPhongFaces(const FrameContext& context, const BandTask& task);          // 15
void drawPhongTexturedFaces(const FrameContext& context, const BandTask& task);  // 16

// The transparent modes of the quadrants, each worker running the pre-pass over every face for
// its quadrant before the main pass (render/transparent_modes.cpp).
void drawGlassFaces(const FrameContext& context, const BandTask& task);          // 17
void drawGlassTexturedFaces(const FrameContext& context, const BandTask& task);  // 18
void drawWeightedFaces(const FrameContext& context, const BandTask& task);       // 19

// Fur in the quadrants: the lit surface and its hairs (render/fur_mode.cpp).
void drawFurFaces(const FrameContext& context, const BandTask& task);  // 21

}  // namespace quorlane
