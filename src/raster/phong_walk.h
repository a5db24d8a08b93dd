// The float triangle walk of the per-pixel lit families (Phong, glass, weighted transparency,
// depth peeling): the attributes (depth, normal, map coordinates) travel as single-precision
// lanes, only the edge columns are fixed point (22.10). The walk sorts by row, applies the
// quadrant test, steps the edges row by row and hands each row to the family; the span helper
// orders, clips to the quadrant's columns and steps the attributes pixel by pixel; pixels are
// shaded four at a time across the rows, and in a batch across triangles (PendingPixels). Internal
// to raster/.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/fixed.h"
#include "raster/phong_lanes.h"
#include "raster/raster.h"
#include "raster/spans.h"
#include "raster/triangle_frame.h"

namespace quorlane::phong {

// ---- Attributes ----------------------------------------------------------------------------

// The float attributes of a vertex, an edge or a span end in vector lanes: block 0 holds z,
// n.x, n.y, n.z and, textured, block 1 s, t, 0, 0. Every operation works lane by lane, the
// same as on the attributes one by one.
template <std::size_t N>
struct Attributes {
    static constexpr std::size_t kBlocks = N;
    __m128 v[N];
};
using PlainAttributes = Attributes<1>;
using TexturedAttributes = Attributes<2>;

template <std::size_t N, typename Op>
Attributes<N> lanewise(const Attributes<N>& a, const Op& op) {
    Attributes<N> r;
    for (std::size_t i = 0; i < N; ++i) r.v[i] = op(a.v[i], i);
    return r;
}
template <std::size_t N>
Attributes<N> plus(const Attributes<N>& a, const Attributes<N>& b) {
    return lanewise(a, [&b](__m128 v, std::size_t i) { return _mm_add_ps(v, b.v[i]); });
}
// (b - a) / divisor.
template <std::size_t N>
Attributes<N> stepBetween(const Attributes<N>& a, const Attributes<N>& b, float divisor) {
    const __m128 d = _mm_set1_ps(divisor);
    return lanewise(
        b, [&a, d](__m128 v, std::size_t i) { return _mm_div_ps(_mm_sub_ps(v, a.v[i]), d); });
}
template <std::size_t N>
Attributes<N> times(const Attributes<N>& a, float factor) {
    const __m128 f = _mm_set1_ps(factor);
    return lanewise(a, [f](__m128 v, std::size_t) { return _mm_mul_ps(v, f); });
}

inline __m128 surfaceOf(float z, const Vector3& n) {
    return _mm_setr_ps(z, n.x, n.y, n.z);
}
inline PlainAttributes attributesOf(const PhongVertex& v) {
    return {{surfaceOf(v.z, v.n)}};
}
inline PlainAttributes attributesOf(const PhongSpanEnd& e) {
    return {{surfaceOf(e.z, e.n)}};
}
inline TexturedAttributes attributesOf(const PhongTexturedVertex& v) {
    return {{surfaceOf(v.z, v.n),
             _mm_setr_ps(static_cast<float>(v.s), static_cast<float>(v.t), 0.0f, 0.0f)}};
}
inline TexturedAttributes attributesOf(const PhongTexturedSpanEnd& e) {
    return {{surfaceOf(e.z, e.n), _mm_setr_ps(e.s, e.t, 0.0f, 0.0f)}};
}

template <std::size_t N>
struct SpanEnd {
    std::int32_t x = 0;
    Attributes<N> v;
};

// ---- Span frame ----------------------------------------------------------------------------

// The attributes of four pixels, one pixel per lane.
struct PixelLanes {
    SurfaceLanes surface;
    MapLanes map;
};

// p points to the attributes of four pixels.
template <std::size_t N>
PixelLanes transposed(const Attributes<N>* p) {
    PixelLanes lanes{};
    const __m128 lo01 = _mm_unpacklo_ps(p[0].v[0], p[1].v[0]);
    const __m128 lo23 = _mm_unpacklo_ps(p[2].v[0], p[3].v[0]);
    const __m128 hi01 = _mm_unpackhi_ps(p[0].v[0], p[1].v[0]);
    const __m128 hi23 = _mm_unpackhi_ps(p[2].v[0], p[3].v[0]);
    lanes.surface = SurfaceLanes{_mm_movelh_ps(lo01, lo23), _mm_movehl_ps(lo23, lo01),
                                 _mm_movelh_ps(hi01, hi23), _mm_movehl_ps(hi23, hi01)};
    if constexpr (N == 2) {
        const __m128 st01 = _mm_unpacklo_ps(p[0].v[1], p[1].v[1]);
        const __m128 st23 = _mm_unpacklo_ps(p[2].v[1], p[3].v[1]);
        lanes.map = MapLanes{_mm_movelh_ps(st01, st23), _mm_movehl_ps(st23, st01)};
    }
    return lanes;
}

// Pixels waiting to be shaded four at a time: their attributes, their entries in the target and
// a tag the visit gave them. shade(index, tag, lanes) gives the colours of four pixels, which
// replace the pixels or, when Shade::kAdds, are added to them byte by byte with saturation.
// The pixels are gathered in a store of kCapacity, whose groups of four are shaded together
// when it is full or at flush(), so that the walk that visits the pixels runs apart from the
// shading (no branch on every fourth pixel, no call in the middle of a span). No pixel is
// visited twice within one triangle, so flushing once the triangle is done leaves every pixel
// as drawing it at once would. An adding shade whose colours do not depend on the pixels it
// adds to may keep the store over several triangles: a pixel that waits twice gets both
// colours, added in the order of the visits. Only the entries of the visited pixels are read
// and written.
// A walk that knows how many pixels a triangle can visit at most makes room for them first
// (makeRoom) and then gathers them into the room (openRoom, close), without a test or a shade:
// the walk then holds no call at all.
// A shade that has no use for the tags says so with a kReadsTags of false, and none are stored.
// A shade that reads an entry of its own per pixel names it with readsAt(index), and the entry
// is asked for (a prefetch) when the pixel is gathered, so that it has arrived when its group
// is shaded; an adding shade's pixel is asked for likewise (the faces come in storage order,
// scattered over the band, so the pixel a face adds to is seldom in the cache).
template <std::size_t N, typename Shade, unsigned Capacity = 64>
class PendingPixels {
  public:
    static constexpr unsigned kCapacity = Capacity;  // pixels, a multiple of 4
    static_assert(kCapacity % 4 == 0);

