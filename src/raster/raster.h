// The contract between the renderer and the rasterisers: targets, bands and the triangle and
// line routines. Nothing here knows about meshes, settings or the shell. The span routines
// that draw one row of each triangle family are raster/'s own (raster/spans.h).
//
// Conventions of every routine: screen x grows to the right, y downwards; a smaller depth is
// nearer and a pixel is drawn only when its depth is strictly smaller than the stored one (the
// float walker's remainder pixels excepted). Triangles cover rows y(top) .. y(bottom) - 1 and,
// in each row, the pixels from the left end up to but not including the right end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/map_size.h"
#include "core/vector.h"
#include "raster/float_depth.h"
#include "raster/target.h"

namespace quorlane {

// Writes value into count consecutive entries; dest is 16-byte aligned, count a multiple of 4.
void fillDwords(std::uint32_t* dest, std::size_t count, std::uint32_t value);

// One colour, no depth, into any 32-bit image of the given row length. The ends lie inside
// the image. Rows are walked top to bottom as horizontal runs.
void drawSimpleLine(int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint32_t* image,
                    int stride);

// The outline of a rectangle with four simple lines: (right, bottom) to (left, bottom),
// (right, bottom) to (right, top), (right, top) to (left, top), (left, bottom) to (left, top).
// The panel frames and the triangulation-area overlay draw with it.
void drawRectOutline(std::uint32_t* image, int stride, int left, int top, int right, int bottom,
                     std::uint32_t colour);

// ---- Targets and bands ---------------------------------------------------------------------

// The share of the view one worker draws. Two row ranges describe it, and they mean
// different things:
//   - the band's rows, triangleRowLo .. triangleRowHi: a triangle belongs to the band when one
//     of its corners lies in triangleRowLo < y <= triangleRowHi (the band test);
//   - the drawn rows, drawnRowLo .. drawnRowHi - 1: the rows this worker writes.
// A band is made whole (both ranges the same); a band split over several workers by rows gives
// each worker the same band with fewer drawn rows (withDrawnRows), so that every pixel is drawn
// from the same triangles in the same order as when one worker draws the whole band, and the
// split changes no pixel. The columns columnLo .. columnHi - 1 are clipped to by the quadrant
// routines; the halves layout spans the whole view. The band lies inside the target: the
// fixed-point routines clip rows to the drawn rows only, not to the target's height.
class RenderBand {
  public:
    constexpr RenderBand() = default;
    // The band of rows rowLo .. rowHi - 1 and columns columnLo .. columnHi - 1, drawn whole.
    constexpr RenderBand(int rowLo, int rowHi, int columnLo, int columnHi)
        : triangleRowLo_(rowLo),
          triangleRowHi_(rowHi),
          drawnRowLo_(rowLo),
          drawnRowHi_(rowHi),
          columnLo_(columnLo),
          columnHi_(columnHi) {}

    // The same band (its triangles unchanged) with only rows lo .. hi - 1 drawn.
    constexpr RenderBand withDrawnRows(int lo, int hi) const {
        RenderBand part = *this;
        part.drawnRowLo_ = lo;
        part.drawnRowHi_ = hi;
        return part;
    }

    constexpr int triangleRowLo() const { return triangleRowLo_; }
    constexpr int triangleRowHi() const { return triangleRowHi_; }
    constexpr int drawnRowLo() const { return drawnRowLo_; }
    constexpr int drawnRowHi() const { return drawnRowHi_; }
    constexpr int columnLo() const { return columnLo_; }
    constexpr int columnHi() const { return columnHi_; }

    // Whether a triangle with corner rows y0, y1, y2, which draws the rows from its top corner
    // up to its bottom corner (not including it), meets the drawn rows: some corner above
    // drawnRowHi and some below drawnRowLo. Without branches: whether a face meets a band is
    // as good as random at its edges.
    constexpr bool meetsDrawnRows(int y0, int y1, int y2) const {
        return ((y0 < drawnRowHi_) | (y1 < drawnRowHi_) | (y2 < drawnRowHi_)) &
               ((y0 > drawnRowLo_) | (y1 > drawnRowLo_) | (y2 > drawnRowLo_));
    }

