// The span routines: one row of each triangle family, as the triangle routines of
// raster/raster.h draw their rows. Internal to raster/: the renderer hands whole triangles over
// (raster/raster.h), and only raster/'s own code, its tests and its benchmarks call a span.
//
// Every span takes the row y and two ends in either order. An end carries x as a whole column
// and every other attribute in the fixed-point format of its family (8 fraction bits in the map
// families, the lit routine's depth in 7) or as floats (the per-pixel families). Rows outside
// the band's drawn rows draw nothing; the pixel at the right end is not drawn.
#pragma once

#include <cstdint>

#include "core/fixed.h"
#include "core/vector.h"
#include "raster/float_depth.h"
#include "raster/raster.h"
#include "raster/target.h"

namespace quorlane {

// ---- Flat and Gouraud ----------------------------------------------------------------------

struct FlatSpanEnd {
    std::int32_t x = 0;
    Fix22_10 z;
};

void drawFlatSpan(int y, FlatSpanEnd a, FlatSpanEnd b, std::uint32_t colour,
                  const RenderTarget& target, const RenderBand& band);

struct GouraudSpanEnd {
    std::int32_t x = 0;
    std::int32_t b = 0, g = 0, r = 0;  // whole colour values
    Fix24_8 z;
};

void drawGouraudSpan(int y, GouraudSpanEnd a, GouraudSpanEnd b, const RenderTarget& target,
                     const RenderBand& band);

// ---- Texture mapping -----------------------------------------------------------------------

// Depth of the lit textured routine: 25 integer bits, 7 fraction bits.
using Fix25_7 = Fixed<7>;

struct TexturedSpanEnd {
    std::int32_t x = 0;
    Fix24_8 z, s, t;
};

void drawTexturedSpan(int y, TexturedSpanEnd a, TexturedSpanEnd b, const std::uint32_t* map,
                      const RenderTarget& target, const RenderBand& band);
// The span of drawBackdropTriangle: drawTexturedSpan's pixels, four at a time.
void drawBackdropSpan(int y, TexturedSpanEnd a, TexturedSpanEnd b, const std::uint32_t* map,
                      const RenderTarget& target, const RenderBand& band);

struct LitTexturedSpanEnd {
    std::int32_t x = 0;
    Fix25_7 z;
    Fix24_8 b, g, r, s, t;
};

void drawLitTexturedSpan(int y, LitTexturedSpanEnd a, LitTexturedSpanEnd b,
                         const std::uint32_t* texture, const RenderTarget& target,
                         const RenderBand& band);

struct TexEnvSpanEnd {
    std::int32_t x = 0;
    Fix24_8 z, s, t, e, f;
};

void drawDoubleTexturedSpan(int y, TexEnvSpanEnd a, TexEnvSpanEnd b, const std::uint32_t* texture,
                            const std::uint32_t* env, const RenderTarget& target,
                            const RenderBand& band);

// ---- Bump mapping --------------------------------------------------------------------------

void drawBumpSpan(int y, TexEnvSpanEnd a, TexEnvSpanEnd b, const std::uint32_t* env,
                  const std::uint8_t* bump, const RenderTarget& target, const RenderBand& band);

struct BumpTexturedSpanEnd {
    std::int32_t x = 0;
    Fix24_8 z, s, t, e, f, s2, t2;
};

void drawBumpTexturedSpan(int y, BumpTexturedSpanEnd a, BumpTexturedSpanEnd b,
                          const std::uint32_t* env, const std::uint8_t* bump,
                          const std::uint32_t* texture, const RenderTarget& target,
                          const RenderBand& band);

// ---- Per-pixel lighting: the band's drawn rows and its columns -----------------------------

struct PhongSpanEnd {
    std::int32_t x = 0;
    float z = 0.0f;
    Vector3 n;
};

void drawPhongSpan(int y, PhongSpanEnd a, PhongSpanEnd b, std::uint32_t base,
                   const PhongLightLanes& lights, const float* depth2,
                   const FloatDepthTarget& target, const RenderBand& band);

struct PhongTexturedSpanEnd {
    std::int32_t x = 0;
    float z = 0.0f;
    Vector3 n;
    float s = 0.0f, t = 0.0f;
};

void drawPhongTexturedSpan(int y, PhongTexturedSpanEnd a, PhongTexturedSpanEnd b,
                           const std::uint32_t* texture, const PhongLightLanes& lights,
                           const FloatDepthTarget& target, const RenderBand& band);

// ---- Glass and weighted transparency ------------------------------------------------------

struct DepthSpanEnd {
    std::int32_t x = 0;
    float z = 0.0f;
};

void drawFrontDepthSpan(int y, DepthSpanEnd a, DepthSpanEnd b, float* depth, int width, int height,
                        const RenderBand& rows);
void drawDepthLayersSpan(int y, DepthSpanEnd a, DepthSpanEnd b, float* layers, int width,
                         int height, const RenderBand& rows);

void drawGlassSpan(int y, PhongSpanEnd a, PhongSpanEnd b, const PhongLightLanes& lights,
                   const FloatDepthTarget& target, const RenderBand& band);
void drawGlassTexturedSpan(int y, PhongTexturedSpanEnd a, PhongTexturedSpanEnd b,
                           const std::uint32_t* texture, const PhongLightLanes& lights,
                           const FloatDepthTarget& target, const RenderBand& band);
void drawWeightedSpan(int y, PhongTexturedSpanEnd a, PhongTexturedSpanEnd b,
                      const std::uint32_t* texture, const PhongLightLanes& lights,
                      const FloatDepthTarget& target, const RenderBand& band);

// ---- Fur -----------------------------------------------------------------------------------

// The fur span: the ends of the textured Phong span.
void drawFurSpan(int y, PhongTexturedSpanEnd a, PhongTexturedSpanEnd b, const std::uint8_t* furMaps,
                 const PhongLightLanes& lights, const FloatDepthTarget& target,
                 const RenderBand& band);

// ---- Shadows --------------------------------------------------------------------------------

// One row of a shadow triangle between columns xa and xb (either order).
void drawShadowSpan(int y, std::int32_t xa, std::int32_t xb, const ShadowTarget& target,
                    const RenderBand& band);

// ---- Float depth ---------------------------------------------------------------------------

// One row: pixels in groups of four from the left end pass when nearer than the stored depth,
// the last (length mod 4) pixels when nearer or equal.
void fillFloatDepthSpan(int row, std::int16_t x1, std::int16_t x2, float z1, float z2,
                        std::uint32_t value, const FloatDepthTarget& target);

}  // namespace quorlane