    PendingPixels(std::uint32_t* pixels, const Shade& shade) : pixels_(pixels), shade_(shade) {}

    [[gnu::always_inline]] void add(std::size_t index, const Attributes<N>& v, int tag = 0) {
        askFor(pixels_, shade_, index);
        attributes_[count_] = v;
        index_[count_] = index;
        if constexpr (kTagged) tag_[count_] = tag;
        if (++count_ == kCapacity) {
            shadeGroups(kCapacity);
            count_ = 0;
        }
    }

    // The n pixels index, index + 1, ... with the attributes v, v + step, (v + step) + step,
    // ... (stepped one pixel after the other, as a span walk steps them) and tag: the same as
    // n calls of add(), filling the store a stretch at a time.
    [[gnu::always_inline]] void addRun(std::size_t index, unsigned n, Attributes<N> v,
                                       const Attributes<N>& step, int tag = 0) {
        while (n > 0) {
            const unsigned stretch = std::min(n, kCapacity - count_);
            v = gather(index, stretch, v, step, tag);
            index += stretch;
            n -= stretch;
            if (count_ == kCapacity) {
                shadeGroups(kCapacity);
                count_ = 0;
            }
        }
    }

    // Whether the store can take n more pixels; it shades the whole groups waiting first when
    // it could not otherwise (the pixels of a part-filled last group stay). False when n is
    // more than it can take at all.
    bool makeRoom(std::size_t n) {
        if (n > kCapacity - 3) return false;
        if (count_ + n > kCapacity) shadeWholeGroups();
        return true;
    }