    // The same for the columns: whether a triangle with corner columns x0, x1, x2, which draws
    // in each row the pixels from its left end up to its right end (not including it), all
    // between its corner columns, can meet the columns: some corner left of columnHi and some
    // right of columnLo.
    constexpr bool meetsColumns(int x0, int x1, int x2) const {
        return ((x0 < columnHi_) | (x1 < columnHi_) | (x2 < columnHi_)) &
               ((x0 > columnLo_) | (x1 > columnLo_) | (x2 > columnLo_));
    }

    friend constexpr bool operator==(const RenderBand&, const RenderBand&) = default;

  private:
    int triangleRowLo_ = 0, triangleRowHi_ = 0;
    int drawnRowLo_ = 0, drawnRowHi_ = 0;
    int columnLo_ = 0, columnHi_ = 0;
};

// Part `part` of `parts` of the band's rows, as equal as whole rows allow.
constexpr RenderBand bandRowPart(const RenderBand& band, int part, int parts) {
    const int lo = band.triangleRowLo(), rows = band.triangleRowHi() - lo;
    return band.withDrawnRows(lo + rows * part / parts, lo + rows * (part + 1) / parts);
}

// Band k (0 upper, 1 lower) of the halves layout of a width x height view (height even).
constexpr RenderBand halvesBand(int k, int width, int height) {
    const int hh = height / 2;
    return RenderBand(k * hh, k * hh + hh, 0, width);
}

// Quadrant k (0 top left, 1 top right, 2 bottom left, 3 bottom right) of a width x height
// view (height even, width a multiple of 4).
constexpr RenderBand quadrantBand(int k, int width, int height) {
    const int hh = height / 2, hw = width / 2;
    const int lo = (k / 2) * hh, xlo = (k % 2) * hw;
    return RenderBand(lo, lo + hh, xlo, xlo + hw);
}

// ---- Flat triangles: one colour, depth in 22.10 --------------------------------------------

struct FlatVertex {
    std::int16_t x = 0, y = 0;
    std::int16_t z = 0;  // stored as z * 1024
};

// Fills the triangle with colour (written unchanged) on the rows band.drawnRowLo() ..
// band.drawnRowHi() - 1, clipped to the columns of the target.
void drawFlatTriangle(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c,
                      std::uint32_t colour, const RenderTarget& target, const RenderBand& band);

// ---- Gouraud triangles: colours and depth in 24.8 ------------------------------------------

struct GouraudVertex {
    std::int16_t x = 0, y = 0;
    std::uint16_t b = 0, g = 0, r = 0;  // 0..255 in practice
    std::int16_t z = 0;                 // stored as z * 256
};

// Draws the triangle with its colours interpolated on the rows band.drawnRowLo() ..
// band.drawnRowHi() - 1, clipped to the columns of the target. Written channels are clamped to
// 0..255; the fourth byte is 0.
void drawGouraudTriangle(const GouraudVertex& a, const GouraudVertex& b, const GouraudVertex& c,
                         const RenderTarget& target, const RenderBand& band);

// ---- Shadows: darkening once per frame, no depth -------------------------------------------

struct ShadowPoint {
    std::int16_t x = 0, y = 0;
};

// The view with its shadow mask: one byte per pixel, 0 while the pixel is not yet darkened in
// this frame. Both row-major with width as the stride.
struct ShadowTarget {
    std::uint32_t* pixels = nullptr;
    std::uint8_t* mask = nullptr;
    int width = 0;
    int height = 0;
};

// Subtracts 175 from the blue, green and red bytes and 255 from the fourth byte (each with a
// floor at 0) of every pixel of the triangle whose mask byte is 0, and marks it, so that a pixel
// under several shadow triangles is darkened once. Only rows band.drawnRowLo() ..
// band.drawnRowHi() - 1 and never row 0; columns clipped to the target. A triangle whose three
// x or three y are negative is skipped. Edges step in 16.16 with 64-bit products and
// accumulators, so that corners 32768 pixels or more apart still give the true edges.
void drawShadowTriangle(const ShadowPoint& a, const ShadowPoint& b, const ShadowPoint& c,
                        const ShadowTarget& target, const RenderBand& band);

// ---- Lines ---------------------------------------------------------------------------------

// Texture and environment maps are kMapSize x kMapSize 32-bit texels (core/map_size.h).

struct GouraudLineEnd {
    int x = 0, y = 0;
    float colour[4] = {};  // blue, green, red, fourth; 0..255
};

// A line whose colour runs from end a to end b, one step per drawn pixel; no depth. The ends
// lie inside the image; rows are walked top to bottom as horizontal runs.
void drawGouraudLine(const GouraudLineEnd& a, const GouraudLineEnd& b, std::uint32_t* image,
                     int stride);

struct TexturedLineEnd {
    std::int16_t x = 0, y = 0;
    std::int16_t z = 0;         // stored as z * 256
    std::int16_t s = 0, t = 0;  // map coordinates, wrapping within the map
};

// A line sampling map along the coordinates interpolated from a to b, with the depth rule.
// Draws nothing unless both ends lie inside the target; the pixel at the far end is not drawn.
void drawTexturedLine(const TexturedLineEnd& a, const TexturedLineEnd& b, const std::uint32_t* map,
                      const RenderTarget& target);

// ---- Texture mapping: affine map coordinates in 8.8 ----------------------------------------
//
// Map coordinates (s, t) address column s and row t of a kMapSize x kMapSize map.

struct TexturedVertex {
    std::int16_t x = 0, y = 0;
    std::int16_t z = 0;         // stored as z * 256
    std::int16_t s = 0, t = 0;  // 0 .. 511, or the triangle is dropped
};

// Draws the triangle with the texel of map at each pixel (all four bytes) on the rows
// band.drawnRowLo() .. band.drawnRowHi() - 1. A triangle with any s or t outside 0 .. 511 draws
// nothing.
void drawTexturedTriangle(const TexturedVertex& a, const TexturedVertex& b, const TexturedVertex& c,
                          const std::uint32_t* map, const RenderTarget& target,
                          const RenderBand& band);

// The same pixels and depths as drawTexturedTriangle, each row drawn four pixels at a time:
// for the two triangles of the backdrop, whose rows cross the whole view.
void drawBackdropTriangle(const TexturedVertex& a, const TexturedVertex& b, const TexturedVertex& c,
                          const std::uint32_t* map, const RenderTarget& target,
                          const RenderBand& band);

struct LitTexturedVertex {
    std::int16_t x = 0, y = 0;
    std::int16_t z = 0;                 // stored as z * 128
    std::uint16_t b = 0, g = 0, r = 0;  // light, 0 .. 255
    std::int16_t s = 0, t = 0;
};

// The texel times the interpolated light: each channel (texel * (light >> 8)) >> 8, the product
// in a 16-bit lane with no clamp (lights of 0..255 never need one); the fourth byte is 0. Map
// coordinates wrap through the combined texel index.
void drawLitTexturedTriangle(const LitTexturedVertex& a, const LitTexturedVertex& b,
                             const LitTexturedVertex& c, const std::uint32_t* texture,
                             const RenderTarget& target, const RenderBand& band);

// A vertex with texture coordinates (s, t) and environment coordinates (e column, f row).
struct TexEnvVertex {
    std::int16_t x = 0, y = 0;
    std::int16_t z = 0;  // stored as z * 256
    std::int16_t s = 0, t = 0;
    std::int16_t e = 0, f = 0;
};

// The texel times the environment texel, byte by byte ((T * E) >> 8), the fourth byte 255.
void drawDoubleTexturedTriangle(const TexEnvVertex& a, const TexEnvVertex& b, const TexEnvVertex& c,
                                const std::uint32_t* texture, const std::uint32_t* env,
                                const RenderTarget& target, const RenderBand& band);

// ---- Bump mapping: environment lookups moved by the bump map's height differences -----------
//
// bump is kMapSize x kMapSize heights. At each pixel the environment texel at column
// (f >> 8) + dh and row (e >> 8) + dv is read, dh and dv the left-minus-right and
// above-minus-below differences around the texture coordinate; a lookup outside the map gives
// a black pixel, whose depth is still written.

void drawBumpTriangle(const TexEnvVertex& a, const TexEnvVertex& b, const TexEnvVertex& c,
                      const std::uint32_t* env, const std::uint8_t* bump,
                      const RenderTarget& target, const RenderBand& band);

// As TexEnvVertex with a second copy (s2, t2) of the texture coordinates, which addresses the
// texture while the first copy addresses the bump map.
struct BumpTexturedVertex {
    std::int16_t x = 0, y = 0;
    std::int16_t z = 0;  // stored as z * 256
    std::int16_t s = 0, t = 0;
    std::int16_t e = 0, f = 0;
    std::int16_t s2 = 0, t2 = 0;
};

// The perturbed environment texel times the texel, byte by byte ((E * T) >> 8); black stays
// black.
void drawBumpTexturedTriangle(const BumpTexturedVertex& a, const BumpTexturedVertex& b,
                              const BumpTexturedVertex& c, const std::uint32_t* env,
                              const std::uint8_t* bump, const std::uint32_t* texture,
                              const RenderTarget& target, const RenderBand& band);

// ---- Per-pixel lighting: float depth, normal and map coordinates ---------------------------
//
// The Phong routines draw one quadrant: rows band.drawnRowLo() .. band.drawnRowHi() - 1 and columns
// band.columnLo() .. band.columnHi() - 1. Their depth buffer holds floats.

// The three lights of the per-pixel modes as the Phong routines read them: light k's
// direction (unit, towards the light), diffuse, ambient and specular (blue, green, red) are
// the four-float vectors at lights + 16 * k + 4 * field, the fourth float of each 0.
inline constexpr int kPhongLightCount = 3;
inline constexpr int kPhongLightFloats = 16;

// The lights in the form the Phong routines read them, made from the table above once for
// many triangles: every value the pixel loop uses, repeated in four aligned floats.
struct PhongLightLanes {
    struct Light {
        alignas(16) float direction[4][4];  // x, y, z and the fourth float
        alignas(16) float diffuse[3][4];    // blue, green, red
        alignas(16) float ambient[3][4];
        alignas(16) float specular[3][4];
    };
    Light light[kPhongLightCount];

