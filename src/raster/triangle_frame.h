// The frame every triangle rasteriser shares, written once: sort the corners by row, test them
// against the band, walk the long edge against the two short edges, and hand each row to the
// family's span routine, which orders, clips and fills it. A family supplies its vertex type,
// its edge accumulators and steps, and its span; see walkTriangle for what it must provide.
// Internal to raster/.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/fixed.h"
#include "raster/raster.h"

namespace quorlane::frame {

// Sorts three corners (by pointer, so nothing is copied) by y ascending: compare the first two and
// swap when the first is lower on screen; compare the last two and, when they swap, start again.
// Equal rows keep their order.
template <typename Vertex>
constexpr void sortByRow(const Vertex*& a, const Vertex*& b, const Vertex*& c) {
    for (;;) {
        if (a->y > b->y) std::swap(a, b);
        if (b->y <= c->y) return;
        std::swap(b, c);
    }
}

// The band test: a vertex counts when lo < y <= hi, so a vertex on row lo does not and one on
// row hi does. A triangle that spans the band with no vertex inside is not drawn there.
constexpr bool vertexInBand(int y, int lo, int hi) {
    return lo < y && y <= hi;
}

template <typename Vertex>
constexpr bool bandHasVertex(const Vertex& a, const Vertex& b, const Vertex& c, int lo, int hi) {
    return vertexInBand(a.y, lo, hi) || vertexInBand(b.y, lo, hi) || vertexInBand(c.y, lo, hi);
}

// 65536 / d for the short distances most edges and spans have, so that a small triangle costs
// no division. Entry 0 is 0: an edge within one row gets all-zero steps.
inline constexpr int kReciprocalTableSize = 1024;
inline constexpr std::array<std::int32_t, kReciprocalTableSize> kReciprocals16 = [] {
    std::array<std::int32_t, kReciprocalTableSize> table{};
    for (int d = 1; d < kReciprocalTableSize; ++d) table[d] = 65536 / d;
    return table;
}();

// 2^Bits / d truncated (Bits <= 16), or 0 for d = 0. Halving the 16-bit quotient gives the
// 15-bit one exactly (a truncated quotient truncated again is the quotient of the product).
template <int Bits>
constexpr std::int32_t reciprocal(std::int64_t d) {
    static_assert(Bits <= 16);
    if (d < kReciprocalTableSize) return kReciprocals16[d] >> (16 - Bits);
    if (d > (std::int64_t{1} << Bits)) return 0;
    return (std::int32_t{1} << Bits) / static_cast<std::int32_t>(d);
}

// Division by a short distance without the divide instruction: for 1 <= d < 1024,
// n / d = (n * m) >> k with m = ceil(2^k / d) and k = 31 + ceil(log2 d) is exact for every
// 0 <= n <= 2^31 (m d - 2^k < d, so the error n (m d - 2^k) / (d 2^k) stays below 1 / d),
// and m < 2^32 keeps the product within 64 bits.
struct ShortDivisor {
    std::uint32_t multiplier = 0;
    std::uint32_t shift = 0;
};
inline constexpr std::array<ShortDivisor, kReciprocalTableSize> kShortDivisors = [] {
    std::array<ShortDivisor, kReciprocalTableSize> table{};
    for (std::uint32_t d = 1; d < kReciprocalTableSize; ++d) {
        std::uint32_t log2 = 0;
        while ((std::uint32_t{1} << log2) < d) ++log2;
        const std::uint32_t k = 31 + log2;
        const std::uint64_t m = ((std::uint64_t{1} << k) + d - 1) / d;
        table[d] = ShortDivisor{static_cast<std::uint32_t>(m), k};
    }
    return table;
}();

// n / d truncated toward zero, the same as the division operator, for d >= 1.
constexpr std::int64_t divideTruncated(std::int64_t n, std::int64_t d) {
    const bool small =
        d < kReciprocalTableSize && n >= -(std::int64_t{1} << 31) && n <= (std::int64_t{1} << 31);
    if (!small) return n / d;
    const ShortDivisor& divisor = kShortDivisors[static_cast<std::size_t>(d)];
    // The sign is applied without branches: (v ^ s) - s is v for s = 0 and -v for s = -1, and
    // the sign of a depth difference is as good as random.
    const std::int64_t sign = n >> 63;
    const auto magnitude = static_cast<std::uint64_t>((n ^ sign) - sign);
    const auto quotient =
        static_cast<std::int64_t>((magnitude * divisor.multiplier) >> divisor.shift);
    return (quotient ^ sign) - sign;
}

// ---- Edges whose members are all fixed-point values ------------------------------------------

namespace detail {

// Converts to any member type, so that aggregate initialisation can count an edge's members.
struct AnyMember {
    template <typename T>
    operator T() const;
};

template <typename T, typename... Members>
constexpr int memberCount() {
    if constexpr (requires { T{Members{}..., AnyMember{}}; }) {
        return memberCount<T, Members..., AnyMember>();
    } else {
        return sizeof...(Members);
    }
}

// The members of an aggregate of two to eight members, as a tuple of references.
template <typename T>
constexpr auto members(T& v) {
    constexpr int n = memberCount<std::remove_const_t<T>>();
    static_assert(n >= 2 && n <= 8, "an edge has two to eight members");
    if constexpr (n == 2) {
        auto& [m0, m1] = v;
        return std::tie(m0, m1);
    } else if constexpr (n == 3) {
        auto& [m0, m1, m2] = v;
        return std::tie(m0, m1, m2);
    } else if constexpr (n == 4) {
        auto& [m0, m1, m2, m3] = v;
        return std::tie(m0, m1, m2, m3);
    } else if constexpr (n == 5) {
        auto& [m0, m1, m2, m3, m4] = v;
        return std::tie(m0, m1, m2, m3, m4);
    } else if constexpr (n == 6) {
        auto& [m0, m1, m2, m3, m4, m5] = v;
        return std::tie(m0, m1, m2, m3, m4, m5);
    } else if constexpr (n == 7) {
        auto& [m0, m1, m2, m3, m4, m5, m6] = v;
        return std::tie(m0, m1, m2, m3, m4, m5, m6);
    } else {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7] = v;
        return std::tie(m0, m1, m2, m3, m4, m5, m6, m7);
    }
}

}  // namespace detail