    // The room makeRoom made, filled through a cursor of its own (which a walk keeps in
    // registers: the attributes are stored as vectors, which may alias anything, so the members
    // of the store would be read again after every store); close(room) hands its pixels back.
    class Room {
      public:
        // addRun's pixels, which the room has room for.
        [[gnu::always_inline]] void addRun(std::size_t index, unsigned n, Attributes<N> v,
                                           const Attributes<N>& step, int tag = 0) {
            const std::size_t end = index + n;
            for (; index != end; ++index) {
                askFor(pixels_, shade_, index);
                *attributes_++ = v;
                *index_++ = index;
                if constexpr (kTagged) *tag_++ = tag;
                v = plus(v, step);
            }
        }

      private:
        friend class PendingPixels;
        Room(std::uint32_t* pixels, const Shade& shade, Attributes<N>* attributes,
             std::size_t* index, int* tag)
            : pixels_(pixels), shade_(shade), attributes_(attributes), index_(index), tag_(tag) {}

        std::uint32_t* pixels_;
        Shade shade_;
        Attributes<N>* attributes_;
        std::size_t* index_;
        int* tag_;
    };

    Room openRoom() {
        return Room(pixels_, shade_, attributes_ + count_, index_ + count_, tag_ + count_);
    }
    void close(const Room& room) { count_ = static_cast<unsigned>(room.index_ - index_); }

    void flush() {
        if (count_ == 0) return;
        // The free lanes of the last group repeat its last pixel, so that they read nothing
        // new.
        for (unsigned k = count_; k % 4 != 0; ++k) {
            attributes_[k] = attributes_[count_ - 1];
            index_[k] = index_[count_ - 1];
            if constexpr (kTagged) tag_[k] = tag_[count_ - 1];
        }
        shadeGroups(count_);
        count_ = 0;
    }

  private:
    // Whether the shade reads the tags; one that says it does not (kReadsTags false) is given
    // tags that were never written.
    static constexpr bool kTagged = [] {
        if constexpr (requires { Shade::kReadsTags; }) {
            return Shade::kReadsTags;
        } else {
            return true;
        }
    }();

    // Stores the n pixels of addRun, which fit; gives the attributes after the last one. (The
    // room's loop is the same, on its own cursor; the two kept apart measured faster than one
    // through the other.)
    [[gnu::always_inline]] Attributes<N> gather(std::size_t index, unsigned n, Attributes<N> v,
                                                const Attributes<N>& step, int tag) {
        const unsigned start = count_;
        for (unsigned k = 0; k < n; ++k) {
            askFor(pixels_, shade_, index + k);
            attributes_[start + k] = v;
            index_[start + k] = index + k;
            if constexpr (kTagged) tag_[start + k] = tag;
            v = plus(v, step);
        }
        count_ = start + n;
        return v;
    }

    // Shades the whole groups waiting; the pixels of a part-filled last group move to the
    // front.
    void shadeWholeGroups() {
        const unsigned whole = count_ & ~3u;
        shadeGroups(whole);
        for (unsigned k = whole; k < count_; ++k) {
            attributes_[k - whole] = attributes_[k];
            index_[k - whole] = index_[k];
            if constexpr (kTagged) tag_[k - whole] = tag_[k];
        }
        count_ -= whole;
    }

    // Asks for the entries the pixel's group will read when it is shaded.
    [[gnu::always_inline]] static void askFor(const std::uint32_t* pixels, const Shade& shade,
                                              std::size_t index) {
        if constexpr (requires { shade.readsAt(index); })
            _mm_prefetch(reinterpret_cast<const char*>(shade.readsAt(index)), _MM_HINT_T0);
        if constexpr (Shade::kAdds)
            _mm_prefetch(reinterpret_cast<const char*>(pixels + index), _MM_HINT_T0);
    }