    explicit PhongLightLanes(const float* lights);
};

struct PhongVertex {
    std::int16_t x = 0, y = 0;
    float z = 0.0f;
    Vector3 n;  // unit view normal
};

// base (0x00RRGGBB, the fourth byte 0) lit by the strongest light per channel; depth2 is the
// second depth layer, read only (the highlight term becomes the light factor where it lies
// within 1.1 of z).
void drawPhongTriangle(const PhongVertex& a, const PhongVertex& b, const PhongVertex& c,
                       std::uint32_t base, const PhongLightLanes& lights, const float* depth2,
                       const FloatDepthTarget& target, const RenderBand& band);

struct PhongTexturedVertex {
    std::int16_t x = 0, y = 0;
    float z = 0.0f;
    Vector3 n;
    std::uint16_t s = 0, t = 0;
};

// The bilinearly filtered texel times the per-pixel light (diffuse and d^16 highlight, at most
// 255 per channel); map coordinates are capped at 510.
void drawPhongTexturedTriangle(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                               const PhongTexturedVertex& c, const std::uint32_t* texture,
                               const PhongLightLanes& lights, const FloatDepthTarget& target,
                               const RenderBand& band);

// ---- Glass and weighted transparency -------------------------------------------------------
//
// The pre-passes cover the whole view, never row 0, and write depth only: the nearest depth of
// every pixel (modes 17, 18) or its four nearest depths in ascending order (mode 19). A call
// writes only the pixels of `part` (its drawn rows and its columns), each with the depth the
// walk over the whole view gives it, so the view can be shared out over workers with the same
// result. The main passes draw one quadrant and add their colours to the pixels,
// byte by byte with saturation; they read the pre-pass depths and write no depth. A stored
// depth D lies on a pixel's surface when z - 1.1 < D <= z + 1.1.

// Mode 19's depth buffer holds the four layers of a pixel side by side: the depths of pixel p
// are entries kDepthLayers * p .. kDepthLayers * p + 3.
inline constexpr int kDepthLayers = 4;

// depth: one float per pixel of a width x height view; D = z where z < D.
void drawFrontDepthTriangle(const FloatDepthCorner& a, const FloatDepthCorner& b,
                            const FloatDepthCorner& c, float* depth, int width, int height,
                            const RenderBand& part);
// layers: kDepthLayers floats per pixel; z goes in front of the first layer it is nearer than
// and the deepest drops out.
void drawDepthLayersTriangle(const FloatDepthCorner& a, const FloatDepthCorner& b,
                             const FloatDepthCorner& c, float* layers, int width, int height,
                             const RenderBand& part);

// Mode 17: lit with |N.z| and the unclamped light factors, the d^8 highlight only where the
// stored nearest depth matches; target.depth holds the nearest depths.
void drawGlassTriangle(const PhongVertex& a, const PhongVertex& b, const PhongVertex& c,
                       const PhongLightLanes& lights, const FloatDepthTarget& target,
                       const RenderBand& band);
// Mode 18: the bilinear texel times the light (clamped factors, ambient, the d^16 highlight
// where the nearest depth matches).
void drawGlassTexturedTriangle(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                               const PhongTexturedVertex& c, const std::uint32_t* texture,
                               const PhongLightLanes& lights, const FloatDepthTarget& target,
                               const RenderBand& band);
// Mode 19: as mode 18 with the weight of the layers the depth matches (layer 0, 1, 2 or 3 alone:
// 0.8, 0.5, 0.3, 0.2; none or several: 0.1), the highlight only for layer 0 alone; rows from 1
// on. target.depth holds kDepthLayers floats per pixel.
void drawWeightedTriangle(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                          const PhongTexturedVertex& c, const std::uint32_t* texture,
                          const PhongLightLanes& lights, const FloatDepthTarget& target,
                          const RenderBand& band);

// The three transparent families, whose triangles a TransparentBatch draws: glass (mode 17,
// drawGlassTriangle), textured glass (mode 18, drawGlassTexturedTriangle) and weighted
// transparency (mode 19, drawWeightedTriangle).
enum class TransparentFamily { Glass, TexturedGlass, Weighted };

// A family's triangles drawn one after the other into one band, as its triangle routine draws
// each: the pixels of consecutive triangles are shaded four at a time together, and some of the
// last triangle's pixels wait until the next triangle or finish() (the batch finishes when it
// ends too). The colours do not depend on the pixels they are added to, so once finished every
// pixel is what drawing the triangles one by one leaves. The lights must outlive the batch; the
// glass family reads no texture (it may be nullptr).
template <TransparentFamily Family>
class TransparentBatch {
  public:
    using Vertex =
        std::conditional_t<Family == TransparentFamily::Glass, PhongVertex, PhongTexturedVertex>;