// Every member of e advanced by n of the matching member of step (each a Fixed value, in its
// own format): n rows of an edge, or n pixels of a span, in one go.
template <typename Attributes>
constexpr void advanceMembers(Attributes& e, const Attributes& step, int n) {
    std::apply(
        [&](auto&... value) {
            std::apply([&](const auto&... d) { ((value = value.advancedBy(d, n)), ...); },
                       detail::members(step));
        },
        detail::members(e));
}

// The per-row column step of an edge with 10 fraction bits, ((x(to) - x(from)) * 1024) / dy
// truncated (the difference in 16 bits), for the families that walk x in 22.10 with float
// attributes. dy > 0.
template <typename Vertex>
constexpr Fix22_10 columnStep22_10(const Vertex& from, const Vertex& to) {
    const std::int64_t column = std::int64_t{diff16(to.x, from.x)} * Fix22_10::kOne;
    return Fix22_10::fromRaw(static_cast<std::int32_t>(divideTruncated(column, to.y - from.y)));
}

// What every band-limited family shares: the band test on the corners, the rows it draws,
// and (for edges whose members are all Fixed values) the stepping of an edge.
struct BandRows {
    RenderBand band;

    template <typename Vertex>
    bool accepts(const Vertex& a, const Vertex& b, const Vertex& c) const {
        return bandHasVertex(a, b, c, band.triangleRowLo(), band.triangleRowHi());
    }
    int rowBegin() const { return band.drawnRowLo(); }
    int rowEnd() const { return band.drawnRowHi(); }
    template <typename Edge>
    static void advance(Edge& e, const Edge& s, int n) {
        advanceMembers(e, s, n);
    }
};

// Steps 2 and 3 of the span frame: puts the ends in order (left.x < right.x, attributes carried
// along) and tells whether anything of the span can lie in columns colBegin .. colEnd - 1.
template <typename End>
constexpr bool orderEnds(End& left, End& right, int colBegin, int colEnd) {
    if (left.x == right.x) return false;
    if (left.x > right.x) std::swap(left, right);
    return left.x < colEnd && right.x > colBegin;
}

// orderEnds for ends held by pointer, so that ordering copies nothing.
template <typename End>
constexpr bool orderEndPointers(const End*& left, const End*& right, int colBegin, int colEnd) {
    if (left->x == right->x) return false;
    if (left->x > right->x) std::swap(left, right);
    return left->x < colEnd && right->x > colBegin;
}

// The visited columns first .. end - 1 of an ordered span, and how many pixels the left clip
// cut off (the left attributes advance by that many steps).
struct ClippedSpan {
    int first = 0;
    int end = 0;
    int skipped = 0;
};

constexpr ClippedSpan clipSpan(int xl, int xr, int colBegin, int colEnd) {
    ClippedSpan s{xl, std::min(xr, colEnd), 0};
    if (xl < colBegin) {
        s.skipped = colBegin - xl;
        s.first = colBegin;
    }
    return s;
}

// A family whose edges step only x row by row. The other attributes are evaluated when a span
// needs them, as the vertex value plus rows times the step, which is the same modulo 2^32 as
// stepping them one row at a time (every accumulator of these families is an integer); most
// rows of small triangles have equal ends and need nothing else, and the walk's working set
// stays small. Inner's Edge and Step are one type with an x member, and Inner::advance
// advances every member by n steps.
template <typename Inner>
struct LazyEdges : Inner {
    struct Edge {
        decltype(Inner::Edge::x) x;
        std::int32_t rows = 0;        // rows walked since the vertex
        typename Inner::Edge origin;  // the values at the vertex
        typename Inner::Step perRow;  // the step the edge is walked with