    // Shades the groups of the first count pixels and writes those pixels.
    void shadeGroups(unsigned count) {
        for (unsigned first = 0; first < count; first += 4) {
            const std::size_t* index = index_ + first;
            const __m128i shaded = shade_(index, tag_ + first, transposed(attributes_ + first));
            // Lane k of the colours goes to its pixel, added to the entry as it is at that
            // moment, so that a pixel waiting more than once (from triangles drawn one after
            // the other into the same store) gets every colour. A whole group is written lane by
            // lane from the register; the last group of a flush writes only its pixels, not the
            // lanes that repeat its last one.
            auto write = [this, index](unsigned k, __m128i colour) {
                if constexpr (Shade::kAdds) {
                    const __m128i before = _mm_cvtsi32_si128(static_cast<int>(pixels_[index[k]]));
                    colour = _mm_adds_epu8(before, colour);
                }
                pixels_[index[k]] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(colour));
            };
            if (count - first >= 4) {
                write(0, shaded);
                write(1, _mm_shuffle_epi32(shaded, 1));
                write(2, _mm_shuffle_epi32(shaded, 2));
                write(3, _mm_shuffle_epi32(shaded, 3));
                continue;
            }
            __m128i lane = shaded;
            for (unsigned k = 0; k < count - first; ++k) {
                write(k, lane);
                lane = _mm_srli_si128(lane, 4);
            }
        }
    }

    std::uint32_t* pixels_;
    const Shade& shade_;
    // Filled before they are read: no pixel is shaded before add() has written it.
    Attributes<N> attributes_[kCapacity];
    std::size_t index_[kCapacity];
    int tag_[kCapacity];
    unsigned count_ = 0;
};

// One row of a quadrant whose ends are in order (left.x < right.x) and reach its columns
// (left.x < xhi, right.x > xlo): clip to the columns and call run(first, end, attributes, step)
// once for the pixels first .. end - 1 it keeps (at least one), the attributes those of pixel
// first and step their change per pixel, (right - left) / (xr - xl); the left clip advances
// them by (xlo - xl) steps.
template <std::size_t N, typename Run>
[[gnu::always_inline]] inline void forOrderedSpanRun(const SpanEnd<N>& left,
                                                     const SpanEnd<N>& right,
                                                     const RenderBand& band, const Run& run) {
    const Attributes<N> step = stepBetween(left.v, right.v, static_cast<float>(right.x - left.x));
    const frame::ClippedSpan kept =
        frame::clipSpan(left.x, right.x, band.columnLo(), band.columnHi());
    Attributes<N> value = left.v;
    if (kept.skipped > 0) value = plus(value, times(step, static_cast<float>(kept.skipped)));
    run(kept.first, kept.end, value, step);
}

// The same for ends in either order: they are ordered first, and a row whose ends are equal or
// that misses the columns is dropped. The caller has tested the row.
template <std::size_t N, typename Run>
[[gnu::always_inline]] inline void forSpanRun(const SpanEnd<N>& a, const SpanEnd<N>& b,
                                              const RenderBand& band, const Run& run) {
    const SpanEnd<N>*pl = &a, *pr = &b;
    if (!frame::orderEndPointers(pl, pr, band.columnLo(), band.columnHi())) return;
    forOrderedSpanRun(*pl, *pr, band, run);
}

// The same row pixel by pixel: visit(x, attributes) from left to right, the attributes stepped
// by the run's step after every pixel.
template <std::size_t N, typename Visit>
[[gnu::always_inline]] inline void forEachSpanPixel(const SpanEnd<N>& a, const SpanEnd<N>& b,
                                                    const RenderBand& band, const Visit& visit) {
    auto pixels = [&visit](int first, int end, Attributes<N> value, const Attributes<N>& step)
        __attribute__((always_inline)) {
        for (int x = first; x < end; ++x) {
            visit(x, value);
            value = plus(value, step);
        }
    };
    forSpanRun(a, b, band, pixels);
}

// ---- Triangle frame ------------------------------------------------------------------------

// The quadrant test: one vertex row in lo < y <= hi or one vertex column in xlo < x <= xhi is
// enough.
template <typename Vertex>
bool quadrantHasVertex(const Vertex& a, const Vertex& b, const Vertex& c, const RenderBand& q) {
    auto inside = [&q](const Vertex& v) {
        return frame::vertexInBand(v.y, q.triangleRowLo(), q.triangleRowHi()) ||
               frame::vertexInBand(v.x, q.columnLo(), q.columnHi());
    };
    return inside(a) || inside(b) || inside(c);
}