    TransparentBatch(const std::uint32_t* texture, const PhongLightLanes& lights,
                     const FloatDepthTarget& target, const RenderBand& band);
    ~TransparentBatch();
    TransparentBatch(const TransparentBatch&) = delete;
    TransparentBatch& operator=(const TransparentBatch&) = delete;

    void draw(const Vertex& a, const Vertex& b, const Vertex& c);
    void finish();

  private:
    // The batch keeps its state (the waiting pixels, raster/glass.cpp) here.
    struct State;
    static constexpr std::size_t kStateBytes = 12288;
    State& state();
    alignas(16) unsigned char storage_[kStateBytes];
};

extern template class TransparentBatch<TransparentFamily::Glass>;
extern template class TransparentBatch<TransparentFamily::TexturedGlass>;
extern template class TransparentBatch<TransparentFamily::Weighted>;
using GlassBatch = TransparentBatch<TransparentFamily::Glass>;
using TexturedGlassBatch = TransparentBatch<TransparentFamily::TexturedGlass>;
using WeightedBatch = TransparentBatch<TransparentFamily::Weighted>;

// ---- Depth peeling -------------------------------------------------------------------------
//
// Every pixel has a list of the depths of the fragments that cover it: counts[p] entries from
// depths + starts[p] on, sorted front to back once collected. A count of 0 means no list.

struct FragmentLists {
    const std::uint8_t* counts = nullptr;   // per pixel, saturating at 255
    const std::uint32_t* starts = nullptr;  // per pixel: the list's first entry
    float* depths = nullptr;
    int width = 0, height = 0;
};

// Adds 1, saturating at 255, to the count of every pixel of the triangle on rows 1 .. height - 1
// within the drawn rows and the columns of `rows` (over bands that share out the view, the
// pixels collectFragmentDepths covers over the four quadrants together).
void countFragments(const FloatDepthCorner& a, const FloatDepthCorner& b, const FloatDepthCorner& c,
                    std::uint8_t* counts, int width, int height, const RenderBand& rows);
// Inserts the triangle's depth at each of its pixels in the quadrant into the pixel's list
// (before the first entry it is nearer than; the last entry drops out).
void collectFragmentDepths(const FloatDepthCorner& a, const FloatDepthCorner& b,
                           const FloatDepthCorner& c, const FragmentLists& lists,
                           const RenderBand& quadrant);
// Adds the lit, bilinearly textured colour of each of the triangle's pixels in the quadrant,
// weighted by its layer k (the first of the first ten list entries within the front tolerance,
// or the list's length when it has fewer than ten and none is): (10 - k) / 10, the highlight
// (the 16th power of the unclamped dot product) only on layer 0. A pixel without a list, or
// with ten entries or more and no match among the first ten, is not shaded.
void shadeFragments(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                    const PhongTexturedVertex& c, const FragmentLists& lists,
                    const std::uint32_t* texture, const PhongLightLanes& lights,
                    std::uint32_t* pixels, const RenderBand& quadrant);

// ---- Fur: a per-pixel lit surface with hair points along its normal ------------------------
//
// The fur maps are nine layers of kMapSize x kMapSize bytes laid out as core/fur_layout.h says
// (the eight bytes of layers 0 .. 7 of a texel side by side); layer k - 1 holds the hair k of
// each texel (k = 1 .. 7 are read): 0 for none, any other value v for a hair pixel of v * 32. A
// layer is addressed at row s and column t (texel s * kMapSize + t) of the pixel's coordinates,
// each taken as trunc(max(c, 0)) and wrapped into 0 .. kMapSize - 1 (coordinates of 512 and
// more wrap round the layer, as the noise tiles).

inline constexpr int kFurHairs = 7;
// Hairs land only where xlo + margin < x <= xhi - margin and ylo + margin < y <= yhi - margin
// of the quadrant, so that every hair stays inside the quadrant of the worker that plants it.
inline constexpr int kFurHairMargin = 2;

// The surface lit by the three lights (per channel the strongest of d diffuse + d^8 specular,
// each at most 255; no ambient term), and from every pixel that passes the depth test hair k at
// (x + round(4k N.x), y + round(4k N.y)) with depth z + 4k N.z where the layer has a hair, the
// hair itself depth-tested. A pixel whose interpolated normal vanished is lit as a normal facing
// no light (black) and plants no hair. Float steps multiply by the reciprocal estimate of the
// rows or pixels instead of dividing. The vertices are those of the textured Phong routine.
void drawFurTriangle(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                     const PhongTexturedVertex& c, const std::uint8_t* furMaps,
                     const PhongLightLanes& lights, const FloatDepthTarget& target,
                     const RenderBand& band);

// Fur triangles drawn one after the other into one band, as drawFurTriangle draws each: the
// pixels of consecutive triangles are lit four at a time together, and some of the last
// triangle's pixels wait until the next triangle or finish() (the batch finishes when it ends
// too). Once finished, every pixel and depth is what drawing the triangles one by one with
// drawFurTriangle leaves. The lights must outlive the batch.
class FurBatch {
  public:
    FurBatch(const std::uint8_t* furMaps, const PhongLightLanes& lights,
             const FloatDepthTarget& target, const RenderBand& band);
    ~FurBatch();
    FurBatch(const FurBatch&) = delete;
    FurBatch& operator=(const FurBatch&) = delete;

    void draw(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
              const PhongTexturedVertex& c);
    void finish();

  private:
    // The batch keeps its state (the waiting pixels and their groups, raster/fur.cpp) here.
    struct State;
    static constexpr std::size_t kStateBytes = 4096;
    State& state();
    alignas(16) unsigned char storage_[kStateBytes];
};

}  // namespace quorlane