        typename Inner::Edge evaluated() const {
            typename Inner::Edge e = origin;
            Inner::advance(e, perRow, rows);
            e.x = x;
            return e;
        }
    };

    static Edge edgeStart(const typename Inner::Vertex& v) {
        const typename Inner::Edge origin = Inner::edgeStart(v);
        return Edge{origin.x, 0, origin, typename Inner::Step{}};
    }
    // The edge keeps the step it is walked with, so that a span can evaluate it at its row.
    static void advance(Edge& e, const typename Inner::Step& s, int n) {
        e.x = e.x.advancedBy(s.x, n);
        e.rows += n;
        e.perRow = s;
    }
    void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        // Equal ends draw nothing (the span's own order test); tested before evaluating them.
        if (longEdge.x.floor() == shortEdge.x.floor()) return;
        Inner::span(y, longEdge.evaluated(), shortEdge.evaluated());
    }
};

// Walks one triangle. The family provides:
//   Vertex                       with x, y (whole pixels) and its attributes;
//   Edge, Step                   the accumulators of one edge and their per-row change;
//   bool accepts(a, b, c)        the rejection test (the band test), independent of order;
//   Step edgeStep(from, to)      the per-row change from vertex from down to vertex to (zero
//                                when both share a row);
//   Edge edgeStart(v)            the accumulators exactly at vertex v;
//   void advance(edge, step, n)  n rows of stepping (the same as n single steps);
//   void span(y, longEdge, shortEdge)  one row; rows outside rowBegin() .. rowEnd() - 1 are
//                                dropped there, so the walk may skip them.
// Rows y(A) .. y(B) - 1 pair the long edge AC with AB; rows y(B) .. y(C) - 1 pair it with BC,
// the short edge restarting exactly at B. Row y(C) is never drawn.
// walkSortedTriangle walks corners the family has accepted and sortByRow has sorted
// (acceptAndSort); walkTriangle does both first, and a family with a walk of its own for some
// triangles calls the two itself.
template <typename Family>
[[gnu::always_inline]] inline void walkSortedTriangle(const typename Family::Vertex& a,
                                                      const typename Family::Vertex& b,
                                                      const typename Family::Vertex& c,
                                                      const Family& family) {
    const int rowBegin = family.rowBegin(), rowEnd = family.rowEnd();
    // No row of the triangle lies in rowBegin .. rowEnd - 1 (or it has no rows at all).
    if (a.y >= c.y || c.y <= rowBegin || a.y >= rowEnd) return;
    // An edge of at most one row is read only at its upper vertex, before any step, so its
    // step is left zero: most edges of small triangles need no set-up.
    auto stepOf = [&family](const typename Family::Vertex& from,
                            const typename Family::Vertex& to) {
        return to.y - from.y > 1 ? family.edgeStep(from, to) : typename Family::Step{};
    };
    const typename Family::Step stepAC = stepOf(a, c);
    typename Family::Edge longEdge = family.edgeStart(a);
    typename Family::Edge shortEdge = longEdge;
    typename Family::Step stepShort = stepOf(a, b);

    // Part 0 walks rows y(A) .. y(B) - 1 with AB, part 1 rows y(B) .. y(C) - 1 with BC. One
    // loop serves both, so the family's span is inlined once.
    int y = a.y;
    for (int part = 0;; ++part) {
        const int to = part == 0 ? b.y : c.y;
        if (y < rowBegin) {
            const int skip = std::min(to, rowBegin) - y;
            family.advance(longEdge, stepAC, skip);
            family.advance(shortEdge, stepShort, skip);
            y += skip;
        }
        const int last = std::min(to, rowEnd);
        for (; y < last; ++y) {
            family.span(y, longEdge, shortEdge);
            family.advance(longEdge, stepAC, 1);
            family.advance(shortEdge, stepShort, 1);
        }
        if (part == 1 || to >= rowEnd) return;
        y = to;
        shortEdge = family.edgeStart(b);
        stepShort = stepOf(b, c);
    }
}

// Whether the family accepts the triangle of corners a, b and c; if so, sorts them by row.
template <typename Family>
[[gnu::always_inline]] inline bool acceptAndSort(const typename Family::Vertex*& a,
                                                 const typename Family::Vertex*& b,
                                                 const typename Family::Vertex*& c,
                                                 const Family& family) {
    // The rejection tests do not depend on the order, so they run before the sort.
    if (!family.accepts(*a, *b, *c)) return false;
    sortByRow(a, b, c);
    return true;
}

template <typename Family>
[[gnu::always_inline]] inline void walkTriangle(const typename Family::Vertex& first,
                                                const typename Family::Vertex& second,
                                                const typename Family::Vertex& third,
                                                const Family& family) {
    const typename Family::Vertex *a = &first, *b = &second, *c = &third;
    if (acceptAndSort(a, b, c, family)) walkSortedTriangle(*a, *b, *c, family);
}

}  // namespace quorlane::frame