// The edge column steps by ((difference * 1024) / dy), the float attributes by
// (difference / dy); skipped rows are stepped one by one, as the walk would. Each row that
// reaches the band's columns goes to drawRow(y, end, end): the long edge's end first, or with
// OrdersEnds the left end first (left.x < right.x). That calls drawRow from two places, which
// the compiler then often leaves a call: a row routine that OrdersEnds serves is marked to be
// inlined.
template <typename VertexT, typename DrawRow, bool OrdersEnds = false>
struct PhongFamily {
    static constexpr bool kOrdersEnds = OrdersEnds;
    using Vertex = VertexT;
    using Attributes = decltype(attributesOf(VertexT{}));
    static constexpr std::size_t kBlocks = Attributes::kBlocks;
    struct Edge {
        Fix22_10 x;
        Attributes v{};
    };
    using Step = Edge;

    RenderBand band;
    const DrawRow& drawRow;

    bool accepts(const Vertex& a, const Vertex& b, const Vertex& c) const {
        return quadrantHasVertex(a, b, c, band);
    }
    int rowBegin() const { return band.drawnRowLo(); }
    int rowEnd() const { return band.drawnRowHi(); }

    static Step edgeStep(const Vertex& from, const Vertex& to) {
        const int dy = to.y - from.y;
        if (dy == 0) return Step{};
        return Step{frame::columnStep22_10(from, to),
                    stepBetween(attributesOf(from), attributesOf(to), static_cast<float>(dy))};
    }
    static Edge edgeStart(const Vertex& v) { return Edge{Fix22_10::fromInt(v.x), attributesOf(v)}; }
    static void advance(Edge& e, const Step& s, int n) {
        e.x = e.x.advancedBy(s.x, n);
        for (int row = 0; row < n; ++row) e.v = plus(e.v, s.v);
    }
    // The span's order and column tests are made here, before the ends are: most rows of a
    // triangle drawn in two quadrants lie in the other one's columns.
    void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        const int xl = longEdge.x.floor(), xs = shortEdge.x.floor();
        if (xl == xs || std::max(xl, xs) <= band.columnLo() || std::min(xl, xs) >= band.columnHi())
            return;
        if constexpr (!kOrdersEnds) {
            drawRow(y, SpanEnd<kBlocks>{xl, longEdge.v}, SpanEnd<kBlocks>{xs, shortEdge.v});
        } else if (xl < xs) {
            drawRow(y, SpanEnd<kBlocks>{xl, longEdge.v}, SpanEnd<kBlocks>{xs, shortEdge.v});
        } else {
            drawRow(y, SpanEnd<kBlocks>{xs, shortEdge.v}, SpanEnd<kBlocks>{xl, longEdge.v});
        }
    }
};

template <typename End>
auto spanEndOf(const End& e) {
    const auto v = attributesOf(e);
    return SpanEnd<decltype(v)::kBlocks>{e.x, v};
}

template <typename Vertex>
inline constexpr std::size_t kBlocksOf = decltype(attributesOf(Vertex{}))::kBlocks;

// The most pixels the walk visits of a triangle whose corners are sorted by row (a.y <= b.y <=
// c.y): its rows lie in y(a) .. y(c) - 1 and its pixels from the leftmost corner's column up to
// the rightmost one's (each edge steps from its upper corner towards its lower one by a step
// truncated towards zero, so its columns stay between theirs). No bound (SIZE_MAX) when a column
// difference wraps in 16 bits, where an edge can step away from its corners.
template <typename Vertex>
[[gnu::always_inline]] inline std::size_t mostPixelsOfSorted(const Vertex& a, const Vertex& b,
                                                             const Vertex& c) {
    const int left = std::min<int>(std::min(a.x, b.x), c.x);
    const int right = std::max<int>(std::max(a.x, b.x), c.x);
    if (right - left > INT16_MAX) return SIZE_MAX;
    return static_cast<std::size_t>(right - left) * static_cast<std::size_t>(c.y - a.y);
}

// Walks the triangle in the quadrant and hands each row of the band's drawn rows that reaches
// its columns to drawRow(y, end, end), the ends in either order.
template <typename Vertex, typename DrawRow>
void walkFloatTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const RenderBand& band,
                       const DrawRow& drawRow) {
    frame::walkTriangle(a, b, c, PhongFamily<Vertex, DrawRow>{band, drawRow});
}

}  // namespace quorlane::phong
